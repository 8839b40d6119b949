#pragma once
// The thump of the hull landing or hitting a bump: a jolt in vertical velocity between two fixed
// steps plays the clip once, louder and higher the harder the jolt; for the player's tank only.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {
class AudioSource;
class Rigidbody;
}

namespace Varnak::Ostrak {

class Sound_Control_Impact_CS : public platform::Component {
public:
    float Min_Variation = 0.01f;  ///< m per step: smaller changes of (vertical velocity × step) are no jolt
    float Max_Variation = 0.05f;  ///< m per step: a change this large plays at full strength
    float Min_Pitch = 0.5f;       ///< pitch of the faintest thump
    float Max_Pitch = 1.0f;       ///< pitch of a full one
    float Min_Volume = 0.5f;      ///< volume of the faintest thump (0..1)
    float Max_Volume = 1.0f;      ///< volume of a full one (0..1)
    float Interval = 0.1f;        ///< s after a thump in which no other plays
    float currentVelocity = 0.0f;   ///< this step's vertical velocity × step length
    float previousVelocity = 0.0f;  ///< the last step's
    bool isPrepared = true;         ///< no thump is waiting out its interval
    platform::Ref<platform::Rigidbody> bodyRigidbody;  ///< the hull's body on this object
    bool isSelected = false;                           ///< from "Selected"

    void Start() override;
    void FixedUpdate() override;

    void Selected(bool selected);
    void MainBody_Destroyed_Linkage();

    /// Plays one thump of strength `s` (0..1 and above) and holds off the next for `Interval`.
    platform::Routine Impact(float s);

private:
    platform::Ref<platform::AudioSource> thisAudioSource;
};

}  // namespace Varnak::Ostrak
