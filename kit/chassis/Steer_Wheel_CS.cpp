/*
 * Steers a hinged wheel mount by moving its spring target at a limited rate. Start collects the
 * hinge, the drive controller and an input adapter chosen by Input_Type. In Update the adapter
 * refreshes Horizontal_Input, which becomes a target angle, and the tracked angle steps towards it
 * and goes to the hinge. Update works only for the selected tank or an AI one, and only while the
 * controller's Stop_Flag is clear.
 */
#include "kit/chassis/Steer_Wheel_CS.h"

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Steer_Wheel_Input_00_Base_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

// Gives null when there is no adapter or the component is of another type, so callers test the
// result.
Steer_Wheel_Input_00_Base_CS* Steer_Wheel_CS::Input_Script() const {
    return dynamic_cast<Steer_Wheel_Input_00_Base_CS*>(inputScript.get());
}

void Steer_Wheel_CS::Start() {
    thisHingeJoint = GetComponent<platform::HingeJoint>();
    // The joint's whole spring is copied, so writing it back later changes the target position and
    // keeps its other settings.
    if (thisHingeJoint)
        jointSpring = thisHingeJoint->spring;
    else
        platform::Log::Error("Steer_Wheel_CS on '" + name() + "' needs a HingeJoint on its object.");
    driveControlScript = GetComponentInParent<Drive_Control_CS>();
    // The adapter is picked from Input_Type as it stands here; a later Get_Input_Type message
    // changes the number but not the adapter.
    inputScript = Input_Adapter_Table::Add<Steer_Wheel_Input_00_Base_CS>(gameObject(), Input_Family::Steer_Wheel, Input_Type);
    if (auto* a = Input_Script()) a->Prepare(*this);
}

void Steer_Wheel_CS::Update() {
    // Standing still, the wheels keep their angle.
    if (!(isSelected || Input_Type == Input_Types::AI)) return;
    const Drive_Control_CS* drive = driveControlScript.get();
    if (!drive || drive->Stop_Flag) return;
    if (auto* a = Input_Script()) a->Get_Input();
    float target = Max_Angle * Horizontal_Input;
    // At 45 degrees per second and a 0.02 s frame the step is 0.9 degrees, so full lock at 35
    // takes about 0.8 s.
    float next = platform::Mathf::MoveTowardsAngle(currentAng, target, Rotation_Speed * platform::Time::deltaTime());
    // A non-finite result is dropped; once stored, it would feed into every later step.
    if (std::isfinite(next)) currentAng = next;
    if (platform::HingeJoint* hinge = thisHingeJoint.get()) {
        // Reverse acts only on the output: at -1 a tracked angle of 20 is sent as -20, while
        // Current_Angle still reports 20.
        jointSpring.targetPosition = currentAng * Reverse;
        hinge->spring = jointSpring;
    }
}

void Steer_Wheel_CS::Selected(bool selected) { isSelected = selected; }
void Steer_Wheel_CS::Get_Input_Type(int inputType) { Input_Type = inputType; }
void Steer_Wheel_CS::Pause(bool isPaused) { setEnabled(!isPaused); }
void Steer_Wheel_CS::MainBody_Destroyed_Linkage() {
    // The adapter is a separate component on the object, so it is destroyed explicitly along with
    // this one.
    if (inputScript) platform::Destroy(inputScript.get());
    platform::Destroy(this);
}

namespace {
const platform::Register<Steer_Wheel_CS> reg("Steer_Wheel_CS", [](platform::TypeBuilder<Steer_Wheel_CS>& t) {
    t.base<platform::Component>();
    t.field("Reverse", &Steer_Wheel_CS::Reverse);
    t.field("Max_Angle", &Steer_Wheel_CS::Max_Angle);
    t.field("Rotation_Speed", &Steer_Wheel_CS::Rotation_Speed);
    t.field("Input_Type", &Steer_Wheel_CS::Input_Type);
    t.message(Tank_Messages::Selected, &Steer_Wheel_CS::Selected);
    t.message(Tank_Messages::Get_Input_Type, &Steer_Wheel_CS::Get_Input_Type);
    t.message(Tank_Messages::Pause, &Steer_Wheel_CS::Pause);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Steer_Wheel_CS::MainBody_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
