/*
 * Turns keys, sticks, triggers or AI orders into the left and right rates, the stop flag and the
 * turn brake of the drive controller. Except for the trigger scheme, which writes them directly,
 * Drive_Input fills vertical and horizontal and then calls Set_Values. That settles stopping,
 * straight driving and pivoting, and leaves a turn on the move to Brake_Turn, which the stick and
 * AI schemes replace. Forward is negative for the left rate and positive for the right one.
 */
#include "kit/input/Drive_Control_Input_CS.h"

#include <cmath>

#include "kit/ai/AI_CS.h"
#include "kit/battle/Mission_Hooks.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

using platform::Input;
using platform::KeyCode;
using platform::Mathf::Abs;
using platform::Mathf::Clamp;
using platform::Mathf::Sign;

namespace {
const platform::Register<Drive_Control_Input_01_Keyboard_Stepwise_CS> stepwise(
    "Drive_Control_Input_01_Keyboard_Stepwise_CS", [](auto& t) { t.template base<Drive_Control_Input_00_Base_CS>(); });
const platform::Register<Drive_Control_Input_02_Keyboard_Pressing_CS> pressing(
    "Drive_Control_Input_02_Keyboard_Pressing_CS",
    [](auto& t) { t.template base<Drive_Control_Input_01_Keyboard_Stepwise_CS>(); });
const platform::Register<Drive_Control_Input_03_Single_Stick_CS> singleStick(
    "Drive_Control_Input_03_Single_Stick_CS", [](auto& t) { t.template base<Drive_Control_Input_01_Keyboard_Stepwise_CS>(); });
const platform::Register<Drive_Control_Input_04_Twin_Sticks_CS> twinSticks(
    "Drive_Control_Input_04_Twin_Sticks_CS", [](auto& t) { t.template base<Drive_Control_Input_03_Single_Stick_CS>(); });
const platform::Register<Drive_Control_Input_99_AI_CS> ai(
    "Drive_Control_Input_99_AI_CS", [](auto& t) { t.template base<Drive_Control_Input_01_Keyboard_Stepwise_CS>(); });
const platform::Register<Drive_Control_Input_05_Triggers_CS> triggers(
    "Drive_Control_Input_05_Triggers_CS", [](auto& t) { t.template base<Drive_Control_Input_00_Base_CS>(); });
}  // namespace

void Drive_Control_Input_01_Keyboard_Stepwise_CS::Set_Values() {
    // The reference is not checked here or in Brake_Turn; the Drive_Input methods return early
    // when it is empty.
    Drive_Control_CS& control = *controlScript;
    if (vertical == 0.0f && horizontal == 0.0f) {
        control.Stop_Flag = true;
        control.L_Input_Rate = 0.0f;
        control.R_Input_Rate = 0.0f;
        control.Turn_Brake_Rate = 0.0f;
        return;
    }
    control.Stop_Flag = false;
    if (horizontal == 0.0f) {
        control.L_Input_Rate = -vertical;
        control.R_Input_Rate = vertical;
        control.Turn_Brake_Rate = 0.0f;
    } else if (vertical == 0.0f) {
        // Equal signs drive the two sides in opposite directions: a full right turn at
        // Pivot_Turn_Rate 0.5 gives -0.5 on both, left forward and right backward. The field is
        // scaled in place, so Drive_Input must set it afresh before each call or the factor would
        // compound.
        horizontal *= control.Pivot_Turn_Rate;
        control.L_Input_Rate = -horizontal;
        control.R_Input_Rate = -horizontal;
        control.Turn_Brake_Rate = 0.0f;
    } else {
        Brake_Turn();
    }
}

void Drive_Control_Input_01_Keyboard_Stepwise_CS::Brake_Turn() {
    Drive_Control_CS& control = *controlScript;
    // Only the outer side is driven. The inner one gets no drive and is slowed by the brake, whose
    // sign picks the side: negative for left, positive for right.
    if (horizontal < 0.0f) {
        control.L_Input_Rate = 0.0f;
        control.R_Input_Rate = vertical;
    } else {
        control.L_Input_Rate = -vertical;
        control.R_Input_Rate = 0.0f;
    }
    // At a standstill the brake goes to full at once; the formula would give inf x 0 in a paused frame.
    const float speedRate = Abs(control.Speed_Rate);
    if (speedRate == 0.0f || !std::isfinite(speedRate)) {
        control.Turn_Brake_Rate = Sign(horizontal);
        return;
    }
    // The brake builds up over frames, faster at low speed: at a speed rate of 0.5 and 0.02 s per
    // frame it gains 4 / 0.5 * 0.02 = 0.16 a frame, at a rate of 1 only 0.08.
    const float rate = control.Turn_Brake_Rate + (4.0f / speedRate) * platform::Time::deltaTime() * Sign(horizontal);
    control.Turn_Brake_Rate = Clamp(rate, -1.0f, 1.0f);
}

void Drive_Control_Input_01_Keyboard_Stepwise_CS::Drive_Input() {
    if (!controlScript) return;
    const float axis = Input::GetAxis("Vertical");
    // A held axis jumps straight to the last step, and the bound lets that happen once: with
    // forwardStepCount 4, step 0 passes and becomes 4, then 4 <= 3 fails, so the hook and
    // Shift_Gear are not called again each frame.
    if (axis > 0.0f && speedStep <= forwardStepCount - 1) {
        Mission_Hooks::Get().Driving();
        speedStep = forwardStepCount;
        controlScript->Shift_Gear(speedStep);
    } else if (axis < 0.0f && speedStep >= -(reverseStepCount - 1)) {
        speedStep = -reverseStepCount;
        controlScript->Shift_Gear(speedStep);
    } else if (axis == 0.0f && speedStep != 0) {
        speedStep = 0;
        controlScript->Shift_Gear(speedStep);
    }
    vertical = static_cast<float>(speedStep) * stepRate;
    const float turn = Input::GetAxis("Horizontal");
    // Only the sign of the axis is kept, so a slight deflection steers as hard as a full one.
    horizontal = turn > 0.0f ? 1.0f : (turn < 0.0f ? -1.0f : 0.0f);
    Set_Values();
}

void Drive_Control_Input_02_Keyboard_Pressing_CS::Drive_Input() {
    if (!controlScript) return;
    // With opposite keys held together, W wins over S, and A wins over D below.
    vertical = Input::GetKey(KeyCode::W) ? 1.0f : (Input::GetKey(KeyCode::S) ? -1.0f : 0.0f);
    horizontal = Input::GetKey(KeyCode::A) ? -1.0f : (Input::GetKey(KeyCode::D) ? 1.0f : 0.0f);
    Set_Values();
}

void Drive_Control_Input_03_Single_Stick_CS::Drive_Input() {
    if (!controlScript) return;
    vertical = Input::GetAxis("Vertical");
    horizontal = Input::GetAxis("Horizontal");
    Set_Values();
}

void Drive_Control_Input_03_Single_Stick_CS::Brake_Turn() {
    Drive_Control_CS& control = *controlScript;
    // Limiting the turn to the drive amount keeps the inner side from running backwards: vertical
    // 0.5 with horizontal 0.8 is cut to 0.5, which gives left -1 and right 0.
    horizontal = Clamp(horizontal, -Abs(vertical), Abs(vertical));
    // In reverse the same stick direction still brakes the same side.
    control.L_Input_Rate = Clamp(-vertical - horizontal * Sign(vertical), -1.0f, 1.0f);
    // For vertical -0.5 and horizontal 0.5 the sign flips the turn term: left becomes 1 and right
    // 0, so the right side stands still as it does going forward.
    control.R_Input_Rate = Clamp(vertical - horizontal * Sign(vertical), -1.0f, 1.0f);
    control.Turn_Brake_Rate = horizontal;
}

void Drive_Control_Input_04_Twin_Sticks_CS::Drive_Input() {
    if (!controlScript) return;
    vertical = Input::GetAxis("Vertical");
    // While the bumper is held the right stick does not steer, and Set_Values sees only straight
    // driving or a stop.
    horizontal = Input::GetButton("Bumper L") ? 0.0f : Input::GetAxis("Horizontal2");
    Set_Values();
}

void Drive_Control_Input_05_Triggers_CS::Drive_Input() {
    if (!controlScript) return;
    Drive_Control_CS& control = *controlScript;
    // The triggers drive forward and the bumpers backward, hence the mirrored subtraction: both
    // triggers at full give left -1 and right 1.
    const float left = Input::GetAxis("Bumper L") - Input::GetAxis("Trigger L");
    const float right = Input::GetAxis("Trigger R") - Input::GetAxis("Bumper R");
    control.L_Input_Rate = left;
    control.R_Input_Rate = right;
    control.Stop_Flag = left == 0.0f && right == 0.0f;
    if (control.Stop_Flag) return;  // the brake keeps its last value
    float brake = 0.0f;
    // Equal non-zero values mean the sides oppose each other, which is a pivot and needs no brake.
    if (left == right) {
        control.L_Input_Rate = left * control.Pivot_Turn_Rate;
        control.R_Input_Rate = right * control.Pivot_Turn_Rate;
    } else if (left != -right) {
        // The brake is the difference in forward drive: left -1 with right 0.5 gives 0.5, which
        // slows the weaker right side.
        brake = Clamp(-left - right, -1.0f, 1.0f);
        // One side reversing alone would put the brake on itself: left 1 with right 0 gives -1,
        // and the flip to 1 moves it to the idle right side.
        if ((left == 0.0f || right == 0.0f) && (left > 0.0f || right < 0.0f)) brake = -brake;
    }
    control.Turn_Brake_Rate = brake;
}

}  // namespace Varnak::Ostrak

namespace Varnak::Ostrak {

void Drive_Control_Input_99_AI_CS::Prepare(Drive_Control_CS& control) {
    Drive_Control_Input_01_Keyboard_Stepwise_CS::Prepare(control);
    aiScript = GetComponentInChildren<AI_CS>();
}

void Drive_Control_Input_99_AI_CS::Drive_Input() {
    if (!controlScript) return;
    const AI_CS* ai = aiScript.get();
    // Without a brain both orders are zero, which Set_Values turns into a stop.
    vertical = ai ? ai->Speed_Order : 0.0f;
    horizontal = ai ? ai->Turn_Order : 0.0f;
    Set_Values();
}

void Drive_Control_Input_99_AI_CS::Brake_Turn() {
    Drive_Control_CS& control = *controlScript;
    // The turn is not limited by the drive amount here, so the inner side may reverse: vertical
    // 0.3 and horizontal 0.5 give left -0.8 and right -0.2. The clamp cuts sums beyond full drive.
    control.L_Input_Rate = Clamp(-vertical - horizontal, -1.0f, 1.0f);
    control.R_Input_Rate = Clamp(vertical - horizontal, -1.0f, 1.0f);
    control.Turn_Brake_Rate = horizontal;
}

}  // namespace Varnak::Ostrak
