/*
 * Decides when a scripted event fires: after a time, when listed tanks are destroyed, or when
 * tanks enter volumes. Prepare_Trigger stores the controller and gathers the tanks or links the
 * volumes. Timer and destruction triggers are then polled through Check_Trigger, while volume
 * triggers act when Detect_Collider is handed a tank. Both paths end in Finish_Trigger, which
 * starts the controller's event once and retires the trigger. Some volume triggers can also start
 * the event directly and stay in place for later tanks.
 */
#include "kit/battle/Event_Trigger_CS.h"

#include <algorithm>

#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/battle/Trigger_Collider_CS.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Event_Trigger_00_Base_CS> baseType("Event_Trigger_00_Base_CS", [](auto& t) {
    t.template base<platform::Component>();
});
const platform::Register<Event_Trigger_01_Timer_CS> timerType("Event_Trigger_01_Timer_CS", [](auto& t) {
    t.template base<Event_Trigger_00_Base_CS>();
    t.field("triggerCurrentTime", &Event_Trigger_01_Timer_CS::triggerCurrentTime);
});
const platform::Register<Event_Trigger_02_00_Destroy_Base_CS> destroyType("Event_Trigger_02_00_Destroy_Base_CS",
                                                                          [](auto& t) {
    t.template base<Event_Trigger_00_Base_CS>();
});
const platform::Register<Event_Trigger_02_01_Destroy_AND_All_CS> andAllType("Event_Trigger_02_01_Destroy_AND_All_CS",
                                                                           [](auto& t) {
    t.template base<Event_Trigger_02_00_Destroy_Base_CS>();
});
const platform::Register<Event_Trigger_02_02_Destroy_AND_Necessary_CS> andNecessaryType(
    "Event_Trigger_02_02_Destroy_AND_Necessary_CS", [](auto& t) { t.template base<Event_Trigger_02_00_Destroy_Base_CS>(); });
const platform::Register<Event_Trigger_02_03_Destroy_OR_CS> orType("Event_Trigger_02_03_Destroy_OR_CS", [](auto& t) {
    t.template base<Event_Trigger_02_00_Destroy_Base_CS>();
});
const platform::Register<Event_Trigger_03_00_TriggerCollider_Base_CS> volumeType(
    "Event_Trigger_03_00_TriggerCollider_Base_CS", [](auto& t) { t.template base<Event_Trigger_00_Base_CS>(); });
const platform::Register<Event_Trigger_03_01_TriggerCollider_AND_CS> volumeAndType(
    "Event_Trigger_03_01_TriggerCollider_AND_CS", [](auto& t) {
        t.template base<Event_Trigger_03_00_TriggerCollider_Base_CS>();
        t.field("detectedCount", &Event_Trigger_03_01_TriggerCollider_AND_CS::detectedCount);
    });
const platform::Register<Event_Trigger_03_02_TriggerCollider_OR_CS> volumeOrType(
    "Event_Trigger_03_02_TriggerCollider_OR_CS",
    [](auto& t) { t.template base<Event_Trigger_03_00_TriggerCollider_Base_CS>(); });
const platform::Register<Event_Trigger_03_03_TriggerCollider_Any_CS> volumeAnyType(
    "Event_Trigger_03_03_TriggerCollider_Any_CS",
    [](auto& t) { t.template base<Event_Trigger_03_00_TriggerCollider_Base_CS>(); });

// The tag is read from the root of the hierarchy, not from the listed transform, which may sit
// below it.
bool isFinalWreck(platform::Transform& tank) { return tank.root().gameObject().CompareTag("Finish"); }

// A reference that was cleared, or whose tank is gone, counts as not left.
bool anyLeft(const std::vector<platform::Ref<platform::Transform>>& tanks) {
    return std::any_of(tanks.begin(), tanks.end(), [](const auto& t) { return static_cast<bool>(t); });
}
}  // namespace

// ---- base ----

void Event_Trigger_00_Base_CS::Prepare_Trigger(Event_Controller_CS& controller) { eventControllerScript = &controller; }

// The flag makes this a one-time step, even if a volume reports again before the component is
// gone. Trigger_Script has to be cleared before Start_Event, because the event reads it to decide
// whether its object may go. The method still uses its own members after Destroy, so it relies on
// the component not being freed at once.
void Event_Trigger_00_Base_CS::Finish_Trigger() {
    if (isFinished) return;
    isFinished = true;
    platform::Destroy(this);
    Event_Controller_CS* controller = eventControllerScript.get();
    if (!controller) return;
    controller->Trigger_Script.reset();
    controller->Start_Event();
}

// ---- timer ----

void Event_Trigger_01_Timer_CS::Check_Trigger() {
    // Adds up frame times, so the event fires on the first check at or past the limit: with
    // Trigger_Time 1.0 and frames of 0.3 s, on the fourth check, at 1.2 s.
    triggerCurrentTime += platform::Time::deltaTime();
    const Event_Controller_CS* controller = eventControllerScript.get();
    if (controller && triggerCurrentTime >= controller->Trigger_Time) Finish_Trigger();
}

// ---- destruction of tanks ----

void Event_Trigger_02_00_Destroy_Base_CS::Prepare_Trigger(Event_Controller_CS& controller) {
    Event_Trigger_00_Base_CS::Prepare_Trigger(controller);
    // Empty slots are left out here, so they count neither as tanks to wait for nor as destroyed
    // ones.
    for (const auto& tank : controller.Trigger_Tanks)
        if (tank) triggerTanksList.push_back({tank, {}, false});
}

// Registers each listed entry once, as soon as its tank exists. An entry is a placed tank or a
// spawn event, and the child search finds the respawn controller in both cases. With two placed
// tanks and one spawn event the count stays at 2 of 3 until the spawned tank appears.
void Event_Trigger_02_00_Destroy_Base_CS::Observe_Trigger_Tanks() {
    for (Trigger_Tank_Information& info : triggerTanksList) {
        if (info.Is_Registered) continue;
        platform::Transform* tank = info.Root_Transform.get();
        if (!tank) {
            // A tank gone before it was registered still counts, otherwise the list could never
            // become complete.
            info.Is_Registered = true;
        } else if (auto* respawn = tank->gameObject().GetComponentInChildren<Respawn_Controller_CS>()) {
            info.Respawn_Script = respawn;
            info.Is_Registered = true;
        } else {
            continue;  // a spawn event whose tank has not appeared yet
        }
        ++spawnedTankCount;
    }
    // An empty list is complete at once, as 0 equals 0.
    allTriggersAreReady = spawnedTankCount == static_cast<int>(triggerTanksList.size());
}

// A tank counts as destroyed when it is gone, or when it is a final wreck with no respawns left. A
// wreck with Respawn_Times 2 does not count yet. A wreck without a known respawn controller does.
bool Event_Trigger_02_00_Destroy_Base_CS::Check_Destroy_AND(const Trigger_Tank_Information& info) {
    platform::Transform* tank = info.Root_Transform.get();
    if (!tank) return true;
    if (!isFinalWreck(*tank)) return false;
    const Respawn_Controller_CS* respawn = info.Respawn_Script.get();
    return !respawn || respawn->Respawn_Times <= 0;
}

// Stricter than Check_Destroy_AND: a wreck counts only if its respawn controller is known and has
// no respawns left.
bool Event_Trigger_02_00_Destroy_Base_CS::Check_Destroy_OR(const Trigger_Tank_Information& info) {
    platform::Transform* tank = info.Root_Transform.get();
    if (!tank) return true;
    const Respawn_Controller_CS* respawn = info.Respawn_Script.get();
    return isFinalWreck(*tank) && respawn && respawn->Respawn_Times <= 0;
}

void Event_Trigger_02_01_Destroy_AND_All_CS::Check_Trigger() {
    // Waits until each listed spawn event has delivered its tank, so the trigger cannot fire while
    // part of the list is still to come.
    if (!allTriggersAreReady) {
        Observe_Trigger_Tanks();
        if (!allTriggersAreReady) return;
    }
    if (const Event_Controller_CS* controller = eventControllerScript.get())
        if (Check_Destroy_AND_All(*controller)) Finish_Trigger();
}

bool Event_Trigger_02_01_Destroy_AND_All_CS::Check_Destroy_AND_All(const Event_Controller_CS&) const {
    // all_of is true for an empty list, so a trigger without tanks fires on its first check.
    return std::all_of(triggerTanksList.begin(), triggerTanksList.end(), Check_Destroy_AND);
}

void Event_Trigger_02_02_Destroy_AND_Necessary_CS::Check_Trigger() {
    // Does not wait for the whole list, unlike the variant for all tanks: enough destroyed tanks
    // may fire it while others have yet to spawn.
    if (!allTriggersAreReady) Observe_Trigger_Tanks();
    if (const Event_Controller_CS* controller = eventControllerScript.get())
        if (Check_Destroy_AND_Necessary(*controller)) Finish_Trigger();
}

bool Event_Trigger_02_02_Destroy_AND_Necessary_CS::Check_Destroy_AND_Necessary(
    const Event_Controller_CS& controller) const {
    // With Necessary_Num 2 and five listed tanks, nothing is tested until two are registered, and
    // the trigger fires once two count as destroyed.
    if (spawnedTankCount < controller.Necessary_Num) return false;
    const auto destroyed = std::count_if(triggerTanksList.begin(), triggerTanksList.end(), Check_Destroy_AND);
    return destroyed >= controller.Necessary_Num;
}

void Event_Trigger_02_03_Destroy_OR_CS::Check_Trigger() {
    if (!allTriggersAreReady) Observe_Trigger_Tanks();
    if (const Event_Controller_CS* controller = eventControllerScript.get())
        if (Check_Destroy_OR(*controller)) Finish_Trigger();
}

bool Event_Trigger_02_03_Destroy_OR_CS::Check_Destroy_OR(const Event_Controller_CS&) const {
    // At least one entry must be registered before a loss can count.
    if (spawnedTankCount <= 0) return false;
    return std::any_of(triggerTanksList.begin(), triggerTanksList.end(),
                       Event_Trigger_02_00_Destroy_Base_CS::Check_Destroy_OR);
}

// ---- trigger volumes ----

void Event_Trigger_03_00_TriggerCollider_Base_CS::Prepare_Trigger(Event_Controller_CS& controller) {
    Event_Trigger_00_Base_CS::Prepare_Trigger(controller);
    // Hands this trigger to each assigned volume, so the volumes can report entering tanks to it.
    for (const auto& volume : controller.Trigger_Collider_Scripts)
        if (Trigger_Collider_CS* collider = volume.get()) collider->Get_Trigger_Script(*this);
}

// True when the event should act on the tank that came in, which only applies to AI changes,
// removal and destruction; the other kinds have no use for a target tank.
bool Event_Trigger_03_00_TriggerCollider_Base_CS::Targets_Detected_Tank() const {
    const Event_Controller_CS* controller = eventControllerScript.get();
    if (!controller || !controller->Trigger_Itself_Flag) return false;
    const int kind = controller->Event_Type;
    return kind == Event_Controller_CS::Change_AI || kind == Event_Controller_CS::Remove_Tank ||
           kind == Event_Controller_CS::Destroy_Tank;
}

// Must run before the event starts, since the event reads Target_Tanks when it executes. Only the
// first slot is overwritten, so further authored targets are still acted on.
void Event_Trigger_03_00_TriggerCollider_Base_CS::Set_Target(platform::Transform& detectedTransform) {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (!controller) return;
    // An event authored without a target slot still acts on the tank that came in.
    if (controller->Target_Tanks.empty()) controller->Target_Tanks.resize(1);
    controller->Target_Tanks[0] = &detectedTransform;
}

void Event_Trigger_03_01_TriggerCollider_AND_CS::Detect_Collider(platform::Transform& detectedTransform) {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (Is_Finished() || !controller) return;
    // Clearing the slot keeps a tank from counting again when it re-enters. The loop goes on after
    // a match, so a tank listed twice counts twice.
    for (auto& tank : controller->Trigger_Tanks) {
        if (tank.get() != &detectedTransform) continue;
        tank.reset();
        ++detectedCount;
    }
    // For all tanks, one that was destroyed before it arrived no longer holds the trigger up.
    // Otherwise the count decides: with Necessary_Num 2, the second listed tank to enter fires the
    // event.
    const bool done = controller->All_Trigger_Flag ? !anyLeft(controller->Trigger_Tanks)
                                                   : detectedCount >= controller->Necessary_Num;
    if (done) Finish_Trigger();
}

// The first listed tank to enter fires the event. When the event targets the entering tank and
// waits for all, each arrival is struck off and starts the event with the trigger kept, and the
// last one falls through to Finish_Trigger. With three tanks listed, the first two take the
// Start_Event path.
void Event_Trigger_03_02_TriggerCollider_OR_CS::Detect_Collider(platform::Transform& detectedTransform) {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (Is_Finished() || !controller) return;
    auto& tanks = controller->Trigger_Tanks;
    const auto match = std::find_if(tanks.begin(), tanks.end(), [&](const auto& t) { return t.get() == &detectedTransform; });
    if (match == tanks.end()) return;
    if (Targets_Detected_Tank()) {
        Set_Target(detectedTransform);
        if (controller->Wait_For_All_Triggers) {
            match->reset();
            if (anyLeft(tanks)) {
                controller->Start_Event();
                return;
            }
        }
    }
    Finish_Trigger();
}

// Accepts tanks by side instead of by list; an object without an identity is ignored. When it
// targets the entering tank and waits for all, there is no list to run out, so each accepted entry
// starts the event and the trigger stays.
void Event_Trigger_03_03_TriggerCollider_Any_CS::Detect_Collider(platform::Transform& detectedTransform) {
    Event_Controller_CS* controller = eventControllerScript.get();
    if (Is_Finished() || !controller) return;
    const auto* id = detectedTransform.gameObject().GetComponentInChildren<ID_Settings_CS>();
    if (!id) return;
    // Setting 1 lets in side 1 and setting 2 lets in side 0; other values accept either side.
    switch (controller->Trigger_Setting_Type) {
        case 1: if (id->Relationship != 1) return; break;
        case 2: if (id->Relationship != 0) return; break;
        default: break;
    }
    if (Targets_Detected_Tank()) {
        Set_Target(detectedTransform);
        if (controller->Wait_For_All_Triggers) {
            controller->Start_Event();
            return;
        }
    }
    Finish_Trigger();
}

}  // namespace Varnak::Ostrak
