/*
 * Turns the speed of one wheel on each side into the pitch and volume of a looping engine sound.
 * Start sets the loop going silently and finds both wheels; Update averages their speeds, divides
 * by the drive's top speed and eases currentRate towards the result, which then sets the sound.
 * Pause halts and resumes the loop together with the component, while the destruction of the hull
 * ends both for good.
 */
#include "kit/effects/Sound_Control_Engine_CS.h"

#include <algorithm>
#include <cmath>

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Sound_Control_Engine_CS> type("Sound_Control_Engine_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Min_Engine_Pitch", &Sound_Control_Engine_CS::Min_Engine_Pitch);
    t.field("Max_Engine_Pitch", &Sound_Control_Engine_CS::Max_Engine_Pitch);
    t.field("Min_Engine_Volume", &Sound_Control_Engine_CS::Min_Engine_Volume);
    t.field("Max_Engine_Volume", &Sound_Control_Engine_CS::Max_Engine_Volume);
    t.field("Left_Reference_Rigidbody", &Sound_Control_Engine_CS::Left_Reference_Rigidbody);
    t.field("Right_Reference_Rigidbody", &Sound_Control_Engine_CS::Right_Reference_Rigidbody);
    t.field("Reference_Name_L", &Sound_Control_Engine_CS::Reference_Name_L);
    t.field("Reference_Name_R", &Sound_Control_Engine_CS::Reference_Name_R);
    t.field("Reference_Parent_Name_L", &Sound_Control_Engine_CS::Reference_Parent_Name_L);
    t.field("Reference_Parent_Name_R", &Sound_Control_Engine_CS::Reference_Parent_Name_R);
    t.field("Has_Changed", &Sound_Control_Engine_CS::Has_Changed);
    t.field("accelerationRate", &Sound_Control_Engine_CS::accelerationRate);
    t.field("decelerationRate", &Sound_Control_Engine_CS::decelerationRate);
    t.message(Tank_Messages::Pause, &Sound_Control_Engine_CS::Pause);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Sound_Control_Engine_CS::MainBody_Destroyed_Linkage);
});

}  // namespace

// Searches from this object's parent, so the named parent may be a sibling of this object. An
// empty name, no parent, no such path and an object without a body all return null, which Start
// handles alike.
platform::Rigidbody* Sound_Control_Engine_CS::Find_Reference(const std::string& parentName, const std::string& name) const {
    if (parentName.empty() || name.empty()) return nullptr;
    const platform::Transform* parent = transform().parent();
    const platform::Transform* found = parent ? parent->Find(parentName + "/" + name) : nullptr;
    return found ? found->gameObject().GetComponent<platform::Rigidbody>() : nullptr;
}

void Sound_Control_Engine_CS::Start() {
    thisAudioSource = GetComponent<platform::AudioSource>();
    if (platform::AudioSource* source = thisAudioSource.get()) {
        source->playOnAwake = false;
        source->loop = true;
        // Silent at first, because the loop starts here while the volume is not worked out until
        // Update; the authored level would otherwise be heard until then.
        source->volume = 0.0f;
        source->Play();
    }
    // Wheel bodies are generated with the tank, so they are found by name rather than set in data.
    if (!Left_Reference_Rigidbody) Left_Reference_Rigidbody = Find_Reference(Reference_Parent_Name_L, Reference_Name_L);
    if (!Right_Reference_Rigidbody) Right_Reference_Rigidbody = Find_Reference(Reference_Parent_Name_R, Reference_Name_R);
    // One missing side is enough to give up, since the rate is an average of both. This applies
    // only at start; a wheel lost later just counts as standing still.
    if (!Left_Reference_Rigidbody || !Right_Reference_Rigidbody) {
        platform::Log::Warning("'Reference Rigidbody' for the engine sound cannot be found.");
        if (platform::AudioSource* source = thisAudioSource.get()) source->Stop();
        // Only the component goes, so the loop has to be stopped separately above.
        platform::Destroy(this);
        return;
    }
    // With no drive control above this object, the target rate stays at zero and the engine idles
    // at its minimum pitch and volume.
    driveScript = GetComponentInParent<Drive_Control_CS>();
}

void Sound_Control_Engine_CS::Update() {
    const platform::Rigidbody* left = Left_Reference_Rigidbody.get();
    const platform::Rigidbody* right = Right_Reference_Rigidbody.get();
    // A wheel blown off with its track leaves its side still.
    Left_Velocity = left ? Mathf::FiniteOr(left->velocity().magnitude(), 0.0f) : 0.0f;
    Right_Velocity = right ? Mathf::FiniteOr(right->velocity().magnitude(), 0.0f) : 0.0f;
    if (const Drive_Control_CS* drive = driveScript.get()) {
        // The divisor is the speed that counts as full revs. Wheels at 3 and 5 m/s average 4,
        // which is a rate of 0.5 against a Max_Speed of 8; in a pivot turn with a Pivot_Turn_Rate
        // of 0.5 the divisor is 4 and the rate becomes 1.
        float divisor = drive->Max_Speed;
        // A pivot turn (equal commands, the left side mirrored) revs the engine at a fraction of top speed.
        if (drive->Input_Type != Input_Types::AI && !drive->Stop_Flag && drive->L_Input_Rate == drive->R_Input_Rate)
            divisor *= drive->Pivot_Turn_Rate;
        // A zero, negative or infinite divisor gives an idling engine instead of a broken rate.
        targetRate = divisor > 0.0f && std::isfinite(divisor) ? (Left_Velocity + Right_Velocity) * 0.5f / divisor : 0.0f;
    } else {
        targetRate = 0.0f;
    }
    targetRate = Mathf::FiniteOr(targetRate, 0.0f);
    const float dt = platform::Time::deltaTime();
    // Revving up and dying down have separate rates, both in share of full revs per second: a rate
    // of 0.5 over a 0.02 s frame moves currentRate by 0.01.
    const float step = (targetRate > currentRate ? accelerationRate : decelerationRate) * dt;
    // The step is held at zero or above, as a negative one from a negative rate setting would push
    // currentRate away from its target.
    currentRate = Mathf::MoveTowards(currentRate, targetRate, Mathf::FiniteOr(std::max(0.0f, step), 0.0f));
    if (platform::AudioSource* source = thisAudioSource.get()) {
        // Pitch and volume share one rate and so rise and fall together: with pitches of 1 and 2,
        // a rate of 0.5 plays at 1.5.
        source->pitch = Mathf::Lerp(Min_Engine_Pitch, Max_Engine_Pitch, currentRate);
        source->volume = Mathf::Lerp(Min_Engine_Volume, Max_Engine_Volume, currentRate);
    }
}

// currentRate is left alone, so after a pause the engine carries on from the revs it had instead
// of winding up from idle.
void Sound_Control_Engine_CS::Pause(bool isPaused) {
    setEnabled(!isPaused);
    platform::AudioSource* source = thisAudioSource.get();
    if (!source) return;
    if (isPaused) source->Stop();
    else source->Play();
}

// The audio source is a separate component that outlives this one, so it must be stopped first or
// it would keep looping at its last pitch and volume.
void Sound_Control_Engine_CS::MainBody_Destroyed_Linkage() {
    if (platform::AudioSource* source = thisAudioSource.get()) source->Stop();
    platform::Destroy(this);
}

}  // namespace Varnak::Ostrak
