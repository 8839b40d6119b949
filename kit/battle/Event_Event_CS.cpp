/*
 * Carries out the six kinds of scripted event, each as a component that reads its data from the
 * controller that built it. Prepare_Event stores that controller and, for spawning, messages and
 * artillery, gives up early when a needed reference is missing. Execute_Event reads the
 * controller's fields at the moment it runs, so a target filled in by a trigger just before is
 * seen. Spawning is the kind that takes time: a routine waits for a free point, and the event's
 * object then stays as the new tank's parent. Messages, AI changes and destruction keep their
 * object while the trigger is still set, so they can run again.
 */
#include "kit/battle/Event_Event_CS.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/ai/AI_Settings_CS.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/battle/Special_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/hud/UI_Text_Control_CS.h"
#include "kit/weapons/Artillery_Fire_CS.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
// Statics in one file are built top to bottom, so the base type is registered before the kinds
// that name it as their base.
const platform::Register<Event_Event_00_Base_CS> baseType("Event_Event_00_Base_CS", [](auto& t) {
    t.template base<platform::Component>();
});
const platform::Register<Event_Event_01_Spawn_Tank_CS> spawnType("Event_Event_01_Spawn_Tank_CS", [](auto& t) {
    t.template base<Event_Event_00_Base_CS>();
    t.routine("Check_Spawning_Point", &Event_Event_01_Spawn_Tank_CS::Check_Spawning_Point);
});
const platform::Register<Event_Event_02_Show_Message_CS> messageType("Event_Event_02_Show_Message_CS", [](auto& t) {
    t.template base<Event_Event_00_Base_CS>();
});
const platform::Register<Event_Event_03_Change_AI_Settings_CS> aiType("Event_Event_03_Change_AI_Settings_CS",
                                                                     [](auto& t) {
    t.template base<Event_Event_00_Base_CS>();
});
const platform::Register<Event_Event_04_Remove_Tank_CS> removeType("Event_Event_04_Remove_Tank_CS", [](auto& t) {
    t.template base<Event_Event_00_Base_CS>();
});
const platform::Register<Event_Event_05_Artillery_Fire_CS> artilleryType("Event_Event_05_Artillery_Fire_CS",
                                                                        [](auto& t) {
    t.template base<Event_Event_00_Base_CS>();
});
const platform::Register<Event_Event_06_Destroy_Tank_CS> destroyType("Event_Event_06_Destroy_Tank_CS", [](auto& t) {
    t.template base<Event_Event_00_Base_CS>();
});

// `what` is the end of the sentence with its own full stop: an event named Ambush without a text
// gives "The event (Ambush)  cannot be executed, because the 'Text' is not assigned."
std::string cannotExecute(const platform::GameObject& event, const char* what) {
    // The designer's texts, spacing included.
    return "The event (" + event.name() + ")  cannot be executed, because " + what;
}

/// A spawned tank starts with all the event's AI settings.
void Copy_AI_Settings(platform::GameObject& tank, const Event_Controller_CS& c) {
    // Looks on the tank's own object only, not its children; a template without AI settings there
    // is left as it is.
    auto* ai = tank.GetComponent<AI_Settings_CS>();
    if (!ai) return;
    ai->WayPoint_Pack = c.WayPoint_Pack;
    ai->Patrol_Type = c.Patrol_Type;
    ai->Follow_Target = c.Follow_Target;
    ai->No_Attack = c.No_Attack;
    ai->Breakthrough = c.Breakthrough;
    ai->Commander = c.Commander;
    ai->Visibility_Radius = c.Visibility_Radius;
    ai->Approach_Distance = c.Approach_Distance;
    ai->OpenFire_Distance = c.OpenFire_Distance;
    ai->Lost_Count = c.Lost_Count;
    ai->Face_Offest_Angle = c.Face_Offest_Angle;
    ai->Dead_Angle = c.Dead_Angle;
    ai->Patrol_Speed_Rate = c.Patrol_Speed_Rate;
    ai->Combat_Speed_Rate = c.Combat_Speed_Rate;
    ai->AI_State_Text = c.AI_State_Text;
    ai->Tank_Name = c.Tank_Name;
}

/// A live AI tank takes the change event's new values; false when the target has no AI settings.
bool Change_AI_Settings(platform::GameObject& tank, const Event_Controller_CS& c) {
    // Searches the children too, because the target may be a spawn event, whose tank is created as
    // a child of the event's object. A false result sends the caller on to look for a spawn event
    // still waiting.
    auto* ai = tank.GetComponentInChildren<AI_Settings_CS>();
    if (!ai) return false;
    // The commander, both speed rates, the state text and the tank name have no New_ counterpart,
    // so the tank keeps what it had.
    ai->WayPoint_Pack = c.New_WayPoint_Pack;
    ai->Patrol_Type = c.New_Patrol_Type;
    ai->Follow_Target = c.New_Follow_Target;
    ai->No_Attack = c.New_No_Attack;
    ai->Breakthrough = c.New_Breakthrough;
    ai->Visibility_Radius = c.New_Visibility_Radius;
    ai->Approach_Distance = c.New_Approach_Distance;
    ai->OpenFire_Distance = c.New_OpenFire_Distance;
    ai->Lost_Count = c.New_Lost_Count;
    ai->Face_Offest_Angle = c.New_Face_Offest_Angle;
    ai->Dead_Angle = c.New_Dead_Angle;
    // Comes last, so the AI is told only once the new values are all in place.
    ai->Changed_By_Event();
    return true;
}

/// Queues the message on the line's message control, giving the line one when it has none.
void Show_Text(platform::Text& line, const Event_Controller_CS& controller) {
    // One control serves a text line however many events write to it: the first adds it and later
    // ones find it.
    auto* control = line.GetComponent<UI_Text_Control_CS>();
    if (!control) control = line.gameObject().AddComponent<UI_Text_Control_CS>();
    control->Receive_Text(controller.Event_Message, controller.Event_Message_Color, controller.Event_Message_Time);
}
}  // namespace

// ---- base ----

void Event_Event_00_Base_CS::Prepare_Event(Event_Controller_CS& controller) { eventControllerScript = &controller; }

// Finish_Trigger clears Trigger_Script before it starts the event, so an empty reference means
// this was the last run and the whole event object can go. A volume trigger that waits for more
// tanks starts the event with the reference still set, and then nothing is destroyed. A vanished
// controller counts as finished.
void Event_Event_00_Base_CS::Destroy_If_Trigger_Finished() {
    const Event_Controller_CS* controller = eventControllerScript.get();
    if (!controller || !controller->Trigger_Script) platform::Destroy(&gameObject());
}

// The game object itself stays in both cases; only components are taken off it.
void Event_Event_00_Base_CS::Disable_Event(bool withEvent) {
    if (Event_Controller_CS* controller = eventControllerScript.get()) platform::Destroy(controller);
    if (withEvent) platform::Destroy(this);
}

// ---- 0: spawn a tank ----

void Event_Event_01_Spawn_Tank_CS::Prepare_Event(Event_Controller_CS& controller) {
    // The base call must come first: Disable_Event reaches the controller through the reference
    // stored here and would otherwise find nothing to destroy.
    Event_Event_00_Base_CS::Prepare_Event(controller);
    if (!controller.Prefab_Object) {
        platform::Log::Warning("The event (" + name() +
                               ") cannot be executed, because the 'Tank Prefab' is not assigned.");
        // The spawn component stays, but without a controller Spawn_Tank returns before it creates
        // anything.
        Disable_Event(false);
    }
}

void Event_Event_01_Spawn_Tank_CS::Execute_Event() {
    if (isSpawning) return;  // a second start while waiting for the point would spawn twice
    // Set once and not cleared again, so one component spawns at most one tank.
    isSpawning = true;
    StartCoroutine(Check_Spawning_Point());
}

// Polls about once a second until the point is free: with a tank parked there for 2.5 s, the
// checks near 0, 1 and 2 s fail and the one near 3 s passes. It works from this component's
// transform, so the event's object has to outlast the wait.
platform::Routine Event_Event_01_Spawn_Tank_CS::Check_Spawning_Point() {
    while (Detect_Tank()) {
        co_await platform::WaitForSeconds{1.0f};
        co_await platform::NextFrame{};
    }
    // The check that found the point free may have sent a wreck away in the same pass; the extra
    // frame gives that removal time to take effect before a tank is placed there.
    if (isAnyTankRemoved) co_await platform::NextFrame{};
    Spawn_Tank();
}

bool Event_Event_01_Spawn_Tank_CS::Detect_Tank() {
    // Cleared before each check, so the flag speaks for the latest check only and a wreck sent
    // away some rounds earlier costs no extra frame.
    isAnyTankRemoved = false;
    return Spawn_Point_Check::Occupied(Spawn_Point_Check::On_Ground(transform().position()), nullptr, isAnyTankRemoved);
}

// Creates the tank as a child of this event's object and fills it from the controller. The
// parenting matters: triggers and other events may list the event's transform, and they find the
// tank's components by searching its children.
void Event_Event_01_Spawn_Tank_CS::Spawn_Tank() {
    Event_Controller_CS* controller = eventControllerScript.get();
    // The wait for a free point can be long, and the controller or the template may be gone by its
    // end; then nothing is spawned.
    if (!controller) return;
    platform::GameObject* prefab = controller->Prefab_Object.get();
    if (!prefab) return;
    // Computed the same way as the point Detect_Tank tested, so the tank lands where the check
    // looked.
    const platform::Vector3 at = Spawn_Point_Check::On_Ground(transform().position());
    platform::GameObject* tank = platform::Instantiate(*prefab, at, transform().rotation(), &transform());
    tank->setName(name());  // the tank is known by its event's name in logs and traces

    // An AI tank template may come without the identity and respawn controller a scripted battle
    // needs: without them the tank would have no side for the headquarters and no destruction
    // trigger could see it die.
    if (!tank->GetComponent<ID_Settings_CS>()) tank->AddComponent<ID_Settings_CS>();
    if (!tank->GetComponent<Respawn_Controller_CS>()) tank->AddComponent<Respawn_Controller_CS>();
    // The tank's components have not started yet: they start with the event's values.
    if (auto* id = tank->GetComponent<ID_Settings_CS>()) {
        id->Tank_ID = controller->Tank_ID;
        id->Relationship = controller->Relationship;
    }
    // Unlike the identity and the respawn controller, this component is not added when missing, so
    // the multipliers have no effect on a template without it.
    if (auto* special = tank->GetComponent<Special_Settings_CS>()) {
        special->Attack_Multiplier = controller->Attack_Multiplier;
        special->Defence_Multiplier = controller->Defence_Multiplier;
    }
    if (auto* respawn = tank->GetComponent<Respawn_Controller_CS>()) {
        respawn->This_Prefab = controller->Prefab_Object;
        respawn->Respawn_Times = controller->Respawn_Times;
        respawn->Auto_Respawn_Interval = controller->Auto_Respawn_Interval;
        respawn->Remove_After_Death = controller->Remove_After_Death;
        // Without removal after death the tank keeps the interval it came with.
        if (controller->Remove_After_Death) respawn->Remove_Interval = controller->Remove_Interval;
        respawn->Respawn_Point_Pack = controller->Respawn_Point_Pack;
        respawn->Respawn_Target = controller->Respawn_Target;
    }
    Copy_AI_Settings(*tank, *controller);

    if (platform::Trace::enabled())
        platform::Trace::Event({{"kind", "spawned"}, {"event", name()}, {"tank", tank->name()},
                                {"template", prefab->name()}, {"time", platform::Time::time()}});
    // Must follow the copying above. With the controller gone, events that target this object no
    // longer take it for a spawn still waiting and act on the tank instead.
    platform::Destroy(controller);  // the event object stays: it holds the tank now
}

// ---- 1: show a message ----

void Event_Event_02_Show_Message_CS::Prepare_Event(Event_Controller_CS& controller) {
    Event_Event_00_Base_CS::Prepare_Event(controller);
    platform::Log::Line("Prepare_Event");
    // The text is the one required reference; a missing panel or objective does not stop the
    // event.
    if (!controller.Event_Text) {
        platform::Log::Line("Prepare_Event1");
        platform::Log::Warning(cannotExecute(gameObject(), "the 'Text' is not assigned."));
        Disable_Event(true);
    }
}

void Event_Event_02_Show_Message_CS::Execute_Event() {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (!controller) return;
    // A missing panel is skipped; the text still shows.
    if (controller->ispanel) {
        if (platform::GameObject* panel = controller->CompletePanel.get()) panel->SetActive(true);
    } else {
        if (platform::GameObject* objective = controller->Objective.get()) objective->SetActive(true);
        platform::Log::Line("message");
    }
    // Checked again although Prepare_Event did so, since the widget may have been destroyed
    // between arming and firing.
    if (platform::Text* line = controller->Event_Text.get()) Show_Text(*line, *controller);
    Destroy_If_Trigger_Finished();
}

// ---- 2: change AI settings ----

void Event_Event_03_Change_AI_Settings_CS::Execute_Event() {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (!controller) return;
    // Walks a copy of the list, so a change to Target_Tanks during the loop, such as a trigger
    // writing a new target, cannot invalidate the iteration.
    for (const auto& target : std::vector(controller->Target_Tanks)) {
        platform::Transform* tank = target.get();
        if (!tank) continue;
        // A live tank is tried first; only a target without AI settings goes on to the spawn-event
        // case below.
        if (Change_AI_Settings(tank->gameObject(), *controller)) continue;
        // A spawn event that has not fired yet: its tank will start with the new values.
        if (auto* waiting = tank->gameObject().GetComponentInChildren<Event_Controller_CS>())
            if (waiting != controller) waiting->Overwrite_Values(*controller);
    }
    Destroy_If_Trigger_Finished();
}

// ---- 3: remove tanks ----

void Event_Event_04_Remove_Tank_CS::Execute_Event() {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (controller) {
        for (const auto& target : std::vector(controller->Target_Tanks)) {
            platform::Transform* tank = target.get();
            if (!tank) continue;
            // A target that still holds a controller is an event yet to deliver its tank, so
            // destroying its object cancels the spawn.
            if (auto* waiting = tank->gameObject().GetComponentInChildren<Event_Controller_CS>())
                if (waiting != controller) platform::Destroy(&tank->gameObject());
            // The routine is started on the tank's own respawn controller, not on this component,
            // because this event's object is destroyed at the end of the method.
            if (auto* respawn = tank->gameObject().GetComponentInChildren<Respawn_Controller_CS>())
                respawn->StartCoroutine(respawn->Remove_Tank(0.0f));
        }
    }
    platform::Destroy(&gameObject());
}

// ---- 4: artillery ----

void Event_Event_05_Artillery_Fire_CS::Prepare_Event(Event_Controller_CS& controller) {
    Event_Event_00_Base_CS::Prepare_Event(controller);
    // Either one missing is enough to give up, though the warning names both.
    if (!controller.Artillery_Script || !controller.Artillery_Target) {
        platform::Log::Warning(
            cannotExecute(gameObject(), "the 'Artillery_Script' and 'Artillery_Target' are not assigned."));
        Disable_Event(true);
    }
}

void Event_Event_05_Artillery_Fire_CS::Execute_Event() {
    if (const Event_Controller_CS* controller = eventControllerScript.get()) {
        Artillery_Fire_CS* battery = controller->Artillery_Script.get();
        platform::Transform* target = controller->Artillery_Target.get();
        // A target gone since the event was armed is not fired at.
        if (battery && target) battery->Fire(target, controller->Artillery_Num);
    }
    // Needs no look at the trigger: volume triggers start an event repeatedly only for AI changes,
    // removal and destruction.
    platform::Destroy(&gameObject());
}

// ---- 5: destroy tanks ----

void Event_Event_06_Destroy_Tank_CS::Execute_Event() {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (!controller) return;
    for (const auto& target : std::vector(controller->Target_Tanks)) {
        platform::Transform* tank = target.get();
        if (!tank) continue;
        // The damage is infinite, so no figure for the tank's strength is needed here. A spawn
        // event that has no tank yet has no damage centre and is passed over.
        if (auto* center = tank->gameObject().GetComponentInChildren<Damage_Control_Center_CS>())
            center->Receive_Damage(INFINITY, Damage_Control_Center_CS::Hull, 0);
    }
    Destroy_If_Trigger_Finished();
}

}  // namespace Varnak::Ostrak
