#pragma once
// The whine of a turret's traverse or a gun's elevation motor: its volume follows the laying rate,
// for the player's tank only.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class AudioSource;
}

namespace Varnak::Ostrak {

class Turret_Horizontal_CS;
class Cannon_Vertical_CS;

class Sound_Control_Motor_CS : public platform::Component {
public:
    static constexpr int Turret = 0;  ///< `type`: follows the turret's traverse
    static constexpr int Gun = 1;     ///< `type`: follows the gun's elevation

    float Max_Motor_Volume = 1.0f;  ///< volume at the full laying rate (0..1)
    platform::Ref<Turret_Horizontal_CS> turretScript;  ///< the turret on this object, when it is one
    platform::Ref<Cannon_Vertical_CS> cannonScript;    ///< else the gun on this object
    int type = Turret;                                 ///< which of the two it follows
    float targetVolume = 0.0f;                         ///< volume for the current rate
    bool isSelected = false;                           ///< from "Selected"

    void Start() override;
    void Update() override;

    void Selected(bool selected);
    void MainBody_Destroyed_Linkage();
    void Turret_Destroyed_Linkage();

private:
    void Remove();
    platform::Ref<platform::AudioSource> thisAudioSource;
};

}  // namespace Varnak::Ostrak
