// Scripted events: triggers, the six event kinds, chaining and the trigger volumes.
#include "battle_fixture.h"

#include "kit/ai/AI_Settings_CS.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/Event_Event_CS.h"
#include "kit/battle/Event_Trigger_CS.h"
#include "kit/battle/ID_Manager_CS.h"
#include "kit/battle/Special_Settings_CS.h"
#include "kit/battle/Trigger_Collider_CS.h"
#include "kit/hud/UI_Text_Control_CS.h"
#include "kit/weapons/Artillery_Fire_CS.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

namespace {

using ostrak_test::BattleScene;
using platform::Ref;
using platform::Vector3;
using Varnak::Ostrak::Event_Controller_CS;
using Varnak::Ostrak::Respawn_Controller_CS;
using Varnak::Ostrak::Trigger_Collider_CS;

// Builds scripted events in a small battle scene and checks what they do as frames pass. A test
// fills in an Event_Controller_CS before its first frame, because the controller then builds a
// trigger and an event from those fields. When the trigger fires, the event acts on the scene: it
// queues a message, spawns or removes tanks, changes AI settings or starts artillery. Finished
// events destroy their controller or whole object, so tests hold a Ref, or a reference to the
// object, where a raw controller pointer would dangle. Messages are the usual probe, since they
// stay readable in the widget's queue.
class Events : public BattleScene {
protected:
    /// An event object with its record; the controller starts with the first frame.
    Event_Controller_CS* makeEvent(const std::string& name, int triggerType, int eventType, Vector3 at = {}) {
        platform::GameObject* go = world.Make(name);
        go->transform().setPosition(at);
        auto* c = go->AddComponent<Event_Controller_CS>();
        c->Trigger_Type = triggerType;
        c->Event_Type = eventType;
        return c;
    }
    /// A message event on a timer, writing to `on` (the scene's message line by default).
    Event_Controller_CS* makeMessage(const std::string& name, float time, const std::string& text,
                                     platform::Text* on = nullptr) {
        Event_Controller_CS* c = makeEvent(name, Event_Controller_CS::Timer, Event_Controller_CS::Show_Message);
        c->Trigger_Time = time;
        // Without a widget of its own the message goes to the shared line, so two such messages in
        // one test are told apart by their text alone.
        c->Event_Text = on ? on : line();
        c->Event_Message = text;
        return c;
    }
    /// A bare text widget: the first message gives it its message control.
    platform::Text* newLine(const std::string& name) { return world.Make(name)->AddComponent<platform::Text>(); }
    // Made on first use and then kept, so makeMessage and received() talk about the same widget.
    platform::Text* line() {
        if (!line_) line_ = newLine("Message_Line");
        return line_;
    }
    /// The latest message queued on the line (messages stay queued while they show), or "".
    static std::string received(platform::Text* on) {
        // The control is missing until a first message arrives. That case and an empty queue both
        // read as "", which lets tests ask for "nothing yet" without a null check.
        const auto* control = on->GetComponent<Varnak::Ostrak::UI_Text_Control_CS>();
        return control && !control->textList.empty() ? control->textList.back().textString : "";
    }
    std::string received() { return received(line()); }
    /// A spawn event at `at` making a tank from the fixture's template.
    Event_Controller_CS* makeSpawn(const std::string& name, int triggerType, Vector3 at) {
        Event_Controller_CS* c = makeEvent(name, triggerType, Event_Controller_CS::Spawn_Tank, at);
        c->Prefab_Object = tankTemplate();
        return c;
    }
    /// A static trigger volume, a box of `size` centred at `at`.
    Trigger_Collider_CS* makeVolume(const std::string& name, Vector3 at, Vector3 size) {
        platform::GameObject* go = world.Make(name);
        go->transform().setPosition(at);
        go->AddComponent<platform::BoxCollider>()->size = size;
        return go->AddComponent<Trigger_Collider_CS>();
    }
    /// The tank a spawn event made: the first child of its object (the controller is gone by then).
    static platform::Transform* spawnedTank(platform::GameObject& spawnEvent) {
        platform::Transform& event = spawnEvent.transform();
        // Null means that nothing has spawned yet, and several tests wait on exactly that.
        return event.childCount() ? event.GetChild(0) : nullptr;
    }

private:
    platform::Text* line_ = nullptr;
};

}  // namespace

// ---- timer and message ----

TEST_F(Events, a_timer_fires_its_event_once_when_its_time_has_come) {
    // A time of 0 fires on the very first frame. At 0.49 s, 24 frames are still too few and the
    // 25th fires.
    struct Case { float time; int framesBefore; };
    for (const Case c : {Case{0, 0}, Case{0.49f, 24}}) {
        SCOPED_TRACE(c.time);
        // Both cases share one scene, so each gets its own widget. Otherwise the second would find
        // the first one's "Advance" and fail its "too early" check.
        platform::Text* on = newLine("Line");
        Event_Controller_CS* e = makeMessage("Message", c.time, "Advance", on);
        e->Event_Message_Color = {1, 0.5f, 0, 1};
        Ref<platform::GameObject> object(&e->gameObject());
        frames(c.framesBefore);
        EXPECT_EQ(received(on), "") << "too early";
        // The effects come one frame apart: the message is queued in this frame, the event object
        // is gone after the next, and the widget's own text and colour are set by the one after
        // that.
        frames(1);
        EXPECT_EQ(received(on), "Advance");
        frames(1);
        EXPECT_FALSE(object) << "a message event goes once its trigger has finished";
        frames(1);
        EXPECT_EQ(on->text, "Advance") << "the line shows it";
        EXPECT_EQ(on->color.g, 0.5f);
    }
}

TEST_F(Events, a_message_shows_its_text_and_panel_and_a_missing_panel_is_skipped) {
    platform::GameObject* objective = world.Make("Objective");
    objective->SetActive(false);
    Event_Controller_CS* withPanel = makeMessage("With_Panel", 0, "Objective: hold the bridge");
    withPanel->Objective = objective;
    withPanel->Event_Message_Color = {1, 0.5f, 0, 1};
    // The capture has to exist before the first frame, because the controller logs while it
    // prepares its event.
    platform::LogCapture log;
    frames(1);
    EXPECT_TRUE(objective->activeSelf());
    EXPECT_EQ(received(), "Objective: hold the bridge");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "Prepare_Event"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "message"));

    Event_Controller_CS* noPanel = makeMessage("Complete", 0, "Mission complete");
    noPanel->ispanel = true;  // and no CompletePanel set
    frames(2);
    EXPECT_EQ(received(), "Mission complete");
}

TEST_F(Events, a_message_without_a_text_widget_is_disabled_for_good_with_the_designers_warning) {
    Event_Controller_CS* e = makeMessage("Broken_Message", 0, "never");
    // makeMessage fills in the shared line when it is given no widget, so the reference has to be
    // cleared afterwards to get a message without one.
    e->Event_Text.reset();
    platform::LogCapture log;
    frames(3);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "Prepare_Event1"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "The event (Broken_Message)  cannot be executed, because the 'Text' is not assigned."));
    // Both the controller and the message script it had added must be gone. A controller left
    // behind could try again on a later frame.
    EXPECT_EQ(scene().FindObjectOfType<Event_Controller_CS>(), nullptr);
    EXPECT_EQ(scene().FindObjectOfType<Varnak::Ostrak::Event_Event_02_Show_Message_CS>(), nullptr);
}

TEST_F(Events, selectors_outside_the_tables_build_nothing_and_never_fire) {
    Event_Controller_CS* badTrigger = makeMessage("Bad_Trigger", 0, "never");
    // The rest of the record is a valid message event due at once, so the unknown trigger number
    // alone keeps it silent. Bad_Kind below is the reverse: a valid timer with an unknown event
    // number.
    badTrigger->Trigger_Type = 7;
    Event_Controller_CS* badKind = makeEvent("Bad_Kind", Event_Controller_CS::Timer, 9);
    frames(5);
    EXPECT_EQ(received(), "");
    EXPECT_FALSE(badTrigger->Trigger_Script);
    EXPECT_FALSE(badKind->eventScript);
}

TEST_F(Events, an_event_object_detaches_from_its_folder) {
    platform::GameObject* folder = world.Make("Events");
    Event_Controller_CS* e = makeMessage("Message", 5, "later");
    // Parented before the first frame, so that the controller finds itself in a folder when it
    // starts and has something to detach from.
    e->transform().SetParent(&folder->transform());
    frames(1);
    EXPECT_EQ(e->transform().parent(), nullptr);
}

// ---- chaining ----

TEST_F(Events, starting_an_event_removes_useless_events_and_wakes_dormant_ones) {
    Event_Controller_CS* later = makeMessage("Later", 0.5f, "second");
    // A disabled controller doesn't start, so its 0.5 s have not begun to run when First wakes it.
    later->setEnabled(false);
    Event_Controller_CS* useless = makeMessage("Useless", 2, "never");
    Ref<platform::GameObject> uselessObject(&useless->gameObject());
    Event_Controller_CS* first = makeMessage("First", 0.2f, "first");
    first->Useless_Events = {useless};
    first->Disabled_Events = {later};
    seconds(0.3f);
    EXPECT_EQ(received(), "first");
    EXPECT_FALSE(uselessObject);
    EXPECT_TRUE(later->enabled());
    // First fires at 0.2 s, so Later is due at about 0.7 s. The checks fall at 0.3, 0.6 and 0.8 s.
    // A timer counted from the start of the scene would have fired at 0.5 s and failed the one at
    // 0.6 s.
    seconds(0.3f);
    EXPECT_EQ(received(), "first") << "the woken timer counts from its own start";
    seconds(0.2f);
    EXPECT_EQ(received(), "second");
    // Runs past the 2 s at which Useless would have fired, to show that its removal held.
    seconds(2);
    EXPECT_EQ(received(), "second");
}

// ---- destruction triggers ----

TEST_F(Events, and_all_fires_only_once_the_watched_tank_is_destroyed_with_no_respawns_left) {
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 1);
    // Short enough for the tank to return within the one second waited below. The ASSERT on
    // isWreck confirms it did, so the second destroy hits a live tank that has used up its one
    // respawn.
    tank->Auto_Respawn_Interval = 0.5f;
    Event_Controller_CS* e = makeMessage("All_Down", 0, "all down");
    e->Trigger_Type = Event_Controller_CS::Destruction;
    e->Trigger_Tanks = {&tank->transform()};
    frames(2);
    destroy(*tank);
    frames(2);
    EXPECT_EQ(received(), "") << "it will come back";
    seconds(1);
    ASSERT_FALSE(isWreck(*tank));
    destroy(*tank);
    frames(2);
    EXPECT_EQ(received(), "all down");
}

struct VariantCase {
    const char* what;
    int operatorType;
    bool all;
    // Counts only when `all` is off and the operator is 0: and_all sets 1 here and still needs all
    // three tanks.
    int necessary;
    int destroyedNeeded;  ///< of three tanks, destroyed in order
};

class DestroyVariants : public Events, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(DestroyVariants, fire_after_the_number_of_final_destructions_their_operator_needs) {
    const VariantCase& c = GetParam();
    std::vector<Respawn_Controller_CS*> tanks;
    for (int i = 0; i < 3; ++i) tanks.push_back(makeTank("Enemy_" + std::to_string(i), {i * 20.0f, 0, 0}, 0));
    Event_Controller_CS* e = makeMessage("Watch", 0, "done");
    e->Trigger_Type = Event_Controller_CS::Destruction;
    e->Operator_Type = c.operatorType;
    e->All_Trigger_Flag = c.all;
    e->Necessary_Num = c.necessary;
    for (auto* t : tanks) e->Trigger_Tanks.emplace_back(&t->transform());
    frames(2);
    for (int i = 0; i < 3; ++i) {
        destroy(*tanks[static_cast<size_t>(i)]);
        frames(2);
        // Compares both ways, so firing too early fails as well as not firing. With two of three
        // needed, the results after each tank are false, true, true; the last stays true because
        // the message remains queued.
        EXPECT_EQ(received() == "done", i + 1 >= c.destroyedNeeded) << "after " << i + 1 << " destroyed";
    }
}

INSTANTIATE_TEST_SUITE_P(Events, DestroyVariants,
                         ::testing::Values(VariantCase{"and_all", 0, true, 1, 3},
                                           VariantCase{"and_two_of_three", 0, false, 2, 2},
                                           VariantCase{"or", 1, true, 1, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Events, a_destruction_trigger_watching_a_spawn_event_waits_for_its_tank) {
    Event_Controller_CS* spawn = makeSpawn("Wave", Event_Controller_CS::Timer, {0, 0, 0});
    platform::GameObject& spawnObject = spawn->gameObject();
    spawn->Trigger_Time = 1;
    Event_Controller_CS* watch = makeMessage("Wave_Down", 0, "wave down");
    watch->Trigger_Type = Event_Controller_CS::Destruction;
    // The trigger watches the spawn event's own transform, as no tank exists yet to point at. It
    // has to follow that object to the tank that later appears beneath it.
    watch->Trigger_Tanks = {&spawn->transform()};
    seconds(0.5f);
    EXPECT_EQ(received(), "") << "nothing spawned is nothing destroyed";
    // Brings the clock to about 1.1 s, just past the spawn time of 1 s.
    seconds(0.6f);
    platform::Transform* tank = spawnedTank(spawnObject);
    ASSERT_NE(tank, nullptr);
    frames(2);
    EXPECT_EQ(received(), "");
    // Infinite damage destroys the tank whatever its hit points or multipliers are.
    tank->gameObject().GetComponentInChildren<Varnak::Ostrak::Damage_Control_Center_CS>()->Receive_Damage(INFINITY, 0, 0);
    frames(2);
    EXPECT_EQ(received(), "wave down");
}

// ---- spawn ----

TEST_F(Events, a_spawn_event_below_the_ground_builds_its_tank_on_the_surface) {
    makeGround(4);
    Event_Controller_CS* spawn = makeSpawn("Dug_In", Event_Controller_CS::Timer, {10, -2, 10});
    // Taken before the first frame, because the controller is destroyed once its tank exists while
    // the object lives on as the tank's parent.
    platform::GameObject& spawnObject = spawn->gameObject();
    frames(2);
    platform::Transform* tank = spawnedTank(spawnObject);
    ASSERT_NE(tank, nullptr);
    // Only the height changes, from -2 up to the ground at 4; x and z stay as the designer set
    // them.
    EXPECT_NEAR((tank->position() - Vector3(10, 4, 10)).magnitude(), 0.0f, 0.01f);
}

TEST_F(Events, a_spawned_tank_starts_with_the_events_identity_multipliers_and_respawns) {
    world.Make("ID_Manager")->AddComponent<Varnak::Ostrak::ID_Manager_CS>();
    Event_Controller_CS* spawn = makeSpawn("Wave_1", Event_Controller_CS::Timer, {30, 0, 40});
    platform::GameObject& spawnObject = spawn->gameObject();
    spawn->Tank_ID = 4;
    spawn->Relationship = 1;
    spawn->Defence_Multiplier = 2;
    spawn->Attack_Multiplier = 3;
    spawn->Respawn_Times = 2;
    spawn->Auto_Respawn_Interval = 4;
    spawn->Remove_After_Death = true;
    spawn->Remove_Interval = 7;
    // Two references, because the two lifetimes differ: the controller goes a frame after
    // spawning, while its object must stay or the tank below it would go too.
    Ref<platform::GameObject> object(&spawn->gameObject());
    Ref<Event_Controller_CS> controller(spawn);
    frames(1);
    platform::Transform* tank = spawnedTank(spawnObject);
    ASSERT_NE(tank, nullptr);
    frames(1);
    EXPECT_FALSE(controller) << "the controller goes once the tank exists";
    EXPECT_TRUE(object) << "the event object holds the tank";
    const auto* id = tank->gameObject().GetComponent<Varnak::Ostrak::ID_Settings_CS>();
    EXPECT_EQ(id->Tank_ID, 4);
    EXPECT_EQ(id->Relationship, 1);
    const auto* respawn = tank->gameObject().GetComponent<Respawn_Controller_CS>();
    EXPECT_EQ(respawn->Respawn_Times, 2);
    EXPECT_FLOAT_EQ(respawn->Auto_Respawn_Interval, 4);
    EXPECT_FLOAT_EQ(respawn->Remove_Interval, 7);
    EXPECT_EQ(respawn->This_Prefab.get(), tankTemplate());
    const auto* center = tank->gameObject().GetComponentInChildren<Varnak::Ostrak::Damage_Control_Center_CS>();
    // Defence_Multiplier is applied to the hit points when the tank starts, so a multiplier set
    // after that would leave the template's plain value here.
    EXPECT_FLOAT_EQ(center->Initial_Body_HP, 2000) << "the multiplier was in place before the tank started";
    EXPECT_FLOAT_EQ(tank->gameObject().GetComponentInChildren<Varnak::Ostrak::Bullet_Generator_CS>()->Attack_Multiplier, 3);
    EXPECT_NEAR((tank->Find("MainBody")->position() - Vector3(30, 0, 40)).magnitude(), 0.0f, 0.01f);
}

TEST_F(Events, a_spawn_without_a_template_warns_and_never_fires) {
    Ref<Event_Controller_CS> spawn(makeEvent("Empty_Spawn", Event_Controller_CS::Timer, Event_Controller_CS::Spawn_Tank));
    platform::LogCapture log;
    frames(3);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "The event (Empty_Spawn) cannot be executed, because the 'Tank Prefab' is not assigned."));
    EXPECT_FALSE(spawn);
    // The controller is removed but its object stays in the scene, empty.
    EXPECT_EQ(scene().Find("Empty_Spawn")->transform().childCount(), 0);
}

TEST_F(Events, a_live_hull_on_the_spawn_point_delays_the_spawn_until_it_leaves) {
    // The hull stands 3 units from the spawn point, close enough to block it. It is moved 50 units
    // away later in the test.
    platform::GameObject* blocker = makeHull("Blocker", {3, 0, 0});
    Event_Controller_CS* spawn = makeSpawn("Wave", Event_Controller_CS::Timer, {0, 0, 0});
    platform::GameObject& spawnObject = spawn->gameObject();
    frames(1);
    seconds(2.5f);
    EXPECT_EQ(spawnedTank(spawnObject), nullptr);
    blocker->transform().setPosition({0, 0, -50});
    // The tank needn't appear in the very frame the place becomes free, so the wait leaves time
    // for the event to look again.
    seconds(1.1f);
    EXPECT_NE(spawnedTank(spawnObject), nullptr);
}

TEST_F(Events, a_final_wreck_on_the_spawn_point_goes_at_once_and_one_with_respawns_blocks) {
    Respawn_Controller_CS* coming = makeTank("Coming_Back", {2, 0, 0}, 1);
    // Far longer than the test runs, so this tank remains a wreck that still has a respawn to
    // come.
    coming->Auto_Respawn_Interval = 100;
    Respawn_Controller_CS* final = makeTank("Final", {200, 0, 0}, 0);
    Ref<platform::GameObject> finalRoot(&final->gameObject());
    frames(2);
    destroy(*coming);
    Event_Controller_CS* blocked = makeSpawn("Blocked", Event_Controller_CS::Timer, {0, 0, 0});
    platform::GameObject& blockedObject = blocked->gameObject();
    destroy(*final);
    // Two units from Final, the same distance as between Blocked and Coming_Back. The two spawns
    // therefore differ in whether the wreck in their way has respawns left.
    Event_Controller_CS* cleared = makeSpawn("Cleared", Event_Controller_CS::Timer, {198, 0, 0});
    platform::GameObject& clearedObject = cleared->gameObject();
    frames(1);
    EXPECT_EQ(spawnedTank(clearedObject), nullptr) << "one frame for the wreck to go";
    frames(2);
    EXPECT_FALSE(finalRoot);
    EXPECT_NE(spawnedTank(clearedObject), nullptr);
    seconds(2);
    EXPECT_EQ(spawnedTank(blockedObject), nullptr);
}

// ---- AI change, removal, destruction, artillery ----

TEST_F(Events, an_ai_change_aimed_at_a_waiting_spawn_event_becomes_the_spawned_tanks_settings) {
    Event_Controller_CS* spawn = makeSpawn("Wave", Event_Controller_CS::Timer, {0, 0, 0});
    // Still waiting when the change fires on a zero timer, so there is no tank to change yet and
    // the settings go into the spawn event's own fields.
    spawn->Trigger_Time = 5;
    platform::GameObject* route = world.Make("Route");
    Event_Controller_CS* change = makeEvent("Advance", Event_Controller_CS::Timer, Event_Controller_CS::Change_AI);
    change->Target_Tanks = {&spawn->transform()};
    change->New_WayPoint_Pack = route;
    change->New_Patrol_Type = 0;
    change->New_Breakthrough = true;
    change->New_Visibility_Radius = 300;
    change->New_Dead_Angle = 10;
    platform::LogCapture log;
    frames(2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "Change Spawn"));
    EXPECT_EQ(spawn->WayPoint_Pack.get(), route);
    EXPECT_EQ(spawn->Patrol_Type, 0);
    EXPECT_TRUE(spawn->Breakthrough);
    EXPECT_FLOAT_EQ(spawn->Visibility_Radius, 300);
    EXPECT_FLOAT_EQ(spawn->Dead_Angle, 10);
    // The test never set this on the change. All the same the change's value is written: a change
    // replaces the whole set of AI settings, not just the fields a designer touched.
    EXPECT_FLOAT_EQ(spawn->Approach_Distance, 256) << "the change's defaults come too";
}

TEST_F(Events, a_spawned_tank_starts_with_the_events_ai_settings) {
    platform::GameObject* route = world.Make("Route");
    platform::GameObject* leader = world.Make("Leader");
    Event_Controller_CS* spawn = makeSpawn("Wave", Event_Controller_CS::Timer, {0, 0, 0});
    platform::GameObject& spawnObject = spawn->gameObject();
    spawn->WayPoint_Pack = route;
    spawn->Patrol_Type = 0;
    spawn->Follow_Target = &leader->transform();
    spawn->Commander = &leader->transform();
    spawn->No_Attack = true;
    spawn->Visibility_Radius = 300;
    // Infinity is a legal distance here and has to reach the tank's settings unchanged.
    spawn->Approach_Distance = INFINITY;
    spawn->Lost_Count = 5;
    spawn->Dead_Angle = 12;
    spawn->Combat_Speed_Rate = 0.5f;
    spawn->Tank_Name = "Scout";
    frames(1);
    platform::Transform* tank = spawnedTank(spawnObject);
    ASSERT_NE(tank, nullptr);
    const auto* ai = tank->gameObject().GetComponent<Varnak::Ostrak::AI_Settings_CS>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->WayPoint_Pack.get(), route);
    EXPECT_EQ(ai->Patrol_Type, 0);
    EXPECT_EQ(ai->Follow_Target.get(), &leader->transform());
    EXPECT_EQ(ai->Commander.get(), &leader->transform());
    EXPECT_TRUE(ai->No_Attack);
    EXPECT_FLOAT_EQ(ai->Visibility_Radius, 300);
    EXPECT_TRUE(std::isinf(ai->Approach_Distance));
    EXPECT_FLOAT_EQ(ai->Lost_Count, 5);
    EXPECT_FLOAT_EQ(ai->Dead_Angle, 12);
    EXPECT_FLOAT_EQ(ai->Combat_Speed_Rate, 0.5f);
    EXPECT_EQ(ai->Tank_Name, "Scout");
}

TEST_F(Events, an_ai_change_rewrites_the_settings_of_live_tanks) {
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 0, false, 1);
    platform::GameObject* route = world.Make("Route");
    Event_Controller_CS* change = makeEvent("Advance", Event_Controller_CS::Timer, Event_Controller_CS::Change_AI);
    change->Target_Tanks = {&tank->transform()};
    change->New_WayPoint_Pack = route;
    change->New_Breakthrough = true;
    change->New_Face_Offest_Angle = 20;
    frames(2);
    const auto* ai = tank->GetComponent<Varnak::Ostrak::AI_Settings_CS>();
    EXPECT_EQ(ai->WayPoint_Pack.get(), route);
    EXPECT_TRUE(ai->Breakthrough);
    EXPECT_FLOAT_EQ(ai->Face_Offest_Angle, 20);
    // The change left its patrol type alone, and its default is still written over the live tank's
    // setting.
    EXPECT_EQ(ai->Patrol_Type, 1) << "the change's own default";
}

TEST_F(Events, a_removal_aimed_at_a_waiting_spawn_deletes_it_and_its_watcher_counts_it_destroyed) {
    Event_Controller_CS* spawn = makeSpawn("Wave", Event_Controller_CS::Timer, {0, 0, 0});
    // Later than the removal at 0.5 s, so the spawn event is deleted before it has made a tank.
    spawn->Trigger_Time = 2;
    Ref<platform::GameObject> spawnObject(&spawn->gameObject());
    Respawn_Controller_CS* tank = makeTank("Enemy", {50, 0, 0}, 3);
    Ref<platform::GameObject> tankRoot(&tank->gameObject());
    Event_Controller_CS* remove = makeEvent("Remove", Event_Controller_CS::Timer, Event_Controller_CS::Remove_Tank);
    remove->Trigger_Time = 0.5f;
    remove->Target_Tanks = {&spawn->transform(), &tank->transform()};
    Event_Controller_CS* watch = makeMessage("Gone", 0, "gone");
    watch->Trigger_Type = Event_Controller_CS::Destruction;
    // A spawn event that is merely waiting doesn't count as destroyed, but one that has been
    // deleted does. Otherwise a watcher on a cancelled wave would wait for ever.
    watch->Trigger_Tanks = {&spawn->transform()};
    Ref<platform::GameObject> removeObject(&remove->gameObject());
    seconds(0.7f);
    EXPECT_FALSE(spawnObject);
    EXPECT_FALSE(tankRoot) << "a live tank is removed too, respawns or not";
    EXPECT_FALSE(removeObject);
    EXPECT_EQ(received(), "gone");
}

TEST_F(Events, a_destroy_event_destroys_its_targets) {
    Respawn_Controller_CS* a = makeTank("A", {0, 0, 0}, 0);
    Respawn_Controller_CS* b = makeTank("B", {20, 0, 0}, 0);
    Event_Controller_CS* e = makeEvent("Strike", Event_Controller_CS::Timer, Event_Controller_CS::Destroy_Tank);
    // The empty slot in the middle must be passed over without ending the loop, or B would
    // survive.
    e->Target_Tanks = {&a->transform(), nullptr, &b->transform()};
    Ref<platform::GameObject> object(&e->gameObject());
    frames(2);
    EXPECT_TRUE(isWreck(*a));
    EXPECT_TRUE(isWreck(*b));
    EXPECT_FALSE(object);
}

TEST_F(Events, artillery_fires_at_its_target_and_skips_a_target_that_is_gone) {
    auto* battery = world.Make("Battery")->AddComponent<Varnak::Ostrak::Artillery_Fire_CS>();
    platform::GameObject* target = world.Make("Target");
    Event_Controller_CS* e = makeEvent("Barrage", Event_Controller_CS::Timer, Event_Controller_CS::Artillery_Fire);
    e->Trigger_Time = 0.5f;
    e->Artillery_Script = battery;
    e->Artillery_Target = &target->transform();
    e->Artillery_Num = 3;
    Ref<platform::GameObject> object(&e->gameObject());
    // Lets the event prepare itself while its target still exists. The target then vanishes during
    // the 0.5 s wait, which differs from a target that was never assigned.
    frames(2);
    platform::Destroy(target);
    seconds(0.6f);
    EXPECT_FALSE(battery->isFiring);
    EXPECT_FALSE(object);

    platform::GameObject* second = world.Make("Second_Target");
    // The same battery with a live target does fire, which shows that the first barrage failed
    // because of its target and not because of the battery.
    Event_Controller_CS* fire = makeEvent("Barrage_2", Event_Controller_CS::Timer, Event_Controller_CS::Artillery_Fire);
    fire->Artillery_Script = battery;
    fire->Artillery_Target = &second->transform();
    frames(2);
    EXPECT_TRUE(battery->isFiring);
}

TEST_F(Events, artillery_without_a_battery_warns_and_never_fires) {
    Event_Controller_CS* e = makeEvent("Lost_Battery", Event_Controller_CS::Timer, Event_Controller_CS::Artillery_Fire);
    e->Artillery_Target = &world.Make("Target")->transform();
    platform::LogCapture log;
    frames(3);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "The event (Lost_Battery)  cannot be executed, because the 'Artillery_Script' and "
                             "'Artillery_Target' are not assigned."));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "Art Spawn"));
    // The controller is disabled for good by removing it, but the event object itself stays.
    EXPECT_NE(scene().Find("Lost_Battery"), nullptr);
    EXPECT_EQ(scene().FindObjectOfType<Event_Controller_CS>(), nullptr);
}

// ---- trigger volumes ----

TEST_F(Events, a_volume_becomes_an_invisible_trigger_that_casts_pass_through) {
    Trigger_Collider_CS* volume = makeVolume("Gate", {0, 0, 0}, {10, 4, 10});
    auto* renderer = volume->gameObject().AddComponent<platform::MeshRenderer>();
    frames(1);
    // Layer 2 is the one that casts skip. The volume sets it, the trigger flag and the hidden
    // renderer itself when it starts, as makeVolume sets none of them.
    EXPECT_EQ(volume->gameObject().layer(), 2);
    EXPECT_TRUE(volume->GetComponent<platform::BoxCollider>()->isTrigger);
    EXPECT_FALSE(renderer->enabled());
}

TEST_F(Events, a_hull_driving_into_a_volume_fires_a_listed_tank_trigger) {
    Trigger_Collider_CS* volume = makeVolume("Gate", {0, 0, 0}, {10, 4, 10});
    Respawn_Controller_CS* tank = makeTank("Player", {0, 0, -30}, 0, true);
    Event_Controller_CS* e = makeMessage("Arrived", 0, "arrived");
    e->Trigger_Type = Event_Controller_CS::Volume;
    e->Trigger_Tanks = {&tank->transform()};
    e->Trigger_Collider_Scripts = {volume};
    frames(2);
    // The box is 10 deep, so its near face is at z = -5. At 20 units a second the hull's centre is
    // near z = -20 after 0.5 s, still outside, and near z = 4 after 1.7 s, well inside.
    hullOf(*tank).GetComponent<platform::Rigidbody>()->setVelocity({0, 0, 20});
    seconds(0.5f);
    EXPECT_EQ(received(), "");
    seconds(1.2f);
    EXPECT_EQ(received(), "arrived");
}

TEST_F(Events, the_same_hull_counts_once_until_sixteen_others_have_come_after_it) {
    Trigger_Collider_CS* volume = makeVolume("Gate", {0, 0, 0}, {10, 4, 10});
    std::vector<platform::GameObject*> hulls;
    for (int i = 0; i < 17; ++i) hulls.push_back(world.Make("Hull_" + std::to_string(i)));
    // The call both asks and records: false means the hull was new and is now remembered, true
    // means it was known already.
    EXPECT_FALSE(volume->Check_DetectedObjects(*hulls[0]));
    EXPECT_TRUE(volume->Check_DetectedObjects(*hulls[0]));
    for (int i = 1; i < 16; ++i) volume->Check_DetectedObjects(*hulls[static_cast<size_t>(i)]);
    // Being seen again doesn't renew a hull's place. Hulls 0 to 15 fill the sixteen slots, and
    // hull 16 pushes out hull 0 although it was checked a moment before.
    EXPECT_TRUE(volume->Check_DetectedObjects(*hulls[0])) << "still among the last sixteen";
    volume->Check_DetectedObjects(*hulls[16]);
    EXPECT_FALSE(volume->Check_DetectedObjects(*hulls[0])) << "forgotten after sixteen others";
}

TEST_F(Events, an_any_volume_filters_tanks_by_side) {
    struct Case { int setting; int relationship; bool fires; };
    // Setting 1 takes tanks of side 1, setting 2 those of side 0, and setting 3 is tried with side
    // 2, which both of the others would turn away.
    const Case cases[] = {{1, 1, true}, {1, 0, false}, {1, 2, false}, {2, 0, true}, {2, 1, false}, {3, 2, true}};
    float x = 0;
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " side " << c.relationship);
        Respawn_Controller_CS* tank = makeTank("Tank", {x += 30, 0, 0}, 0, false, c.relationship);
        platform::Text* on = newLine("Line");
        Event_Controller_CS* e = makeMessage("Any", 0, "fired", on);
        e->Trigger_Type = Event_Controller_CS::Volume;
        e->Trigger_Setting_Type = c.setting;
        frames(1);
        auto* trigger = dynamic_cast<Varnak::Ostrak::Event_Trigger_03_00_TriggerCollider_Base_CS*>(e->Trigger_Script.get());
        ASSERT_NE(trigger, nullptr);
        // Called directly, with no volume or moving hull, so the filter is tested apart from the
        // physics. The trigger script exists only after the frame above.
        trigger->Detect_Collider(tank->transform());
        EXPECT_EQ(received(on) == "fired", c.fires);
    }
}

TEST_F(Events, an_or_volume_without_a_target_slot_destroys_the_tank_that_entered) {
    Trigger_Collider_CS* volume = makeVolume("Minefield", {0, 0, 0}, {10, 4, 10});
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, -30}, 0);
    Respawn_Controller_CS* other = makeTank("Other", {30, 0, -30}, 0);
    Event_Controller_CS* e = makeEvent("Mine", Event_Controller_CS::Volume, Event_Controller_CS::Destroy_Tank);
    e->Operator_Type = 1;
    // The targets are left empty on purpose: the trigger adds the tank that entered. Other stands
    // 30 units to the side, outside a box that reaches 5 units from its centre, so it stays
    // untouched.
    e->Trigger_Tanks = {&tank->transform(), &other->transform()};
    e->Trigger_Collider_Scripts = {volume};
    frames(2);
    hullOf(*tank).GetComponent<platform::Rigidbody>()->setVelocity({0, 0, 20});
    seconds(1.7f);
    EXPECT_TRUE(isWreck(*tank));
    EXPECT_FALSE(isWreck(*other));
    ASSERT_EQ(e->Target_Tanks.size(), 1u);
    EXPECT_TRUE(e->Trigger_Script) << "it waits for the other listed tank";
}

TEST_F(Events, a_finishing_volume_trigger_may_wake_and_remove_events_on_the_same_volume_during_the_contact) {
    Trigger_Collider_CS* volume = makeVolume("Gate", {0, 0, 0}, {10, 4, 10});
    Respawn_Controller_CS* first = makeTank("First", {0, 0, -30}, 0, false, 1);
    Respawn_Controller_CS* second = makeTank("Second", {30, 0, -30}, 0, false, 1);
    Event_Controller_CS* dormant = makeMessage("Second_In", 0, "second in");
    dormant->Trigger_Type = Event_Controller_CS::Volume;
    dormant->Trigger_Tanks = {&second->transform()};
    dormant->Trigger_Collider_Scripts = {volume};
    // While disabled it has no trigger and isn't listening on the volume. It joins the volume's
    // list when the opener wakes it, in the middle of a contact.
    dormant->setEnabled(false);
    Event_Controller_CS* opener = makeMessage("First_In", 0, "first in");
    opener->Trigger_Type = Event_Controller_CS::Volume;
    opener->Trigger_Setting_Type = 1;
    opener->Trigger_Collider_Scripts = {volume};
    opener->Disabled_Events = {dormant};
    // Listening after the opener: removed by it in the middle of the same contact.
    Event_Controller_CS* rival = makeMessage("Rival", 0, "rival", newLine("Rival_Line"));
    rival->Trigger_Type = Event_Controller_CS::Volume;
    // Setting 3 would accept First as well, so the opener has to remove this event before its turn
    // in the same contact comes.
    rival->Trigger_Setting_Type = 3;
    rival->Trigger_Collider_Scripts = {volume};
    Ref<platform::GameObject> rivalObject(&rival->gameObject());
    opener->Useless_Events = {rival};
    frames(2);
    hullOf(*first).GetComponent<platform::Rigidbody>()->setVelocity({0, 0, 20});
    // The opener finishes inside the volume's contact callback, so the list of listeners both
    // gains and loses entries while it is being walked.
    seconds(1.7f);
    EXPECT_EQ(received(), "first in");
    EXPECT_FALSE(rivalObject);
    // Shows that the woken event built its trigger. Without this check, a dormant event that never
    // started would show up only as a missing message at the end.
    ASSERT_TRUE(dormant->Trigger_Script);
    // Second was parked at x = 30, clear of the box, and is now put on the same approach that
    // First took.
    hullOf(*second).transform().setPosition({0, 0, -30});
    hullOf(*second).GetComponent<platform::Rigidbody>()->setVelocity({0, 0, 20});
    seconds(1.7f);
    EXPECT_EQ(received(), "second in");
    // All three listeners are done by now: two fired and one was removed. An entry left behind
    // would point at a destroyed script on the next contact.
    EXPECT_EQ(volume->triggerScriptsList.size(), 0u) << "finished and removed listeners are dropped";
}
