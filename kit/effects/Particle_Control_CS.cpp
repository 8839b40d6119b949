#include "kit/effects/Particle_Control_CS.h"

#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Particle_Control_CS> type("Particle_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Use_Random_Pitch", &Particle_Control_CS::Use_Random_Pitch);
    t.field("Random_Pitch_Min", &Particle_Control_CS::Random_Pitch_Min);
    t.field("Random_Pitch_Max", &Particle_Control_CS::Random_Pitch_Max);
    t.routine("Flash", &Particle_Control_CS::Flash);
    t.routine("Flash_Range", &Particle_Control_CS::Flash_Range);
});


bool stopped(const platform::ParticleSystem* system) { return !system || system->isStopped(); }
}  // namespace

void Particle_Control_CS::Awake() {
    // The sound waits for its travel time; it must not start by itself when the effect appears.
    if (platform::AudioSource* source = GetComponent<platform::AudioSource>()) source->playOnAwake = false;
}

void Particle_Control_CS::Start() {
    thisParticleSystem = GetComponent<platform::ParticleSystem>();
    thisAudioSource = GetComponent<platform::AudioSource>();
    thisLight = GetComponent<platform::Light>();
    // Smoke or sparks on child objects must finish too, or they would vanish mid-air with the effect.
    for (platform::ParticleSystem* system : GetComponentsInChildren<platform::ParticleSystem>())
        particleSystems.emplace_back(system);

    if (thisLight) StartCoroutine(Flash());

    platform::AudioSource* source = thisAudioSource.get();
    platform::Camera* camera = platform::Camera::main();
    if (source && camera) {
        source->playOnAwake = false;
        const float distance = platform::Vector3::Distance(transform().position(), camera->transform().position());
        source->pitch = Sound_Pitch(distance);
        source->PlayDelayed(Sound_Delay(distance) * platform::Time::timeScale());
    }
}

void Particle_Control_CS::Update() {
    if (!Particles_Stopped()) return;
    if (platform::AudioSource* source = thisAudioSource.get(); source && source->isPlaying()) return;
    platform::Destroy(&gameObject());
}

bool Particle_Control_CS::Particles_Stopped() const {
    if (!stopped(thisParticleSystem.get())) return false;
    for (const auto& system : particleSystems)
        if (!stopped(system.get())) return false;  // a part removed early (a delete timer) counts as stopped
    return true;
}

float Particle_Control_CS::Sound_Pitch(float distance) const {
    if (Use_Random_Pitch) {
        const float lo = platform::Mathf::FiniteOr(Random_Pitch_Min, 1.0f), hi = platform::Mathf::FiniteOr(Random_Pitch_Max, 1.0f);
        return platform::Random::global().Range(lo, hi);
    }
    const float range = thisAudioSource ? thisAudioSource->maxDistance : 0.0f;
    // A zero or broken range hears everything as far away, rather than dividing by it.
    float share = range > 0.0f && std::isfinite(range) ? distance / range : (distance > 0.0f ? 1.0f : 0.0f);
    return platform::Mathf::Lerp(1.0f, 0.1f, platform::Mathf::FiniteOr(share, 1.0f));
}

float Particle_Control_CS::Sound_Delay(float distance) {
    return std::isfinite(distance) && distance > 0.0f ? distance / Speed_Of_Sound : 0.0f;
}

platform::Routine Particle_Control_CS::Flash() {
    thisLight->setEnabled(true);
    co_await platform::WaitForSeconds{Flash_Time};
    if (thisLight) thisLight->setEnabled(false);
}

platform::Routine Particle_Control_CS::Flash_Range() {
    // A swelling and fading flash; the plain one above is what effects use.
    if (!thisLight) co_return;
    constexpr float length = 0.2f;
    thisLight->setEnabled(true);
    float t = 0.0f;
    while (t < length && thisLight) {
        thisLight->range = 30.0f * std::sin(t / length * 3.14f);
        t += platform::Time::deltaTime();
        co_await platform::NextFrame{};
    }
    if (thisLight) thisLight->setEnabled(false);
}

}  // namespace Varnak::Ostrak
