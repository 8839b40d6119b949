#pragma once
// On each tank root: scales the tank's firepower and toughness, at start and after every respawn.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Special_Settings_CS : public platform::Component {
public:
    float Attack_Multiplier = 1.0f;   ///< damage scale handed to every shell spawner of the tank
    float Defence_Multiplier = 1.0f;  ///< scale of the hull's and turrets' hit points (tracks keep theirs)

    void Start() override;
    void Respawned();

    void Send_Settings();
};

}  // namespace Varnak::Ostrak
