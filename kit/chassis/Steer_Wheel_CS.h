#pragma once
// One per steered wheel mount: turns the mount's hinge spring target towards the commanded angle.
#include "platform/core/component.h"
#include "platform/physics/joint.h"

namespace Varnak::Ostrak {

class Drive_Control_CS;
class Steer_Wheel_Input_00_Base_CS;

class Steer_Wheel_CS : public platform::Component {
public:
    float Reverse = 1.0f;          ///< factor on the steering angle; -1 steers the opposite way
    float Max_Angle = 35.0f;       ///< degrees at full input
    float Rotation_Speed = 45.0f;  ///< degrees per second
    int Input_Type = 0;            ///< input scheme; set by "Get_Input_Type"
    float Horizontal_Input = 0.0f; ///< -1..1, written by the steering adapter

    void Start() override;
    void Update() override;

    void Selected(bool isSelected);
    void Get_Input_Type(int inputType);
    void Pause(bool isPaused);
    void MainBody_Destroyed_Linkage();

    float Current_Angle() const { return currentAng; }  ///< degrees
    Steer_Wheel_Input_00_Base_CS* Input_Script() const;

private:
    float currentAng = 0.0f;
    platform::Ref<platform::HingeJoint> thisHingeJoint;
    platform::JointSpring jointSpring;
    platform::Ref<Drive_Control_CS> driveControlScript;
    platform::Ref<platform::Component> inputScript;
    bool isSelected = false;
};

}  // namespace Varnak::Ostrak
