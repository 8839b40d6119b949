/*
 * Joins one trigger and one event on the same object. Start leads to Initialize, which turns the
 * numeric type fields into two components and hands each of them this controller. Update then only
 * polls the trigger, while Start_Event carries the event out, after removing the controllers it
 * makes useless and waking those that were waiting for it. Overwrite_Values is separate from that
 * path: it takes over the AI settings another controller holds in its New_ fields.
 */
#include "kit/battle/Event_Controller_CS.h"

#include <nlohmann/json.hpp>

#include "kit/battle/Event_Event_CS.h"
#include "kit/battle/Event_Trigger_CS.h"
#include "kit/battle/Trigger_Collider_CS.h"
#include "kit/weapons/Artillery_Fire_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
using C = Event_Controller_CS;
// Each string is the name under which the registry knows the member, odd spellings included, so a
// renamed member need not change its string. Trigger_Script and eventScript are not listed:
// Initialize fills them at run time.
const platform::Register<Event_Controller_CS> type("Event_Controller_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Trigger_Type", &C::Trigger_Type);
    t.field("Trigger_Time", &C::Trigger_Time);
    t.field("Trigger_Setting_Type", &C::Trigger_Setting_Type);
    t.field("Trigger_Num", &C::Trigger_Num);
    t.field("Trigger_Tanks", &C::Trigger_Tanks);
    t.field("Operator_Type", &C::Operator_Type);
    t.field("All_Trigger_Flag", &C::All_Trigger_Flag);
    t.field("Necessary_Num", &C::Necessary_Num);
    t.field("Trigger_Collider_Num", &C::Trigger_Collider_Num);
    t.field("Trigger_Collider_Scripts", &C::Trigger_Collider_Scripts);
    t.field("Trigger_Itself_Flag", &C::Trigger_Itself_Flag);
    t.field("Wait_For_All_Triggers", &C::Wait_For_All_Triggers);
    t.field("Useless_Event_Num", &C::Useless_Event_Num);
    t.field("Useless_Events", &C::Useless_Events);
    t.field("Disabled_Event_Num", &C::Disabled_Event_Num);
    t.field("Disabled_Events", &C::Disabled_Events);
    t.field("Event_Type", &C::Event_Type);
    t.field("Key_Name", &C::Key_Name);
    t.field("Prefab_Object", &C::Prefab_Object);
    t.field("Tank_ID", &C::Tank_ID);
    t.field("Relationship", &C::Relationship);
    t.field("Attack_Multiplier", &C::Attack_Multiplier);
    t.field("Defence_Multiplier", &C::Defence_Multiplier);
    t.field("Respawn_Times", &C::Respawn_Times);
    t.field("Auto_Respawn_Interval", &C::Auto_Respawn_Interval);
    t.field("Remove_After_Death", &C::Remove_After_Death);
    t.field("Remove_Interval", &C::Remove_Interval);
    t.field("Respawn_Point_Pack", &C::Respawn_Point_Pack);
    t.field("Respawn_Target", &C::Respawn_Target);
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
    t.field("Event_Text", &C::Event_Text);
    t.field("CompletePanel", &C::CompletePanel);
    t.field("Objective", &C::Objective);
    t.field("ispanel", &C::ispanel);
    t.field("Event_Message", &C::Event_Message);
    t.field("Event_Message_Color", &C::Event_Message_Color);
    t.field("Event_Message_Time", &C::Event_Message_Time);
    t.field("Target_Num", &C::Target_Num);
    t.field("Target_Tanks", &C::Target_Tanks);
    t.field("New_WayPoint_Pack", &C::New_WayPoint_Pack);
    t.field("New_Patrol_Type", &C::New_Patrol_Type);
    t.field("New_Follow_Target", &C::New_Follow_Target);
    t.field("New_No_Attack", &C::New_No_Attack);
    t.field("New_Breakthrough", &C::New_Breakthrough);
    t.field("New_Visibility_Radius", &C::New_Visibility_Radius);
    t.field("New_Approach_Distance", &C::New_Approach_Distance);
    t.field("New_OpenFire_Distance", &C::New_OpenFire_Distance);
    t.field("New_Lost_Count", &C::New_Lost_Count);
    t.field("New_Face_Offest_Angle", &C::New_Face_Offest_Angle);
    t.field("New_Dead_Angle", &C::New_Dead_Angle);
    t.field("Artillery_Script", &C::Artillery_Script);
    t.field("Artillery_Target", &C::Artillery_Target);
    t.field("Artillery_Num", &C::Artillery_Num);
});

// Returns null when the settings match no trigger; Initialize then leaves Trigger_Script unset and
// Update has nothing to poll.
Event_Trigger_00_Base_CS* addTrigger(Event_Controller_CS& c) {
    platform::GameObject& go = c.gameObject();
    switch (c.Trigger_Type) {
        case C::Timer: return go.AddComponent<Event_Trigger_01_Timer_CS>();
        case C::Destruction:
            // All_Trigger_Flag counts only with operator 0, where it chooses between the All and
            // the Necessary trigger; operator 1 ignores it.
            if (c.Operator_Type == 0) {
                if (c.All_Trigger_Flag) return go.AddComponent<Event_Trigger_02_01_Destroy_AND_All_CS>();
                return go.AddComponent<Event_Trigger_02_02_Destroy_AND_Necessary_CS>();
            }
            if (c.Operator_Type == 1) return go.AddComponent<Event_Trigger_02_03_Destroy_OR_CS>();
            return nullptr;
        case C::Volume:
            // Only setting 0 looks at the operator. Settings 1 to 3 share one trigger whatever the
            // operator says, so setting 2 with operator 1 still gets the Any trigger.
            if (c.Trigger_Setting_Type == 0) {
                if (c.Operator_Type == 0) return go.AddComponent<Event_Trigger_03_01_TriggerCollider_AND_CS>();
                if (c.Operator_Type == 1) return go.AddComponent<Event_Trigger_03_02_TriggerCollider_OR_CS>();
                return nullptr;
            }
            if (c.Trigger_Setting_Type >= 1 && c.Trigger_Setting_Type <= 3)
                return go.AddComponent<Event_Trigger_03_03_TriggerCollider_Any_CS>();
            return nullptr;
        default: return nullptr;
    }
}

// Adds the component that does the work for Event_Type, or returns null for a type not listed
// here.
Event_Event_00_Base_CS* addEvent(Event_Controller_CS& c) {
    platform::GameObject& go = c.gameObject();
    switch (c.Event_Type) {
        case C::Spawn_Tank: return go.AddComponent<Event_Event_01_Spawn_Tank_CS>();
        case C::Show_Message: return go.AddComponent<Event_Event_02_Show_Message_CS>();
        case C::Change_AI: platform::Log::Line("Change Spawn"); return go.AddComponent<Event_Event_03_Change_AI_Settings_CS>();
        case C::Remove_Tank: platform::Log::Line("Remove Spawn"); return go.AddComponent<Event_Event_04_Remove_Tank_CS>();
        case C::Artillery_Fire: platform::Log::Line("Art Spawn"); return go.AddComponent<Event_Event_05_Artillery_Fire_CS>();
        case C::Destroy_Tank: platform::Log::Line("Destroy Spawn"); return go.AddComponent<Event_Event_06_Destroy_Tank_CS>();
        default: return nullptr;
    }
}
}  // namespace

// Supplies the name written to the trace. It has to keep step with addEvent: a type added there
// but not here would be traced with an empty name.
const char* Event_Controller_CS::Event_Kind_Name(int eventType) {
    switch (eventType) {
        case Spawn_Tank: return "spawn";
        case Show_Message: return "message";
        case Change_AI: return "ai_change";
        case Remove_Tank: return "removal";
        case Artillery_Fire: return "artillery";
        case Destroy_Tank: return "destruction";
        default: return "";
    }
}

void Event_Controller_CS::Start() { Initialize(); }

void Event_Controller_CS::Update() {
    // Runs every frame, and does nothing when no trigger was added or the trigger component has
    // gone.
    if (Event_Trigger_00_Base_CS* trigger = Trigger_Script.get()) trigger->Check_Trigger();
}

void Event_Controller_CS::Initialize() {
    // Done first, so the trigger and the event are prepared with the controller already free of
    // its parent.
    transform().SetParent(nullptr, true);
    if (Event_Trigger_00_Base_CS* trigger = addTrigger(*this)) {
        // Stored before Prepare_Trigger runs, so the controller already refers to its trigger
        // during that call.
        Trigger_Script = trigger;
        trigger->Prepare_Trigger(*this);
    }
    // Independent of the trigger above: either part can be missing without stopping the other from
    // being set up.
    if (Event_Event_00_Base_CS* event = addEvent(*this)) {
        eventScript = event;
        event->Prepare_Event(*this);
    }
}

void Event_Controller_CS::Start_Event() {
    if (isDestroying()) return;  // removed as useless or broken earlier this frame
    // Both lists are worked through before the controller's own event, and even when it has none,
    // so a controller with an unlisted Event_Type can still serve to switch others off and on.
    Destroy_Useless_Events();
    Enable_Disabled_Events();
    Event_Event_00_Base_CS* event = eventScript.get();
    // Checked after the lists, so a missing or dying event component skips only the trace entry
    // and the execution.
    if (!event || event->isDestroying()) return;
    // The entry is built only when tracing is on. It is written before Execute_Event, so it
    // precedes anything the event itself traces.
    if (platform::Trace::enabled()) {
        nlohmann::json entry = {{"kind", "event"}, {"event", Event_Kind_Name(Event_Type)}, {"object", name()},
                                {"time", platform::Time::time()}};
        // The message text is added for Show_Message alone; for other types the field is left out.
        if (Event_Type == Show_Message) entry["text"] = Event_Message;
        platform::Trace::Event(entry);
    }
    event->Execute_Event();
}

void Event_Controller_CS::Destroy_Useless_Events() {
    for (auto& useless : Useless_Events) {
        if (Event_Controller_CS* other = useless.get()) {
            // The whole object goes, with whatever else sits on it, not just the controller. A
            // controller that lists itself is skipped, so it can still run its own event.
            if (other != this) platform::Destroy(&other->gameObject());
        }
        // The reference is dropped in every case, so a second Start_Event finds nothing left to
        // destroy.
        useless.reset();
    }
}

void Event_Controller_CS::Enable_Disabled_Events() {
    for (auto& dormant : Disabled_Events) {
        // Switches on the controller component only; its game object's active state is left alone.
        if (Event_Controller_CS* other = dormant.get()) other->setEnabled(true);
        // Each controller is woken once: if it is disabled again later, another Start_Event here
        // does not bring it back.
        dormant.reset();
    }
}

// Copies the New_ values of the other controller over this one's plain settings; a change with
// New_Patrol_Type 1 sets Patrol_Type to 1 here. Nothing is tested first, so a New_ field left at
// its default overwrites as well, and an empty New_Follow_Target clears the target. Commander,
// Patrol_Speed_Rate, Combat_Speed_Rate and AI_State_Text are not part of the copy and keep their
// values.
void Event_Controller_CS::Overwrite_Values(const Event_Controller_CS& change) {
    WayPoint_Pack = change.New_WayPoint_Pack;
    Patrol_Type = change.New_Patrol_Type;
    Follow_Target = change.New_Follow_Target;
    No_Attack = change.New_No_Attack;
    Breakthrough = change.New_Breakthrough;
    Visibility_Radius = change.New_Visibility_Radius;
    Approach_Distance = change.New_Approach_Distance;
    OpenFire_Distance = change.New_OpenFire_Distance;
    Lost_Count = change.New_Lost_Count;
    Face_Offest_Angle = change.New_Face_Offest_Angle;
    Dead_Angle = change.New_Dead_Angle;
}

}  // namespace Varnak::Ostrak
