/*
 * Sets a particle system's emission from the squared speed of a reference body. Start settles the
 * body, the squared top speed and the smoke's alpha once; Update then samples the curve and writes
 * the result to one of the system's two rates. Start has to run first, because Update does nothing
 * until the particle system has been looked up.
 */
#include "kit/effects/Emission_Control_CS.h"

#include <algorithm>
#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Emission_Control_CS> reg("Emission_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Reference_Rigidbody", &Emission_Control_CS::Reference_Rigidbody);
    t.field("Reference_Name", &Emission_Control_CS::Reference_Name);
    t.field("Reference_Parent_Name", &Emission_Control_CS::Reference_Parent_Name);
    t.field("Max_Velocity", &Emission_Control_CS::Max_Velocity);
    t.field("Emission_Type", &Emission_Control_CS::Emission_Type);
    t.field("Curve", &Emission_Control_CS::Curve);
    t.field("Max_Rate", &Emission_Control_CS::Max_Rate);
    t.field("Adjsut_Alpha", &Emission_Control_CS::Adjsut_Alpha);
    t.field("Standard_Light_Intensity", &Emission_Control_CS::Standard_Light_Intensity);
    t.message(Tank_Messages::Pause, &Emission_Control_CS::Pause);
});
}  // namespace

void Emission_Control_CS::Start() {
    thisParticleSystem = GetComponent<platform::ParticleSystem>();
    maxVelocitySquared = Max_Velocity * Max_Velocity;
    if (!Reference_Rigidbody && !Reference_Name.empty() && !Reference_Parent_Name.empty()) {
        // The wheels are generated with the tank: they are found below the hull by name.
        const platform::Rigidbody* hull = GetComponentInParent<platform::Rigidbody>();
        // The two names form one path below the hull, which is why the search is skipped when
        // either is empty.
        const platform::Transform* found = hull ? hull->transform().Find(Reference_Parent_Name + "/" + Reference_Name) : nullptr;
        if (found) Reference_Rigidbody = found->gameObject().GetComponent<platform::Rigidbody>();
    }
    if (!Reference_Rigidbody) {
        platform::Log::Warning("'Reference_Rigidbody' is not assigned in " + name() + " in " +
                               transform().root().gameObject().name());
        // Without a body to follow, the whole object goes, particle system included, so it cannot
        // go on emitting at its authored rate.
        platform::Destroy(&gameObject());
        return;
    }
    platform::ParticleSystem* system = thisParticleSystem.get();
    const platform::Light* sun = platform::Light::FirstDirectional();
    if (Adjsut_Alpha && system && sun && Standard_Light_Intensity > 0.0f) {
        // A sun of 0.7 against a standard of 1.4 gives a share of 0.5, so an authored alpha of 0.8
        // becomes 0.4. The sun is read only here, so later changes of light do not reach the
        // smoke.
        system->startColor.a = Mathf::Lerp(0.0f, system->startColor.a, sun->intensity / Standard_Light_Intensity);
    }
}

void Emission_Control_CS::Update() {
    platform::ParticleSystem* system = thisParticleSystem.get();
    const platform::Rigidbody* reference = Reference_Rigidbody.get();
    if (!system) return;
    const float speedSquared = reference ? reference->velocity().sqrMagnitude() : 0.0f;
    // A zero top speed puts every motion at the end of the curve.
    const float share = maxVelocitySquared > 0.0f ? speedSquared / maxVelocitySquared : (speedSquared > 0.0f ? 1.0f : 0.0f);
    // The share is a ratio of squares: 3.5 m/s against a top speed of 7 gives 12.25 / 49 = 0.25,
    // not 0.5. If the curve returns 0.25 there, a Max_Rate of 2 yields a rate of 0.5.
    const float rate = Curve.Evaluate(std::isfinite(share) ? share : 0.0f) * Max_Rate;
    currentRate = std::isfinite(rate) ? std::max(0.0f, rate) : 0.0f;
    // The other rate is zeroed in both branches, or an authored value there would add its own
    // particles. Any type other than Per_Distance counts as per second.
    if (Emission_Type == Per_Distance) {
        system->rateOverDistance = currentRate;
        system->rateOverTime = 0.0f;
    } else {
        system->rateOverTime = currentRate;
        system->rateOverDistance = 0.0f;
    }
}

// Only this component is switched; the particle system keeps the rate last applied to it.
void Emission_Control_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
