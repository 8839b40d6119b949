/*
 * Plays a single flare as a coroutine launched by the first Update. Start stores the particles'
 * lifetime and the light's authored intensity, then darkens the light; Flare waits, plays the
 * particles and steers currentIntensity up to the stored value and back to zero.
 */
#include "kit/effects/Flare_Control_CS.h"

#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Flare_Control_CS> reg("Flare_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Min_Interval", &Flare_Control_CS::Min_Interval);
    t.field("Max_Interval", &Flare_Control_CS::Max_Interval);
    t.routine("Flare", &Flare_Control_CS::Flare);
});

}  // namespace

void Flare_Control_CS::Start() {
    thisParticleSystem = GetComponent<platform::ParticleSystem>();
    thisLight = GetComponent<platform::Light>();
    if (!thisParticleSystem || !thisLight) {
        platform::Destroy(this);
        return;
    }
    lifeTime = thisParticleSystem->startLifetime;
    // The authored intensity must be read before the light is zeroed below, or the flare would
    // have nothing to rise to. The light then stays dark through the random wait.
    targetIntensity = Mathf::FiniteOr(thisLight->intensity, 0.0f);
    currentIntensity = 0.0f;
    thisLight->intensity = 0.0f;
}

void Flare_Control_CS::Update() {
    if (!isPrepared || !thisParticleSystem || !thisLight) return;
    // Cleared before the coroutine starts, so later frames cannot launch a second one; nothing
    // here sets it again.
    isPrepared = false;
    StartCoroutine(Flare());
}

platform::Routine Flare_Control_CS::Flare() {
    co_await platform::WaitForSeconds{Mathf::FiniteOr(platform::Random::global().Range(Min_Interval, Max_Interval), 0.0f)};
    if (platform::ParticleSystem* system = thisParticleSystem.get()) system->Play();
    // Up at twice the intensity per second, down over the particles' life.
    while (thisLight && currentIntensity < targetIntensity) {
        // At twice the target per second, the rise takes half a second whatever the intensity. The
        // light is tested again on each pass because it may be removed between frames.
        currentIntensity = Mathf::MoveTowards(currentIntensity, targetIntensity, 2.0f * targetIntensity * platform::Time::deltaTime());
        thisLight->intensity = currentIntensity;
        co_await platform::NextFrame{};
    }
    // An intensity of 3 over a lifetime of 6 s falls by 0.5 per second. With no lifetime the rate
    // is a thousand times the target, which puts the light out within about a millisecond of game
    // time.
    const float fall = lifeTime > 0.0f ? targetIntensity / lifeTime : targetIntensity * 1000.0f;
    while (thisLight && currentIntensity > 0.0f) {
        currentIntensity = Mathf::MoveTowards(currentIntensity, 0.0f, Mathf::FiniteOr(fall, targetIntensity) * platform::Time::deltaTime());
        thisLight->intensity = currentIntensity;
        co_await platform::NextFrame{};
    }
}

}  // namespace Varnak::Ostrak
