/*
 * Registers the settings record with the platform under its type name and ties each name string to
 * the member spelled the same way; there is no other behaviour.
 */
#include "kit/battle/Tank_ID_Control_CS.h"

#include "platform/core/describe.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
// The constructor of this namespace-scope object does the registering, so nothing refers to `type`
// afterwards.
const platform::Register<Tank_ID_Control_CS> type("Tank_ID_Control_CS", [](auto& t) {
    using C = Tank_ID_Control_CS;
    t.template base<platform::Component>();
    t.field("This_Prefab", &C::This_Prefab);
    t.field("Tank_ID", &C::Tank_ID);
    t.field("Relationship", &C::Relationship);
    t.field("ReSpawn_Times", &C::ReSpawn_Times);
    t.field("ReSpawn_Interval", &C::ReSpawn_Interval);
    t.field("Attack_Multiplier", &C::Attack_Multiplier);
    t.field("Input_Type", &C::Input_Type);
    t.field("Auto_Lead", &C::Auto_Lead);
    t.field("Marker_Name", &C::Marker_Name);
    t.field("WayPoint_Pack", &C::WayPoint_Pack);
    t.field("Patrol_Type", &C::Patrol_Type);
    t.field("Follow_Target", &C::Follow_Target);
    t.field("No_Attack", &C::No_Attack);
    t.field("Breakthrough", &C::Breakthrough);
    t.field("Visibility_Radius", &C::Visibility_Radius);
    t.field("Approach_Distance", &C::Approach_Distance);
    t.field("OpenFire_Distance", &C::OpenFire_Distance);
    t.field("Lost_Count", &C::Lost_Count);
    t.field("Face_Enemy", &C::Face_Enemy);
    // The string and the member are spelled alike but are separate, so renaming one leaves the
    // other as it was.
    t.field("Face_Offest_Angle", &C::Face_Offest_Angle);
    // Needs platform/ui/text.h for the full type, which the header only forward-declares.
    t.field("AI_State_Text", &C::AI_State_Text);
    t.field("Tank_Name", &C::Tank_Name);
    t.field("Remove_Time", &C::Remove_Time);
    t.field("Camera_Pivot_Prefab", &C::Camera_Pivot_Prefab);
});
}  // namespace

}  // namespace Varnak::Ostrak
