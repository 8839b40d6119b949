/*
 * Registers the bogie record during static initialisation, pairing each field name with its
 * member. The record describes a three-level tree: parent arms on each side, child arms on each
 * parent, wheels on each child. The levels have their own count, spacing, height offset and mass,
 * so a change to one count multiplies through to the number of wheels.
 */
#include "kit/chassis/Create_RoadWheel_Type89_CS.h"

#include "platform/core/describe.h"
#include "platform/physics/physics_codecs.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Create_RoadWheel_Type89_CS> reg("Create_RoadWheel_Type89_CS", [](platform::TypeBuilder<Create_RoadWheel_Type89_CS>& t) {
    t.base<platform::Component>();
    t.field("Fit_ST_Flag", &Create_RoadWheel_Type89_CS::Fit_ST_Flag);
    t.field("Distance", &Create_RoadWheel_Type89_CS::Distance);
    // Wheels per side are ParentArm_Num * ChildArm_Num * Wheel_Num, by default 2 * 2 * 2 = 8.
    t.field("ParentArm_Num", &Create_RoadWheel_Type89_CS::ParentArm_Num);
    // The default spacing halves at each level, 1.6, 0.8 and 0.4 m, which lets the eight wheels
    // stand in one even row 0.4 m apart. Changing one spacing alone breaks that evenness.
    t.field("ParentArm_Spacing", &Create_RoadWheel_Type89_CS::ParentArm_Spacing);
    t.field("ParentArm_Offset_Y", &Create_RoadWheel_Type89_CS::ParentArm_Offset_Y);
    t.field("ParentArm_Mass", &Create_RoadWheel_Type89_CS::ParentArm_Mass);
    t.field("ParentArm_LinearLimit", &Create_RoadWheel_Type89_CS::ParentArm_LinearLimit);
    t.field("ParentArm_AngleLimit", &Create_RoadWheel_Type89_CS::ParentArm_AngleLimit);
    // A linear spring, in N/m: at the default travel of 0.1 m it pushes with 400000 * 0.1 = 40000
    // N.
    t.field("ParentArm_Spring", &Create_RoadWheel_Type89_CS::ParentArm_Spring);
    t.field("ParentArm_Damper", &Create_RoadWheel_Type89_CS::ParentArm_Damper);
    t.field("ParentArm_L_Mesh", &Create_RoadWheel_Type89_CS::ParentArm_L_Mesh);
    t.field("ParentArm_R_Mesh", &Create_RoadWheel_Type89_CS::ParentArm_R_Mesh);
    t.field("ParentArm_L_Material", &Create_RoadWheel_Type89_CS::ParentArm_L_Material);
    t.field("ParentArm_R_Material", &Create_RoadWheel_Type89_CS::ParentArm_R_Material);
    t.field("ChildArm_Num", &Create_RoadWheel_Type89_CS::ChildArm_Num);
    t.field("ChildArm_Spacing", &Create_RoadWheel_Type89_CS::ChildArm_Spacing);
    t.field("ChildArm_Offset_Y", &Create_RoadWheel_Type89_CS::ChildArm_Offset_Y);
    t.field("ChildArm_Mass", &Create_RoadWheel_Type89_CS::ChildArm_Mass);
    t.field("ChildArm_AngleLimit", &Create_RoadWheel_Type89_CS::ChildArm_AngleLimit);
    // Child arms have a damper and an angle limit but no spring field. This damper is rotational,
    // so its value can't be compared with ParentArm_Damper, which is linear.
    t.field("ChildArm_Damper", &Create_RoadWheel_Type89_CS::ChildArm_Damper);
    t.field("ChildArm_L_Mesh", &Create_RoadWheel_Type89_CS::ChildArm_L_Mesh);
    t.field("ChildArm_R_Mesh", &Create_RoadWheel_Type89_CS::ChildArm_R_Mesh);
    t.field("ChildArm_L_Material", &Create_RoadWheel_Type89_CS::ChildArm_L_Material);
    t.field("ChildArm_R_Material", &Create_RoadWheel_Type89_CS::ChildArm_R_Material);
    t.field("Wheel_Num", &Create_RoadWheel_Type89_CS::Wheel_Num);
    t.field("Wheel_Spacing", &Create_RoadWheel_Type89_CS::Wheel_Spacing);
    t.field("Wheel_Offset_Y", &Create_RoadWheel_Type89_CS::Wheel_Offset_Y);
    t.field("Wheel_Mass", &Create_RoadWheel_Type89_CS::Wheel_Mass);
    t.field("Wheel_Radius", &Create_RoadWheel_Type89_CS::Wheel_Radius);
    t.field("Wheel_Collider_Material", &Create_RoadWheel_Type89_CS::Wheel_Collider_Material);
    t.field("Wheel_Mesh", &Create_RoadWheel_Type89_CS::Wheel_Mesh);
    t.field("Wheel_Material", &Create_RoadWheel_Type89_CS::Wheel_Material);
    t.field("Drive_Wheel", &Create_RoadWheel_Type89_CS::Drive_Wheel);
    t.field("Wheel_Resize", &Create_RoadWheel_Type89_CS::Wheel_Resize);
    t.field("ScaleDown_Size", &Create_RoadWheel_Type89_CS::ScaleDown_Size);
    // The step is per frame, not per second: by default, growing from 0.5 to 1.0 takes 0.5 / 0.05
    // = 10 frames.
    t.field("Return_Speed", &Create_RoadWheel_Type89_CS::Return_Speed);
    t.field("Has_Changed", &Create_RoadWheel_Type89_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
