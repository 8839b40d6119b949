#pragma once
// Steering input adapters of the player schemes: each writes the steered mount's Horizontal_Input.
#include "kit/chassis/Steer_Wheel_Input_00_Base_CS.h"

namespace Varnak::Ostrak {

/// Input types 0 to 2: D steers right, A left.
class Steer_Wheel_Input_01_Mouse_CS : public Steer_Wheel_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Input type 3: the drive stick's sideways axis.
class Steer_Wheel_Input_02_For_Single_Stick_Drive_CS : public Steer_Wheel_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Input type 4: the right stick's sideways axis.
class Steer_Wheel_Input_03_For_Twin_Sticks_Drive_CS : public Steer_Wheel_Input_00_Base_CS {
public:
    void Get_Input() override;
};

/// Input type 5: the difference of the two sides' trigger commands.
class Steer_Wheel_Input_04_For_Triggers_Drive_CS : public Steer_Wheel_Input_00_Base_CS {
public:
    void Get_Input() override;
};

}  // namespace Varnak::Ostrak
