/*
 * Registers the fields that the sprocket and idler records share. Both derived records name this
 * type as their base and add no fields, so a field described here serves both. The defaults come
 * from the member initialisers; the idler's constructor then overwrites four of them, while the
 * sprocket keeps them all.
 */
#include "kit/chassis/Create_SprocketIdler_Base_CS.h"

#include "platform/core/describe.h"
#include "platform/physics/physics_codecs.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Create_SprocketIdler_Base_CS> reg("Create_SprocketIdler_Base_CS", [](platform::TypeBuilder<Create_SprocketIdler_Base_CS>& t) {
    t.base<platform::Component>();
    t.field("Static_Flag", &Create_SprocketIdler_Base_CS::Static_Flag);
    // Applies only to the visual-only wheel that Static_Flag selects, so it has no meaning for a
    // physics wheel.
    t.field("Radius_Offset", &Create_SprocketIdler_Base_CS::Radius_Offset);
    t.field("Invisible_Physics_Wheel", &Create_SprocketIdler_Base_CS::Invisible_Physics_Wheel);
    t.field("Arm_Flag", &Create_SprocketIdler_Base_CS::Arm_Flag);
    t.field("Arm_Distance", &Create_SprocketIdler_Base_CS::Arm_Distance);
    t.field("Arm_Length", &Create_SprocketIdler_Base_CS::Arm_Length);
    // Measured up from the rear horizontal, so 90 is upright: the default 60 leans to the rear,
    // and the idler's 110 leans 20 degrees past upright to the front.
    t.field("Arm_Angle", &Create_SprocketIdler_Base_CS::Arm_Angle);
    t.field("Arm_L_Mesh", &Create_SprocketIdler_Base_CS::Arm_L_Mesh);
    t.field("Arm_R_Mesh", &Create_SprocketIdler_Base_CS::Arm_R_Mesh);
    t.field("Arm_Materials_Num", &Create_SprocketIdler_Base_CS::Arm_Materials_Num);
    t.field("Arm_Materials", &Create_SprocketIdler_Base_CS::Arm_Materials);
    t.field("Arm_L_Material", &Create_SprocketIdler_Base_CS::Arm_L_Material);
    t.field("Arm_R_Material", &Create_SprocketIdler_Base_CS::Arm_R_Material);
    t.field("Wheel_Distance", &Create_SprocketIdler_Base_CS::Wheel_Distance);
    t.field("Wheel_Mass", &Create_SprocketIdler_Base_CS::Wheel_Mass);
    t.field("Wheel_Radius", &Create_SprocketIdler_Base_CS::Wheel_Radius);
    t.field("Collider_Material", &Create_SprocketIdler_Base_CS::Collider_Material);
    t.field("Wheel_Mesh", &Create_SprocketIdler_Base_CS::Wheel_Mesh);
    t.field("Wheel_Materials_Num", &Create_SprocketIdler_Base_CS::Wheel_Materials_Num);
    t.field("Wheel_Materials", &Create_SprocketIdler_Base_CS::Wheel_Materials);
    t.field("Wheel_Material", &Create_SprocketIdler_Base_CS::Wheel_Material);
    t.field("Drive_Wheel", &Create_SprocketIdler_Base_CS::Drive_Wheel);
    t.field("Wheel_Resize", &Create_SprocketIdler_Base_CS::Wheel_Resize);
    t.field("ScaleDown_Size", &Create_SprocketIdler_Base_CS::ScaleDown_Size);
    // A step per frame: with the defaults, growing from 0.7 to 1.0 takes 0.3 / 0.05 = 6 frames.
    t.field("Return_Speed", &Create_SprocketIdler_Base_CS::Return_Speed);
    t.field("Has_Changed", &Create_SprocketIdler_Base_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
