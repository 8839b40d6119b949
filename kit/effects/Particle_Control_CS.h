#pragma once
// On a spawned effect (muzzle flash, impact, explosion...): flashes its light, plays its sound
// delayed by the distance to the camera, and removes the effect once particles and sound are done.
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"

namespace Varnak::Ostrak {

class Particle_Control_CS : public platform::Component {
public:
    static constexpr float Speed_Of_Sound = 340.29f;  ///< m/s, the sound's delay per metre from the camera
    static constexpr float Flash_Time = 0.08f;        ///< s the light stays on

    bool Use_Random_Pitch = false;   ///< a random pitch instead of one that falls with distance
    float Random_Pitch_Min = 0.5f;   ///< lowest random pitch
    float Random_Pitch_Max = 1.0f;   ///< highest random pitch

    platform::Ref<platform::ParticleSystem> thisParticleSystem;  ///< own particle system (found at start)
    platform::Ref<platform::AudioSource> thisAudioSource;        ///< own audio source (found at start)
    platform::Ref<platform::Light> thisLight;                    ///< own light (found at start)

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Every particle system of the effect has stopped (a missing one counts as stopped).
    bool Particles_Stopped() const;
    /// The pitch for a sound heard `distance` m away.
    float Sound_Pitch(float distance) const;
    /// Seconds of real time before a sound `distance` m away is heard.
    static float Sound_Delay(float distance);

    /// Light on for Flash_Time, then off.
    platform::Routine Flash();
    /// Light on, its range swelling to 30 m and back over 0.2 s, then off (not used by default).
    platform::Routine Flash_Range();

private:
    std::vector<platform::Ref<platform::ParticleSystem>> particleSystems;  // own and children's, found at start
};

}  // namespace Varnak::Ostrak
