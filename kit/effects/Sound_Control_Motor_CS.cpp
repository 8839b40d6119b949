/*
 * Runs a looping clip and moves only its volume, so the sound swells and fades without being
 * restarted. Start binds to a turret or a gun on the same object and sets the loop going in
 * silence. Update then turns that script's Turn_Rate into a target volume and steps towards it.
 * Both destruction messages end in Remove, as does a Start that finds neither script.
 */
#include "kit/effects/Sound_Control_Motor_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Sound_Control_Motor_CS> reg("Sound_Control_Motor_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Max_Motor_Volume", &Sound_Control_Motor_CS::Max_Motor_Volume);
    t.message(Tank_Messages::Selected, &Sound_Control_Motor_CS::Selected);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Sound_Control_Motor_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Sound_Control_Motor_CS::Turret_Destroyed_Linkage);
});
}  // namespace

void Sound_Control_Motor_CS::Start() {
    thisAudioSource = GetComponent<platform::AudioSource>();
    if (platform::AudioSource* source = thisAudioSource.get()) {
        source->playOnAwake = false;
        source->loop = true;
        // Zero before Play, so the loop is not heard until Update raises it.
        source->volume = 0.0f;
        source->Play();
    }
    // The turret takes precedence: the gun is looked up only when there is no turret, so at most
    // one of the two references is filled here.
    turretScript = GetComponent<Turret_Horizontal_CS>();
    if (turretScript) {
        type = Turret;
    } else {
        cannonScript = GetComponent<Cannon_Vertical_CS>();
        type = Gun;
    }
    if (!turretScript && !cannonScript) {
        platform::Log::Warning("The reference script for the 'Motor Sound' cannot be found.");
        Remove();
    }
}

void Sound_Control_Motor_CS::Update() {
    if (!isSelected) return;  // another tank's motor keeps what it last had
    float rate = 0.0f;
    if (const Turret_Horizontal_CS* turret = turretScript.get()) rate = turret->Turn_Rate;
    else if (const Cannon_Vertical_CS* gun = cannonScript.get()) rate = gun->Turn_Rate;
    // Only the size of the rate counts, as left and right or up and down sound alike: a rate of
    // -0.5 with a maximum of 1 aims for 0.5. A rate that is not finite aims for silence.
    targetVolume = Mathf::Lerp(0.0f, Max_Motor_Volume, std::isfinite(rate) ? std::fabs(rate) : 0.0f);
    // Each call moves the volume by at most 0.8 × the fixed step, 0.016 for a step of 0.02 s, so a
    // motor that stops abruptly still fades out.
    if (platform::AudioSource* source = thisAudioSource.get())
        source->volume = Mathf::MoveTowards(source->volume, targetVolume, 0.8f * platform::Time::fixedDeltaTime());
}

void Sound_Control_Motor_CS::Selected(bool selected) { isSelected = selected; }
void Sound_Control_Motor_CS::MainBody_Destroyed_Linkage() { Remove(); }
void Sound_Control_Motor_CS::Turret_Destroyed_Linkage() { Remove(); }

void Sound_Control_Motor_CS::Remove() {
    // The source is looked up afresh when none is stored, as when a destruction message arrives
    // before Start has run.
    if (platform::AudioSource* source = thisAudioSource ? thisAudioSource.get() : GetComponent<platform::AudioSource>())
        source->Stop();
    platform::Destroy(this);
}

}  // namespace Varnak::Ostrak
