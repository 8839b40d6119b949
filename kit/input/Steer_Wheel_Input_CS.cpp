/*
 * Turns a steering command from a player or the AI brain into one number, the mount's
 * Horizontal_Input. Each scheme overwrites that field in Get_Input, so nothing accumulates between
 * calls. While steerScript is empty, Get_Input returns without writing.
 */
#include "kit/input/Steer_Wheel_Input_CS.h"

#include "kit/ai/AI_CS.h"
#include "kit/chassis/Steer_Wheel_CS.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

using platform::Input;
using platform::KeyCode;

namespace {
const platform::Register<Steer_Wheel_Input_01_Mouse_CS> keyboard(
    "Steer_Wheel_Input_01_Mouse_CS", [](auto& t) { t.template base<Steer_Wheel_Input_00_Base_CS>(); });
const platform::Register<Steer_Wheel_Input_02_For_Single_Stick_Drive_CS> singleStick(
    "Steer_Wheel_Input_02_For_Single_Stick_Drive_CS", [](auto& t) { t.template base<Steer_Wheel_Input_00_Base_CS>(); });
const platform::Register<Steer_Wheel_Input_03_For_Twin_Sticks_Drive_CS> twinSticks(
    "Steer_Wheel_Input_03_For_Twin_Sticks_Drive_CS", [](auto& t) { t.template base<Steer_Wheel_Input_00_Base_CS>(); });
const platform::Register<Steer_Wheel_Input_04_For_Triggers_Drive_CS> triggers(
    "Steer_Wheel_Input_04_For_Triggers_Drive_CS", [](auto& t) { t.template base<Steer_Wheel_Input_00_Base_CS>(); });
const platform::Register<Steer_Wheel_Input_99_AI_CS> ai(
    "Steer_Wheel_Input_99_AI_CS", [](auto& t) { t.template base<Steer_Wheel_Input_00_Base_CS>(); });
}  // namespace

// The search starts at the root of the hierarchy, so the brain may sit in another branch than the
// steered mount.
void Steer_Wheel_Input_99_AI_CS::Prepare(Steer_Wheel_CS& steer) {
    Steer_Wheel_Input_00_Base_CS::Prepare(steer);
    aiScript = transform().root().gameObject().GetComponentInChildren<AI_CS>();
}

void Steer_Wheel_Input_99_AI_CS::Get_Input() {
    if (!steerScript) return;
    // The reference is read again on each call, so losing the brain resets the steering to 0
    // instead of leaving its last order in force.
    const AI_CS* ai = aiScript.get();
    steerScript->Horizontal_Input = ai ? ai->Turn_Order : 0.0f;
}

void Steer_Wheel_Input_01_Mouse_CS::Get_Input() {
    if (!steerScript) return;
    // D is tested first: with both keys held the result is 1.
    steerScript->Horizontal_Input = Input::GetKey(KeyCode::D) ? 1.0f : (Input::GetKey(KeyCode::A) ? -1.0f : 0.0f);
}

void Steer_Wheel_Input_02_For_Single_Stick_Drive_CS::Get_Input() {
    if (!steerScript) return;
    steerScript->Horizontal_Input = Input::GetAxis("Horizontal");
}

void Steer_Wheel_Input_03_For_Twin_Sticks_Drive_CS::Get_Input() {
    if (!steerScript) return;
    steerScript->Horizontal_Input = Input::GetAxis("Horizontal2");
}

void Steer_Wheel_Input_04_For_Triggers_Drive_CS::Get_Input() {
    if (!steerScript) return;
    const float left = Input::GetAxis("Trigger L") - Input::GetAxis("Bumper L");
    const float right = Input::GetAxis("Trigger R") - Input::GetAxis("Bumper R");
    // The raw difference can reach 2, for example left 1 and right -1, hence the clamp.
    float value = platform::Mathf::Clamp(left - right, -1.0f, 1.0f);
    // With one side idle and the other reversing, the sign is flipped: left -1 and right 0 give
    // -1, written as 1. With both sides off zero it stays.
    if ((left == 0.0f || right == 0.0f) && (left < 0.0f || right < 0.0f)) value = -value;
    steerScript->Horizontal_Input = value;
}

}  // namespace Varnak::Ostrak
