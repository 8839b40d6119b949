/*
 * Registers the support wheel record during static initialisation, pairing each field name with
 * its member. It has no arm or suspension fields: a row of wheels is given by count, spacing and
 * side distance alone.
 */
#include "kit/chassis/Create_SupportWheel_CS.h"

#include "platform/core/describe.h"
#include "platform/physics/physics_codecs.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Create_SupportWheel_CS> reg("Create_SupportWheel_CS", [](platform::TypeBuilder<Create_SupportWheel_CS>& t) {
    t.base<platform::Component>();
    t.field("Wheel_Distance", &Create_SupportWheel_CS::Wheel_Distance);
    t.field("Num", &Create_SupportWheel_CS::Num);
    // The gap between neighbours, not the length of the row: 3 wheels at 1.7 m span 2 * 1.7 = 3.4
    // m from first to last.
    t.field("Spacing", &Create_SupportWheel_CS::Spacing);
    t.field("Wheel_Mass", &Create_SupportWheel_CS::Wheel_Mass);
    t.field("Wheel_Radius", &Create_SupportWheel_CS::Wheel_Radius);
    t.field("Collider_Material", &Create_SupportWheel_CS::Collider_Material);
    t.field("Wheel_Mesh", &Create_SupportWheel_CS::Wheel_Mesh);
    t.field("Wheel_Materials_Num", &Create_SupportWheel_CS::Wheel_Materials_Num);
    t.field("Wheel_Materials", &Create_SupportWheel_CS::Wheel_Materials);
    t.field("Wheel_Material", &Create_SupportWheel_CS::Wheel_Material);
    t.field("Drive_Wheel", &Create_SupportWheel_CS::Drive_Wheel);
    t.field("Wheel_Resize", &Create_SupportWheel_CS::Wheel_Resize);
    t.field("ScaleDown_Size", &Create_SupportWheel_CS::ScaleDown_Size);
    t.field("Return_Speed", &Create_SupportWheel_CS::Return_Speed);
    t.field("Static_Flag", &Create_SupportWheel_CS::Static_Flag);
    // Matters only when Static_Flag is set, as it corrects the radius of visual-only wheels.
    t.field("Radius_Offset", &Create_SupportWheel_CS::Radius_Offset);
    t.field("Has_Changed", &Create_SupportWheel_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
