#pragma once
// Steering input adapters of the player schemes: each writes the steered mount's Horizontal_Input.
#include "kit/chassis/Steer_Wheel_Input_00_Base_CS.h"

#include "platform/core/object.h"

namespace Varnak::Ostrak {

class AI_CS;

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

/// Input type 10: the AI brain's Turn_Order; 0 without a live brain.
class Steer_Wheel_Input_99_AI_CS : public Steer_Wheel_Input_00_Base_CS {
public:
    void Prepare(Steer_Wheel_CS& steerScript) override;
    void Get_Input() override;

    platform::Ref<AI_CS> aiScript;  ///< the brain of the tank
};

}  // namespace Varnak::Ostrak
