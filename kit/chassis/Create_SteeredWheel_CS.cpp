/*
 * Registers the steered wheel record during static initialisation, pairing each field name with
 * its member. The fields follow the build of the axle from the inside out: a shaft, the suspension
 * that carries it, a hub on each side and the wheels, then the steering and drive settings. Linear
 * and angular quantities stand side by side, so check the unit before copying a value from one
 * field to another.
 */
#include "kit/chassis/Create_SteeredWheel_CS.h"

#include "platform/core/describe.h"
#include "platform/physics/physics_codecs.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Create_SteeredWheel_CS> reg("Create_SteeredWheel_CS", [](platform::TypeBuilder<Create_SteeredWheel_CS>& t) {
    t.base<platform::Component>();
    t.field("Shaft_Mass", &Create_SteeredWheel_CS::Shaft_Mass);
    t.field("Shaft_Mesh", &Create_SteeredWheel_CS::Shaft_Mesh);
    t.field("Shaft_Materials_Num", &Create_SteeredWheel_CS::Shaft_Materials_Num);
    t.field("Shaft_Materials", &Create_SteeredWheel_CS::Shaft_Materials);
    t.field("Shaft_Collider_Radius", &Create_SteeredWheel_CS::Shaft_Collider_Radius);
    t.field("Sus_Vertical_Range", &Create_SteeredWheel_CS::Sus_Vertical_Range);
    // Force per metre: at a deflection of 0.1 m, the default range, the spring gives 100000 * 0.1
    // = 10000 N.
    t.field("Sus_Vertical_Spring", &Create_SteeredWheel_CS::Sus_Vertical_Spring);
    t.field("Sus_Vertical_Damper", &Create_SteeredWheel_CS::Sus_Vertical_Damper);
    t.field("Sus_Torsion_Range", &Create_SteeredWheel_CS::Sus_Torsion_Range);
    // Same default number as the vertical spring but a torque per radian, while the range is in
    // degrees. At 20 degrees, or 0.349 rad, it gives about 34900 N·m.
    t.field("Sus_Torsion_Spring", &Create_SteeredWheel_CS::Sus_Torsion_Spring);
    t.field("Sus_Torsion_Damper", &Create_SteeredWheel_CS::Sus_Torsion_Damper);
    t.field("Sus_Anchor_Offset_Y", &Create_SteeredWheel_CS::Sus_Anchor_Offset_Y);
    t.field("Sus_Anchor_Offset_Z", &Create_SteeredWheel_CS::Sus_Anchor_Offset_Z);
    t.field("Hub_Distance", &Create_SteeredWheel_CS::Hub_Distance);
    t.field("Hub_Offset_Y", &Create_SteeredWheel_CS::Hub_Offset_Y);
    t.field("Hub_Offset_Z", &Create_SteeredWheel_CS::Hub_Offset_Z);
    t.field("Hub_Mass", &Create_SteeredWheel_CS::Hub_Mass);
    // Also per radian, though Max_Angle is in degrees: an error of 10 degrees, 0.175 rad, gives
    // about 349 N·m by default.
    t.field("Hub_Spring", &Create_SteeredWheel_CS::Hub_Spring);
    t.field("Hub_Mesh_L", &Create_SteeredWheel_CS::Hub_Mesh_L);
    t.field("Hub_Mesh_R", &Create_SteeredWheel_CS::Hub_Mesh_R);
    t.field("Hub_Materials_Num", &Create_SteeredWheel_CS::Hub_Materials_Num);
    t.field("Hub_Materials", &Create_SteeredWheel_CS::Hub_Materials);
    t.field("Hub_Anchor_Offset_X", &Create_SteeredWheel_CS::Hub_Anchor_Offset_X);
    t.field("Hub_Anchor_Offset_Z", &Create_SteeredWheel_CS::Hub_Anchor_Offset_Z);
    t.field("Hub_Collider_Radius", &Create_SteeredWheel_CS::Hub_Collider_Radius);
    t.field("Wheel_Distance", &Create_SteeredWheel_CS::Wheel_Distance);
    t.field("Wheel_Radius", &Create_SteeredWheel_CS::Wheel_Radius);
    t.field("Wheel_Collider_Material", &Create_SteeredWheel_CS::Wheel_Collider_Material);
    t.field("Wheel_Offset_Y", &Create_SteeredWheel_CS::Wheel_Offset_Y);
    t.field("Wheel_Offset_Z", &Create_SteeredWheel_CS::Wheel_Offset_Z);
    t.field("Wheel_Mass", &Create_SteeredWheel_CS::Wheel_Mass);
    t.field("Wheel_Mesh", &Create_SteeredWheel_CS::Wheel_Mesh);
    t.field("Wheel_Materials_Num", &Create_SteeredWheel_CS::Wheel_Materials_Num);
    t.field("Wheel_Materials", &Create_SteeredWheel_CS::Wheel_Materials);
    t.field("Steer_Flag", &Create_SteeredWheel_CS::Steer_Flag);
    // Flips only the direction of steering; Max_Angle and Rotation_Speed keep their positive
    // values.
    t.field("Reverse_Flag", &Create_SteeredWheel_CS::Reverse_Flag);
    t.field("Max_Angle", &Create_SteeredWheel_CS::Max_Angle);
    // Together with Max_Angle this sets how long steering takes: by default 35 / 45, about 0.78 s
    // from straight ahead to full angle, and twice that from one side to the other.
    t.field("Rotation_Speed", &Create_SteeredWheel_CS::Rotation_Speed);
    t.field("Drive_Wheel", &Create_SteeredWheel_CS::Drive_Wheel);
    t.field("Has_Changed", &Create_SteeredWheel_CS::Has_Changed);
});
}  // namespace

}  // namespace Varnak::Ostrak
