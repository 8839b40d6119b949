#pragma once
// One per wheel group: turns the drive controller's values into the group's per-side wheel values.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Drive_Control_CS;

class Drive_Wheel_Parent_CS : public platform::Component {
public:
    bool Drive_Flag = true;              ///< the group's wheels receive drive torque
    float Radius = 0.3f;                 ///< m, wheel radius for the group's top angular speed
    bool Use_BrakeTurn = true;           ///< the group's wheels receive the brake-turn drag
    float Max_Angular_Velocity = 0.0f;   ///< rad/s, output: speed cap of the group's wheels
    float Left_Angular_Drag = 0.0f;      ///< output: angular drag of the left wheels
    float Right_Angular_Drag = 0.0f;     ///< output: angular drag of the right wheels
    float Left_Torque = 0.0f;            ///< N·m, output: torque of the left wheels
    float Right_Torque = 0.0f;           ///< N·m, output: torque of the right wheels

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);
    void MainBody_Destroyed_Linkage();

    float Top_Angular_Velocity() const { return maxAngVelocity; }  ///< rad/s at Speed_Rate 1

private:
    void Find_Control();
    float maxAngVelocity = 0.0f;
    platform::Ref<Drive_Control_CS> controlScript;
    bool searched = false;
};

}  // namespace Varnak::Ostrak
