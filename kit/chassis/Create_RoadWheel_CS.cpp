/*
 * Samples the live pose of the left suspension arms into a RoadWheelsProp, and registers the road
 * wheel record with its field names. Registration happens during static initialisation, while
 * Get_Current_Angles reads the transforms afresh on each call and leaves the component unchanged.
 * Of the described fields, that reading uses only Num and Wheel_Radius.
 */
#include "kit/chassis/Create_RoadWheel_CS.h"

#include <string>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_codecs.h"

namespace Varnak::Ostrak {

RoadWheelsProp Create_RoadWheel_CS::Get_Current_Angles() const {
    RoadWheelsProp prop;
    prop.parentName = gameObject().name();
    prop.baseRadius = Wheel_Radius;
    // One slot per arm, preset to 0, so an arm that isn't found reads as no swing and the others
    // keep their index. A negative Num counts as 0, because cast straight to size_t it would ask
    // for a huge list.
    prop.angles.assign(static_cast<size_t>(Num > 0 ? Num : 0), 0.0f);
    // Arm names count from 1 and slots from 0, so Suspension_L_3 fills angles[2].
    for (int i = 1; i <= Num; ++i) {
        // DeltaAngle from 0 turns the local y angle into a signed swing: 350 degrees is stored as
        // -10, while 20 stays 20.
        if (const platform::Transform* arm = transform().Find("Suspension_L_" + std::to_string(i)))
            prop.angles[static_cast<size_t>(i - 1)] = platform::Mathf::DeltaAngle(0.0f, arm->localEulerAngles().y);
    }
    return prop;
}

namespace {
const platform::Register<Create_RoadWheel_CS> reg("Create_RoadWheel_CS",
                                                  [](platform::TypeBuilder<Create_RoadWheel_CS>& t) {
    t.base<platform::Component>();
    t.field("Fit_ST_Flag", &Create_RoadWheel_CS::Fit_ST_Flag);
    t.field("Sus_Distance", &Create_RoadWheel_CS::Sus_Distance);
    t.field("Num", &Create_RoadWheel_CS::Num);
    t.field("Spacing", &Create_RoadWheel_CS::Spacing);
    t.field("Sus_Length", &Create_RoadWheel_CS::Sus_Length);
    t.field("Set_Individually", &Create_RoadWheel_CS::Set_Individually);
    // Sus_Angle and Sus_Angles describe the pose at generation; Get_Current_Angles ignores both
    // and reads the arms themselves.
    t.field("Sus_Angle", &Create_RoadWheel_CS::Sus_Angle);
    t.field("Sus_Angles", &Create_RoadWheel_CS::Sus_Angles);
    t.field("Sus_Anchor", &Create_RoadWheel_CS::Sus_Anchor);
    t.field("Sus_Mass", &Create_RoadWheel_CS::Sus_Mass);
    // The spring is per radian but the target is in degrees: 30 degrees off target is 0.524 rad,
    // so the default 900 gives about 471 N·m.
    t.field("Sus_Spring", &Create_RoadWheel_CS::Sus_Spring);
    t.field("Sus_Damper", &Create_RoadWheel_CS::Sus_Damper);
    t.field("Sus_Target", &Create_RoadWheel_CS::Sus_Target);
    t.field("Sus_Forward_Limit", &Create_RoadWheel_CS::Sus_Forward_Limit);
    t.field("Sus_Backward_Limit", &Create_RoadWheel_CS::Sus_Backward_Limit);
    t.field("Sus_L_Mesh", &Create_RoadWheel_CS::Sus_L_Mesh);
    t.field("Sus_R_Mesh", &Create_RoadWheel_CS::Sus_R_Mesh);
    t.field("Sus_Materials_Num", &Create_RoadWheel_CS::Sus_Materials_Num);
    t.field("Sus_Materials", &Create_RoadWheel_CS::Sus_Materials);
    t.field("Sus_L_Material", &Create_RoadWheel_CS::Sus_L_Material);
    t.field("Sus_R_Material", &Create_RoadWheel_CS::Sus_R_Material);
    t.field("Reinforce_Radius", &Create_RoadWheel_CS::Reinforce_Radius);
    t.field("Wheel_Distance", &Create_RoadWheel_CS::Wheel_Distance);
    t.field("Wheel_Mass", &Create_RoadWheel_CS::Wheel_Mass);
    t.field("Wheel_Radius", &Create_RoadWheel_CS::Wheel_Radius);
    t.field("Collider_Material", &Create_RoadWheel_CS::Collider_Material);
    t.field("Wheel_Mesh", &Create_RoadWheel_CS::Wheel_Mesh);
    t.field("Wheel_Materials_Num", &Create_RoadWheel_CS::Wheel_Materials_Num);
    t.field("Wheel_Materials", &Create_RoadWheel_CS::Wheel_Materials);
    t.field("Wheel_Material", &Create_RoadWheel_CS::Wheel_Material);
    t.field("Drive_Wheel", &Create_RoadWheel_CS::Drive_Wheel);
    t.field("Use_BrakeTurn", &Create_RoadWheel_CS::Use_BrakeTurn);
    t.field("Wheel_Resize", &Create_RoadWheel_CS::Wheel_Resize);
    t.field("ScaleDown_Size", &Create_RoadWheel_CS::ScaleDown_Size);
    t.field("Return_Speed", &Create_RoadWheel_CS::Return_Speed);
    t.field("Has_Changed", &Create_RoadWheel_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
