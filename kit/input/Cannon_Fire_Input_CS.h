#pragma once
// The fire adapters of the player schemes: each fires the gun while its control is held. The
// controller polls them only while the gun is loaded, so a held control fires after every reload.
#include "kit/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class AI_CS;
class Aiming_Control_CS;
class Cannon_Vertical_CS;
class Turret_Horizontal_CS;

/// Types 0, 1, 2: the left mouse button, once the turret is laid. A gun without a turret has no
/// traverse to wait for and fires on the button alone.
class Cannon_Fire_Input_01_Mouse_CS : public Cannon_Fire_Input_00_Base_CS {
public:
    void Prepare(Cannon_Fire_CS& cannonFireScript) override;
    void Get_Input() override;

    platform::Ref<Turret_Horizontal_CS> turretScript;  ///< nearest ancestor turret, if any
};

/// Types 3 and 4: button "Bumper R".
class Cannon_Fire_Input_02_For_Sticks_Drive_CS : public Cannon_Fire_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Type 5: button "Fire3".
class Cannon_Fire_Input_03_For_Triggers_Drive_CS : public Cannon_Fire_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Type 10: fires when the AI brain allows it, turret and gun are laid, every gun has a clear line
/// (with Direct_Fire) and the lay has held for the brain's Fire_Count. Waiting too long for a lay or
/// a line moves the aim to another point on the target.
class Cannon_Fire_Input_99_AI_CS : public Cannon_Fire_Input_00_Base_CS {
public:
    void Prepare(Cannon_Fire_CS& cannonFireScript) override;
    void Get_Input() override;

    platform::Ref<AI_CS> aiScript;                     ///< the tank's brain
    platform::Ref<Turret_Horizontal_CS> turretScript;  ///< the turret above the gun
    platform::Ref<Cannon_Vertical_CS> cannonScript;    ///< the gun's elevation
    platform::Ref<Aiming_Control_CS> aimingScript;     ///< the tank's aiming control
    float obstacleCount = 0;                           ///< s with a gun's line blocked
    float waitingCount = 0;                            ///< s waiting for the lay
    float aimingCount = 0;                             ///< s laid on the target
};

}  // namespace Varnak::Ostrak
