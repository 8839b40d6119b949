/*
 * Exposes one tank's AI parameters to the component registry by name and passes a run-time change
 * on to the tank's brain, which is told to re-read them.
 */
#include "kit/ai/AI_Settings_CS.h"

#include "kit/ai/AI_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<AI_Settings_CS> reg("AI_Settings_CS", [](auto& t) {
    using C = AI_Settings_CS;
    t.template base<platform::Component>();
    t.field("WayPoint_Pack", &C::WayPoint_Pack);
    t.field("Patrol_Type", &C::Patrol_Type);
    t.field("Follow_Target", &C::Follow_Target);
    t.field("No_Attack", &C::No_Attack);
    t.field("Breakthrough", &C::Breakthrough);
    t.field("Commander", &C::Commander);
    t.field("Visibility_Radius", &C::Visibility_Radius);
    t.field("Approach_Distance", &C::Approach_Distance);
    t.field("OpenFire_Distance", &C::OpenFire_Distance);
    t.field("Lost_Count", &C::Lost_Count);
    t.field("Face_Offest_Angle", &C::Face_Offest_Angle);
    t.field("Dead_Angle", &C::Dead_Angle);
    t.field("Patrol_Speed_Rate", &C::Patrol_Speed_Rate);
    t.field("Combat_Speed_Rate", &C::Combat_Speed_Rate);
    t.field("AI_State_Text", &C::AI_State_Text);
    t.field("Tank_Name", &C::Tank_Name);
    t.message("Changed_By_Event", &C::Changed_By_Event);
});
}  // namespace

void AI_Settings_CS::Changed_By_Event() {
    // The brain is searched for at each call, so one that was replaced since the last event still
    // gets the reset. A tank with no brain below it just keeps the new values.
    if (AI_CS* ai = GetComponentInChildren<AI_CS>()) ai->Reset_Settings();
}

}  // namespace Varnak::Ostrak
