#pragma once
// A flare (a signal rocket, a burning fuel drum): once, after a random wait, its particles play
// and its light swells and fades with them.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {
class Light;
class ParticleSystem;
}

namespace Varnak::Ostrak {

class Flare_Control_CS : public platform::Component {
public:
    float Min_Interval = 1.0f;     ///< s, shortest wait before the flare
    float Max_Interval = 10.0f;    ///< s, longest wait
    float lifeTime = 0.0f;         ///< s, the particles' start lifetime, read at start
    float targetIntensity = 0.0f;  ///< the light's authored intensity, read at start
    float currentIntensity = 0.0f; ///< the light's intensity now
    bool isPrepared = true;        ///< the flare has not started yet

    void Start() override;
    void Update() override;

    /// Waits, plays the particles, raises the light to its intensity and lowers it as they die.
    platform::Routine Flare();

private:
    platform::Ref<platform::ParticleSystem> thisParticleSystem;
    platform::Ref<platform::Light> thisLight;
};

}  // namespace Varnak::Ostrak
