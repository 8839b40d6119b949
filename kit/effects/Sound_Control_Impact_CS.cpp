/*
 * Detects jolts by comparing the hull's vertical motion in each fixed step with the value kept
 * from the step before. A difference above the threshold starts the Impact coroutine, which sets
 * pitch and volume from its strength and plays the clip. The two share isPrepared: the coroutine
 * lowers it on entry and raises it after its wait, so jolts in between are still measured but
 * start nothing.
 */
#include "kit/effects/Sound_Control_Impact_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Sound_Control_Impact_CS> reg("Sound_Control_Impact_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Min_Variation", &Sound_Control_Impact_CS::Min_Variation);
    t.field("Max_Variation", &Sound_Control_Impact_CS::Max_Variation);
    t.field("Min_Pitch", &Sound_Control_Impact_CS::Min_Pitch);
    t.field("Max_Pitch", &Sound_Control_Impact_CS::Max_Pitch);
    t.field("Min_Volume", &Sound_Control_Impact_CS::Min_Volume);
    t.field("Max_Volume", &Sound_Control_Impact_CS::Max_Volume);
    t.field("Interval", &Sound_Control_Impact_CS::Interval);
    t.message(Tank_Messages::Selected, &Sound_Control_Impact_CS::Selected);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Sound_Control_Impact_CS::MainBody_Destroyed_Linkage);
    t.routine("Impact", &Sound_Control_Impact_CS::Impact);
});
}  // namespace

void Sound_Control_Impact_CS::Start() {
    thisAudioSource = GetComponent<platform::AudioSource>();
    if (platform::AudioSource* source = thisAudioSource.get()) {
        source->playOnAwake = false;
        source->loop = false;
    }
    bodyRigidbody = GetComponent<platform::Rigidbody>();
}

void Sound_Control_Impact_CS::FixedUpdate() {
    const platform::Rigidbody* body = bodyRigidbody.get();
    if (!isSelected || !body) return;
    currentVelocity = body->velocity().y * platform::Time::fixedDeltaTime();
    // A NaN kept in previousVelocity would spoil the next step's difference as well, so it is
    // replaced before it is stored.
    if (!std::isfinite(currentVelocity)) currentVelocity = 0.0f;
    // With a step of 0.02 s, a fall at 2 m/s that stops dead changes the value from -0.04 to 0.
    // That variation of 0.04 passes the default threshold of 0.01 and gives a strength of 0.04 /
    // 0.05 = 0.8, hence a pitch of 0.9.
    const float variation = std::fabs(previousVelocity - currentVelocity);
    if (isPrepared && variation > Min_Variation) {
        // A zero range counts every jolt above the threshold as a full one.
        const float s = Max_Variation > 0.0f ? variation / Max_Variation : 1.0f;
        StartCoroutine(Impact(s));
    }
    previousVelocity = currentVelocity;
}

platform::Routine Sound_Control_Impact_CS::Impact(float s) {
    isPrepared = false;
    if (platform::AudioSource* source = thisAudioSource.get()) {
        source->pitch = Mathf::Lerp(Min_Pitch, Max_Pitch, s);
        source->volume = Mathf::Lerp(Min_Volume, Max_Volume, s);
        source->Play();
    }
    // An infinite or NaN interval counts as 0, so isPrepared does not hang on a wait without end.
    co_await platform::WaitForSeconds{std::isfinite(Interval) ? Interval : 0.0f};
    isPrepared = true;
}

void Sound_Control_Impact_CS::Selected(bool selected) { isSelected = selected; }

void Sound_Control_Impact_CS::MainBody_Destroyed_Linkage() {
    if (platform::AudioSource* source = thisAudioSource.get()) source->Stop();
    platform::Destroy(this);
}

}  // namespace Varnak::Ostrak
