#pragma once
// Drive input adapters of the player schemes: each turns one scheme's controls into the drive
// controller's per-side commands (left mirrored: full ahead is L -1, R +1).
#include "kit/chassis/Drive_Control_Input_00_Base_CS.h"

#include "platform/core/object.h"

namespace Varnak::Ostrak {

class AI_CS;

/// Input types 0 and 2: forward selects full speed at once, back one third reverse, release neutral.
class Drive_Control_Input_01_Keyboard_Stepwise_CS : public Drive_Control_Input_00_Base_CS {
public:
    static constexpr int forwardStepCount = 6;  ///< steps of forward speed
    static constexpr int reverseStepCount = 2;  ///< steps of reverse speed
    static constexpr float stepRate = 0.16666667f;  ///< command per step

    void Drive_Input() override;

protected:
    /// The command step shared by the stepwise, pressing, stick and AI adapters.
    void Set_Values();
    /// Both demands non-zero: drive the outer track and brake the inner one.
    virtual void Brake_Turn();

    float vertical = 0.0f;    ///< -1..1, positive forward
    float horizontal = 0.0f;  ///< -1..1, positive turns right (clockwise from above)
};

/// Input type 1: W/S drive and A/D turn while held.
class Drive_Control_Input_02_Keyboard_Pressing_CS : public Drive_Control_Input_01_Keyboard_Stepwise_CS {
public:
    void Drive_Input() override;
};

/// Input type 3: one stick; sideways deflection slows and brakes the inner track.
class Drive_Control_Input_03_Single_Stick_CS : public Drive_Control_Input_01_Keyboard_Stepwise_CS {
public:
    void Drive_Input() override;

protected:
    void Brake_Turn() override;
};

/// Input type 4: left stick forward and back, right stick turns; Bumper L holds the turn off.
class Drive_Control_Input_04_Twin_Sticks_CS : public Drive_Control_Input_03_Single_Stick_CS {
public:
    void Drive_Input() override;
};

/// Input type 10: the AI brain's Speed_Order and Turn_Order. Without a live brain the tank stops.
class Drive_Control_Input_99_AI_CS : public Drive_Control_Input_01_Keyboard_Stepwise_CS {
public:
    void Prepare(Drive_Control_CS& controlScript) override;
    void Drive_Input() override;

    platform::Ref<AI_CS> aiScript;  ///< the brain below the drive controller

protected:
    /// Both tracks driven, the inner one slower, and the turn brake on the inner side.
    void Brake_Turn() override;
};

/// Input type 5: each trigger drives its side forward, each bumper its side back.
class Drive_Control_Input_05_Triggers_CS : public Drive_Control_Input_00_Base_CS {
public:
    void Drive_Input() override;
};

}  // namespace Varnak::Ostrak
