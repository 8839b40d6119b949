// The mission loop in the game's own scenes: level files, building the stored level, kills, coins,
// the panels' buttons, pause, the tutorial hints and free mode's dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/CoinsManager.h"
#include "game/Dailogs_Handler.h"
#include "game/DorChosenTank.h"
#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "game/DorPlayerSelection.h"
#include "game/Mission_Hints.h"
#include "game/Mission_Level.h"
#include "game/Progress_Keys.h"
#include "game/Timer.h"
#include "game/autoAimEnable.h"
#include "game/sifi_Handler.h"
#include "game/soundController.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/Game_Controller_CS.h"
#include "kit/cameras/RC_Camera_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/audio/audio.h"
#include "platform/core/clone.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui_animation.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using shell_test::ShellWorld;
using shell_test::Store;
using shell_test::Stored;

namespace {

// Used as damage, so that one hit destroys a tank whatever its hit points are.
constexpr float kInf = std::numeric_limits<float>::infinity();

/// A mission scene built from the stored level, as the game opens it.
void openMission(ShellWorld& world, int level) {
    // The level is built from this key while the scene loads, so the store must come before
    // LoadNow. A failed ASSERT in this helper leaves the helper only, and the calling test runs
    // on.
    Store(Progress_Keys::unlocked, level);
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorGamePlay"));
    world.Frames(2);
    ASSERT_NE(DorObjectiveHandler::instance.get(), nullptr);
}

// Reads the instance afresh on each call, so it stays right after a restart has replaced the
// handler. A handler must exist, which openMission() and openBare() check.
DorObjectiveHandler& handler() { return *DorObjectiveHandler::instance; }

// Gives null both for a path that finds nothing and for an object without the component, so tests
// assert the result before they use it.
Event_Controller_CS* event(ShellWorld& world, const char* path) {
    platform::GameObject* go = world.Find(path);
    return go ? go->GetComponent<Event_Controller_CS>() : nullptr;
}

/// Destroys the tank below a spawn event (or the tank itself) through its damage centre.
void destroy(ShellWorld& world, const char* path) {
    platform::GameObject* go = world.Find(path);
    ASSERT_NE(go, nullptr) << path;
    // The search goes down through the children, so the path may name the tank or the spawn event
    // above it.
    auto* center = go->GetComponentInChildren<Damage_Control_Center_CS>();
    ASSERT_NE(center, nullptr) << path;
    center->Receive_Damage(kInf, Damage_Control_Center_CS::Hull, 0);
}

/// A bare handler with hint objects and no roster (so it builds no level), for the rules alone.
const char* kBareHandler = R"({"name": "bare", "objects": [
    {"name": "G0", "components": [{"type": "UiAnimation"}]}, {"name": "G1", "active": false, "components": [{"type": "UiAnimation"}]},
    {"name": "G2"}, {"name": "G3"}, {"name": "G4"}, {"name": "G5", "active": false},
    {"name": "Swipe", "active": false}, {"name": "Auto_Panel", "active": false},
    {"name": "Mission", "components": [{"type": "DorObjectiveHandler", "swipe": {"ref": "Swipe"}, "AutoAimDetectedPanel": {"ref": "Auto_Panel"},
        "ControlsArray": [{"ref": "G0"}, {"ref": "G1"}, {"ref": "G2"}, {"ref": "G3"}, {"ref": "G4"}, {"ref": "G5"}]}]}]})";

void openBare(ShellWorld& world) {
    // The handler is added to the world's scene straight from text, with no scene change, so a
    // later change of the active scene's name can only come from the code under test.
    ASSERT_TRUE(platform::LoadSceneText(kBareHandler, "bare", world.scene()));
    world.Frame();
    ASSERT_NE(DorObjectiveHandler::instance.get(), nullptr);
}

}  // namespace

// ---- level files ----

TEST(MissionLevel, a_faulty_level_file_is_refused_with_the_place_of_the_fault) {
    // pointer is the place inside the file that the first error must name, and fragment is a part
    // of its message.
    struct Case { const char* text; const char* pointer; const char* fragment; };
    const Case cases[] = {
        {R"({"objects": []})", "/level", "expected the level record"},
        {R"({"level": {}, "objects": [], "extra": 1})", "/extra", "unknown key"},
        {R"({"level": {"objectve": "typo"}, "objects": []})", "/level/objectve", "unknown key"},
        {R"({"level": {"objectives": [{"type": "Destroy"}]}, "objects": []})", "/level/objectives/0/type", "unknown objective 'Destroy'"},
        {R"({"level": {"objectives": [{"type": "Kill"}]}, "objects": []})", "/level/kills", "needs \"kills\" above 0"},
        {R"({"level": {"kills": -2}, "objects": []})", "/level/kills", "whole number"},
        {R"({"level": {"reward": 1.5}, "objects": []})", "/level/reward", "whole number"},
        {R"({"level": {"timer": "long"}, "objects": []})", "/level/timer", "seconds"},
        {R"({"level": {"player": {"position": [0, "up", 0]}}, "objects": []})", "/level/player/position", "3 finite numbers"},
        {R"({"level": {"player": {"position": [0, 1e30, 0]}}, "objects": []})", "/level/player/position", "3 finite numbers"},
        {R"({"level": {"fail_event": "Lost"}, "objects": [{"name": "Won"}]})", "/level/fail_event", "no object of the level at 'Lost'"},
        {R"({"level": {"enemies": ["E1", 7]}, "objects": [{"name": "E1"}]})", "/level/enemies/1", "object path"},
        {R"({"level": {}, "objects": {}})", "/objects", "array of objects"},
        {R"({"level": {}, "objects": [)", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Mission_Level level;
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(Mission_Level::Parse(c.text, "levels/bad.json", level, errors));
        // Stops the test before errors[0] is read from an empty list.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "levels/bad.json");
        // The last case, text cut off in the middle, has an empty fragment: it must be refused
        // under the right file name, but the place and the wording are left open.
        if (*c.fragment) {
            EXPECT_EQ(errors[0].path, c.pointer);
            EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].text();
        }
    }
}

TEST(MissionLevel, every_level_file_of_the_game_reads_and_names_objects_it_has) {
    // Counted because a folder without level files would otherwise pass without a single check.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(platform::AssetsDir() + "/levels")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        Mission_Level level;
        std::vector<platform::LoadError> errors;
        EXPECT_TRUE(Mission_Level::Read(entry.path().string(), level, errors)) << (errors.empty() ? "" : errors[0].text());
        // Read() accepts a level without a statement, so this is a rule for the game's own files
        // and is checked here.
        EXPECT_FALSE(level.MissionStatement.empty()) << "the player is told what to do";
    }
    EXPECT_GE(files, 3);
}

// ---- building the level ----

TEST(ObjectiveHandler, the_stored_level_is_built_around_the_chosen_tank_with_its_events_watching_it) {
    ShellWorld world;
    // The second tank is chosen, so a build that ignored the key and took the first one would be
    // noticed.
    Store(Progress_Keys::Player, 1);
    openMission(world, 0);
    EXPECT_EQ(handler().currentLevel, 0);
    EXPECT_NE(world.Find("Countryside"), nullptr) << "the level's environment";
    platform::GameObject* tank = handler().obj.get();
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->name(), "Warden") << "the tank chosen in the garage";
    EXPECT_TRUE(tank->activeInHierarchy());
    EXPECT_EQ(tank->transform().parent(), nullptr) << "the player's tank is a root of its own";
    // The physics has already run for two frames, so the tank may have settled a little; less than
    // one unit from the level's start position is close enough.
    EXPECT_LT(platform::Vector3::Distance(tank->transform().position(), handler().level.playerPosition), 1.0f);

    Event_Controller_CS* lost = event(world, "Lost");
    ASSERT_NE(lost, nullptr);
    ASSERT_FALSE(lost->Trigger_Tanks.empty());
    // The level file cannot name the chosen tank, so the built level must put the player's
    // transform into the event that watches for the loss.
    EXPECT_EQ(lost->Trigger_Tanks[0].get(), &tank->transform());
    EXPECT_EQ(lost->CompletePanel.get(), world.Find("Dialogs/Failed"));
    EXPECT_EQ(event(world, "Won")->CompletePanel.get(), world.Find("Dialogs/Complete"));
    EXPECT_EQ(event(world, "Briefing")->Event_Text.get(), world.Find("HUD/Message")->GetComponent<platform::Text>());
    // The level number is shown counted from one: stored level 0 reads "Level 1".
    EXPECT_EQ(world.TextAt("Battle_UI/Level"), "Level 1: First contact");
    EXPECT_EQ(world.TextAt("Battle_UI/Kills"), "Enemies left: 2");
}

// One value above the range and one below it. The log capture starts before the mission opens,
// because the error is written during the build.
TEST(ObjectiveHandler, a_stored_level_outside_0_to_9_plays_level_0_with_one_error) {
    for (int stored : {12, -3}) {
        ShellWorld world;
        platform::LogCapture log;
        openMission(world, stored);
        EXPECT_EQ(handler().currentLevel, 0) << stored;
        EXPECT_EQ(handler().level.title, "First contact");
        EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "\"unlocked\" holds " + std::to_string(stored)));
        EXPECT_EQ(Stored(Progress_Keys::unlocked), stored) << "the store is not rewritten behind the player's back";
    }
}

// Level 5 has an event that fires when a watched tank enters an area. It must watch the player's
// tank, which exists only once the level has been built.
TEST(ObjectiveHandler, the_area_event_of_a_level_watches_the_player_and_grouped_spawn_events_stand_alone) {
    ShellWorld world;
    openMission(world, 5);
    platform::Transform* player = &handler().obj->transform();
    ASSERT_TRUE(handler().TriggerEnterEvent);
    auto* area = handler().TriggerEnterEvent->GetComponent<Event_Controller_CS>();
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->Trigger_Tanks.empty());
    EXPECT_EQ(area->Trigger_Tanks[0].get(), player);
    for (const auto& enemy : handler().CurrentEnemy) {
        ASSERT_TRUE(enemy);
        EXPECT_EQ(enemy->transform().parent(), nullptr) << enemy->name() << ": one tank's death must not mark its group";
        // An enemy without a spawn event of its own has no Follow_Target to check and is passed
        // over.
        if (auto* spawn = enemy->GetComponent<Event_Controller_CS>()) {
            EXPECT_NE(spawn->Follow_Target.get(), player) << "this level does not send its enemies after the player";
        }
    }
}

// ---- next, restart, home ----

TEST(ObjectiveHandler, next_pays_once_and_opens_one_more_level_only_from_the_stored_one_up_to_9) {
    struct Case { int stored; int played; int unlockedAfter; };
    // Playing the stored level opens the next one, so 0 becomes 1 and 8 becomes 9. At 9 there is
    // nothing further to open. Playing level 1 again with 3 stored leaves the 3, so a replay
    // neither opens a level nor takes one away.
    const Case cases[] = {{0, 0, 1}, {8, 8, 9}, {9, 9, 9}, {3, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", played " + std::to_string(c.played));
        ShellWorld world;
        openBare(world);
        Store(Progress_Keys::EarnCoins, 500);
        Store(Progress_Keys::unlocked, c.stored);
        handler().currentLevel = c.played;
        // Next is pressed while a panel holds the game still, so the test starts from stopped time
        // as well.
        platform::Time::setTimeScale(0);
        handler().NextBtnPressed();
        // The second press comes before any frame, while the scene change is still waiting. The
        // balance must be 500 + 1000 = 1500 and not 2500, and the level must move by one at most.
        handler().NextBtnPressed();
        EXPECT_EQ(Stored(Progress_Keys::unlocked), c.unlockedAfter);
        EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 1500) << "a second press before the load pays nothing";
        EXPECT_EQ(platform::Time::timeScale(), 1.0f) << "the next level does not start frozen";
        world.Frame();
        EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorGamePlay");
    }
}

// The balance starts 10 below the largest int, so adding the 1000 coins in plain int arithmetic
// would overflow. The sum must stop at the largest value instead.
TEST(ObjectiveHandler, next_near_the_coin_ceiling_saturates) {
    ShellWorld world;
    openBare(world);
    Store(Progress_Keys::EarnCoins, std::numeric_limits<int>::max() - 10);
    handler().NextBtnPressed();
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), std::numeric_limits<int>::max());
}

// The balance is set after the mission has opened, so the 700 at the end shows that neither the
// restart nor the second build writes it.
TEST(ObjectiveHandler, restart_rebuilds_the_same_level_and_keeps_unlocked_and_the_balance) {
    ShellWorld world;
    openMission(world, 2);
    Store(Progress_Keys::EarnCoins, 700);
    // Counting loads proves that the scene was really opened again, once; the level number alone
    // would look the same if nothing had happened.
    const long loads = world.engine.sceneLoads();
    ASSERT_TRUE(world.Press("Battle_UI/Pause"));
    ASSERT_TRUE(world.Press("Dialogs/Paused/Card/Restart"));
    world.Frames(2);
    EXPECT_EQ(world.engine.sceneLoads(), loads + 1);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(Stored(Progress_Keys::unlocked), 2);
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 700);
    EXPECT_EQ(handler().currentLevel, 2);
    EXPECT_FALSE(world.Shown("Dialogs/Paused"));
}

// Time is stopped when Home is pressed, and the scale is global, so it has to be put back or the
// menu would open frozen.
TEST(ObjectiveHandler, home_from_the_pause_panel_opens_the_menu_at_full_speed) {
    ShellWorld world;
    openMission(world, 0);
    ASSERT_TRUE(world.Press("Battle_UI/Pause"));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    ASSERT_TRUE(world.Press("Dialogs/Paused/Card/Home"));
    world.Frame();
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu");
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

// ---- kills and coins ----

TEST(ObjectiveHandler, each_destroyed_enemy_counts_once_and_kills_past_the_objective_are_ignored) {
    ShellWorld world;
    openMission(world, 0);
    // The second call finds the damage centre still present on the wreck, since the helper asserts
    // that it exists. Enemies goes from 2 to 1, and the extra hit must not take it to 0.
    destroy(world, "Enemy_1");
    destroy(world, "Enemy_1");  // hits on the wreck destroy nothing more
    world.Frame();
    EXPECT_EQ(handler().Enemies, 1);
    EXPECT_EQ(Stored(Progress_Keys::GlobalKill), 1);
    EXPECT_EQ(Stored(Progress_Keys::currentlevelobjkill), 1);
    EXPECT_EQ(world.TextAt("Battle_UI/Kills"), "Enemies left: 1");
    EXPECT_EQ(handler().Progress, 0);

    // The last kill moves Progress past the kill objective, and the level's own event then opens
    // the panel. That takes one more frame than the count does.
    destroy(world, "Enemy_2");
    world.Frames(2);
    EXPECT_EQ(handler().Progress, 1) << "the kill objective is done";
    EXPECT_EQ(Stored(Progress_Keys::GlobalKill), 2);
    EXPECT_TRUE(world.Shown("Dialogs/Complete")) << "the level's destruction event shows the complete panel";
    EXPECT_EQ(world.TextAt("Dialogs/Complete/Card/Reward"), "+1000 coins");

    // Called directly, as if a further tank had died: Progress is already past the last objective,
    // so the kill total stays at 2.
    handler().EnemyKilled();
    EXPECT_EQ(Stored(Progress_Keys::GlobalKill), 2) << "no objective left to count toward";
}

TEST(ObjectiveHandler, a_kill_during_an_objective_that_is_not_a_kill_changes_nothing) {
    ShellWorld world;
    openBare(world);
    // Progress starts at 0, so Secure is the current objective and Kill is still to come. A kill
    // now must not count ahead toward the later one: Enemies stays 3 and only the log line
    // appears.
    handler().level.All = {Objective{ObjectiveTypes::Secure}, Objective{ObjectiveTypes::Kill}};
    handler().Enemies = 3;
    platform::LogCapture log;
    handler().EnemyKilled();
    EXPECT_EQ(handler().Enemies, 3);
    EXPECT_EQ(Stored(Progress_Keys::GlobalKill), 0);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "kill"));
}

TEST(ObjectiveHandler, losing_the_players_tank_shows_the_failed_panel_and_restart_plays_the_level_again) {
    ShellWorld world;
    openMission(world, 1);
    // The player's tank is a root of its own, so its bare name is its whole path.
    destroy(world, handler().obj->name().c_str());
    world.Frames(2);
    EXPECT_TRUE(world.Shown("Dialogs/Failed"));
    EXPECT_FALSE(world.Shown("Dialogs/Complete"));
    ASSERT_TRUE(world.Press("Dialogs/Failed/Card/Restart"));
    world.Frames(2);
    EXPECT_FALSE(world.Shown("Dialogs/Failed"));
    EXPECT_EQ(handler().currentLevel, 1);
    // Checks the tank of the new handler, since handler() reads the instance again after the
    // restart. The tag tells a fresh tank from a destroyed one.
    EXPECT_TRUE(handler().obj && !handler().obj->CompareTag("Finish")) << "a fresh tank";
}

/// Level 0 with 1000 coins, Enemy_1 destroyed; the coin its wreck left moved onto the hull of `tank`.
void dropCoinOnto(ShellWorld& world, platform::GameObject& tank) {
    Store(Progress_Keys::EarnCoins, 1000);
    destroy(world, "Enemy_1");
    world.Frame();
    auto coins = world.scene().FindObjectsOfType<CoinsManager>();
    ASSERT_EQ(coins.size(), 1u) << "the wreck left one coin";
    // The coin goes to the rigidbody's position and not to the root's, because the body may have
    // moved away from the object that holds it. The frames after this let the physics report the
    // contact.
    coins[0]->transform().setPosition(tank.GetComponentInChildren<platform::Rigidbody>()->transform().position());
    world.Frames(3);
}

// The tank has several colliders, and each one can report an entry for the same coin. The balance
// must go from 1000 to 1100 once, not up by 100 for each collider.
TEST(CoinsManager, a_coin_pays_the_player_once_and_the_notice_shows_for_three_seconds) {
    ShellWorld world;
    openMission(world, 0);
    dropCoinOnto(world, *handler().obj);
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 1100) << "every collider of the tank entered, one payment";
    EXPECT_TRUE(world.scene().FindObjectsOfType<CoinsManager>().empty());
    EXPECT_TRUE(world.Shown("Battle_UI/Coin_Notice"));
    // The notice counts its three seconds in game time; 200 frames run past its end.
    world.Frames(200);
    EXPECT_FALSE(world.Shown("Battle_UI/Coin_Notice"));
}

// Uses Enemy_2 because the helper destroys Enemy_1 to get the coin. The contact is the same as in
// the test above, so the unchanged 1000 comes from whose tank it is.
TEST(CoinsManager, a_coin_ignores_tanks_that_are_not_the_players) {
    ShellWorld world;
    openMission(world, 0);
    dropCoinOnto(world, *world.Find("Enemy_2"));
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 1000);
}

// ---- pause ----

TEST(ObjectiveHandler, pause_stops_time_and_sounds_and_resume_brings_both_back) {
    ShellWorld world;
    openMission(world, 0);
    world.Frames(30);
    std::vector<platform::AudioSource*> playing;
    // Collects what is heard before the pause, leaving out sources under a persistent root such as
    // the music, which the pause does not stop. The same pointers are checked after the pause and
    // after the resume.
    for (platform::AudioSource* s : world.scene().FindObjectsOfType<platform::AudioSource>())
        if (s->isPlaying() && !s->transform().root().gameObject().persistent()) playing.push_back(s);
    // With an empty list both loops below would pass without checking a sound.
    ASSERT_FALSE(playing.empty()) << "the tanks' engines are running";

    ASSERT_TRUE(world.Press("Battle_UI/Pause"));
    world.Frame();
    EXPECT_TRUE(world.Shown("Dialogs/Paused"));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(world.scene().FindObjectOfType<Game_Controller_CS>()->isPaused) << "the tanks heard \"Pause\"";
    // Stopping time does not silence audio by itself, so the sources have to be paused separately
    // and started again on resume.
    for (platform::AudioSource* s : playing) EXPECT_FALSE(s->isPlaying()) << s->gameObject().name();
    EXPECT_TRUE(soundController::instance && soundController::instance->Music->isPlaying()) << "the music plays on";

    ASSERT_TRUE(world.Press("Dialogs/Paused/Card/Resume"));
    world.Frame();
    EXPECT_FALSE(world.Shown("Dialogs/Paused"));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    for (platform::AudioSource* s : playing) EXPECT_TRUE(s->isPlaying()) << s->gameObject().name();
}

TEST(ObjectiveHandler, a_pads_start_toggles_the_pause_panel_and_p_resumes_behind_it) {
    ShellWorld world;
    openMission(world, 0);
    auto& input = platform::InputState::Get();
    // The pad has to be known to the input state before its button events mean anything.
    input.PadConnected(0);
    input.PadButtonEvent(0, platform::PadButton::Start, true);
    world.Frame();
    // The release gets a frame of its own, so the second press is seen as a new one and not as the
    // first still held.
    input.PadButtonEvent(0, platform::PadButton::Start, false);
    world.Frame();
    EXPECT_TRUE(world.Shown("Dialogs/Paused"));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    input.PadButtonEvent(0, platform::PadButton::Start, true);
    world.Frame();
    input.PadButtonEvent(0, platform::PadButton::Start, false);
    world.Frame();
    EXPECT_FALSE(world.Shown("Dialogs/Paused"));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);

    // The button opens the panel, but the key only restarts time. The panel must notice that and
    // close, or it would stay up over a running game.
    ASSERT_TRUE(world.Press("Battle_UI/Pause"));
    input.KeyDown(platform::KeyCode::P);
    world.Frame();
    input.KeyUp(platform::KeyCode::P);
    world.Frame();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f) << "P keeps its meaning";
    EXPECT_FALSE(world.Shown("Dialogs/Paused"));
}

// One key has three meanings, depending on what is on top: it closes the settings, then the pause
// panel, and asks to quit when neither is up. quitRequested() is checked after the first two
// presses, so a press that acts on two layers at once is noticed.
TEST(ObjectiveHandler, escape_backs_out_of_the_settings_then_the_pause_panel_and_quits_only_from_the_battle) {
    ShellWorld world;
    openMission(world, 0);
    auto& input = platform::InputState::Get();
    // Gives the press and the release a frame each, so repeated taps of one key stay separate
    // presses.
    auto tap = [&](platform::KeyCode key) {
        input.KeyDown(key);
        world.Frame();
        input.KeyUp(key);
        world.Frame();
    };
    auto escape = [&] { tap(platform::KeyCode::Escape); };
    ASSERT_TRUE(world.Press("Battle_UI/Pause"));
    world.Frame();
    EXPECT_FALSE(world.Shown("HUD/Paused/Overlay")) << "the pause panel says it; the HUD's caption stays hidden";
    ASSERT_TRUE(world.Press("Dialogs/Paused/Card/Settings_Slot/Settings"));
    world.Frame();
    ASSERT_TRUE(world.Shown("Settings_UI/Settings"));

    escape();
    EXPECT_FALSE(world.Shown("Settings_UI/Settings"));
    EXPECT_TRUE(world.Shown("Dialogs/Paused")) << "one screen back at a time";
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_FALSE(world.engine.quitRequested());

    escape();
    EXPECT_FALSE(world.Shown("Dialogs/Paused"));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(world.engine.quitRequested());

    // The key pauses without the pause panel, so the HUD's caption is the one sign of it. The
    // second tap resumes, which leaves a running battle for the last Escape.
    tap(platform::KeyCode::P);
    EXPECT_TRUE(world.Shown("HUD/Paused/Overlay")) << "paused by the key alone, the HUD says so";
    tap(platform::KeyCode::P);

    escape();
    EXPECT_TRUE(world.engine.quitRequested()) << "with no menu up, Escape still leaves the game";
}

TEST(ObjectiveHandler, the_remote_camera_takes_its_posts_from_the_maps_of_both_environments) {
    // The two levels use different environments, so the posts have to come from the map that was
    // loaded and cannot be a fixed list.
    for (int level : {0, 3}) {  // countryside, desert
        SCOPED_TRACE("level " + std::to_string(level));
        ShellWorld world;
        openMission(world, level);
        auto* remote = world.scene().FindObjectOfType<RC_Camera_CS>();
        ASSERT_NE(remote, nullptr);
        ASSERT_TRUE(remote->Position_Pack) << "the posts of the level's map";
        ASSERT_GE(remote->cameraPositions.size(), 4u);

        ASSERT_TRUE(world.Press("Battle_UI/Remote_Camera"));
        world.Frames(3);
        platform::GameObject* camera = world.Find("RC_Camera");
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(camera->GetComponent<platform::Camera>()->enabled()) << "the remote view is on";
        const platform::Vector3 at = camera->transform().position();
        float nearest = std::numeric_limits<float>::infinity();
        // The camera may choose any of the posts, so the smallest distance is tested: it is near 0
        // when the camera stands on one of them.
        for (const auto& post : remote->cameraPositions) nearest = std::min(nearest, (post->position() - at).magnitude());
        EXPECT_LT(nearest, 0.01f) << "it stands on a post";
        platform::RaycastHit ground;
        // A ray straight down from the camera has to meet something within 200 units, and more
        // than 5 units away. A post inside a hill or just above a roof would fail one of the two
        // checks.
        ASSERT_TRUE(platform::Physics::Raycast(at, {0, -1, 0}, ground, 200.0f)) << "open ground below the post";
        EXPECT_GT(ground.distance, 5.0f) << "the post stands well above the ground";

        ASSERT_TRUE(world.Press("Battle_UI/Remote_Camera"));
        world.Frames(2);
        EXPECT_FALSE(camera->GetComponent<platform::Camera>()->enabled()) << "and the button switches it off again";
    }
}

// ---- outcome ----

TEST(ObjectiveHandler, once_one_outcome_panel_shows_the_other_stays_hidden) {
    ShellWorld world;
    openMission(world, 0);
    world.Find("Dialogs/Complete")->SetActive(true);
    // This frame lets the handler see the first panel before the second one is switched on, so the
    // order of the two is clear. The panel that came first wins, and the later one is hidden
    // again.
    world.Frame();
    world.Find("Dialogs/Failed")->SetActive(true);
    world.Frame();
    EXPECT_TRUE(world.Shown("Dialogs/Complete"));
    EXPECT_FALSE(world.Shown("Dialogs/Failed"));
}

// ---- tutorial hints ----

TEST(ObjectiveHandler, the_first_mission_on_a_fresh_store_shows_the_driving_hint_and_the_swipe_step_completes_it) {
    ShellWorld world;
    openMission(world, 0);
    EXPECT_TRUE(world.Shown("Battle_UI/Drive_Hint"));
    // 2 is the value that a swipe on the camera pad stores. Writing it by hand stands for the
    // swipe; the handler picks it up on its next frame and sets "tutor".
    Store(Tutorial_Keys::tutorial, 2);
    world.Frame();
    EXPECT_EQ(Stored(Tutorial_Keys::tutor), 1);
    EXPECT_FALSE(world.Shown("Battle_UI/Swipe_Hint"));

    // A second world on the first one's data folder acts as a later start of the game. The driving
    // step is then put at 1, replacing the 2 from above, so the hint must stay away.
    ShellWorld again(world.dataDir());
    Store(Tutorial_Keys::tutorial, 1);
    openMission(again, 0);
    EXPECT_FALSE(again.Shown("Battle_UI/Drive_Hint")) << "the driving step was done before";
}

TEST(ObjectiveHandler, the_fire_pulse_runs_only_on_the_first_level_before_anyone_fired) {
    struct Case { int level; int firsttime; bool pulse; };
    // The pulse needs both conditions: level 0 and "firsttime" still 0. Each of the other two rows
    // breaks one of them.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", firsttime " + std::to_string(c.firsttime));
        ShellWorld world;
        // The driving and swipe steps are marked as done, so their hints do not hold back the
        // controls that this test looks at.
        Store(Tutorial_Keys::tutorial, 1);
        Store(Tutorial_Keys::tutor, 1);
        Store(Tutorial_Keys::firsttime, c.firsttime);
        openMission(world, c.level);
        // Opening the mission must not mark the shot as fired; the key changes when the player
        // fires.
        EXPECT_EQ(Stored(Tutorial_Keys::firsttime), c.firsttime);
        EXPECT_EQ(world.Find("Controls/Scheme_0/Fire")->GetComponent<platform::UiAnimation>()->enabled(), c.pulse);
        if (!c.pulse) {
            EXPECT_TRUE(world.Shown("Controls/Scheme_0/Lock_Right")) << "the camera controls show from the start";
        }
    }
}

// The store is fresh and the level is 0, so the tutorial begins at its first step. What the player
// needs for that step stays visible, and the groups in ControlsArray wait for theirs.
TEST(ObjectiveHandler, a_fresh_first_mission_hides_the_control_groups_until_their_step) {
    ShellWorld world;
    openMission(world, 0);
    for (const auto& group : handler().ControlsArray) EXPECT_FALSE(group->activeSelf()) << group->name();
    EXPECT_TRUE(world.Shown("Controls/Scheme_0/Drive_Stick")) << "driving is the first step";
}

TEST(ObjectiveHandler, the_first_level_objective_buttons_act_once_ever) {
    ShellWorld world;
    openBare(world);
    handler().ObjectiveFirstLevelBtnpressed();
    EXPECT_TRUE(world.Shown("G1"));
    EXPECT_EQ(Stored(Progress_Keys::Ist), 1);
    // The panel opens after a delay of half a second; 40 frames are enough to get past it.
    world.Frames(40);
    EXPECT_TRUE(world.Shown("Auto_Panel")) << "half a second later";
    // Both are hidden by hand, so if the second press acted again it would show them again. The
    // frames after that press give a delayed panel the time to appear.
    world.Find("G1")->SetActive(false);
    world.Find("Auto_Panel")->SetActive(false);
    handler().ObjectiveFirstLevelBtnpressed();
    world.Frames(40);
    EXPECT_FALSE(world.Shown("G1"));
    EXPECT_FALSE(world.Shown("Auto_Panel"));

    // The second button keeps its own key, so using up the first one does not use up this one.
    handler().ObjectiveFirstLevelBtnpressed1();
    EXPECT_EQ(Stored(Progress_Keys::Istok), 1);
}

TEST(MissionTriggers, the_swipe_trigger_and_the_auto_aim_animation_show_once_per_key) {
    ShellWorld world;
    openBare(world);
    // The objects join the bare scene, whose handler holds the panels that the triggers show. Two
    // triggers are needed because each one is gone after its first entry. The hint starts inactive
    // with its animation off, so switching it on is what runs the code under test.
    const char* extra = R"({"name": "extra", "objects": [
        {"name": "Trigger", "components": [{"type": "sifi_Handler"}]},
        {"name": "Trigger2", "components": [{"type": "sifi_Handler"}]},
        {"name": "Hint", "active": false, "components": [{"type": "UiAnimation", "enabled": false}, {"type": "autoAimEnable"}]}]})";
    ASSERT_TRUE(platform::LoadSceneText(extra, "extra", world.scene()));
    platform::GameObject* probe = world.scene().CreateGameObject("Probe");
    auto* collider = probe->AddComponent<platform::SphereCollider>();

    // The entry is reported by a direct call, so no physics step or overlap is needed. The trigger
    // object goes away in the frame that follows.
    world.Find("Trigger")->GetComponent<sifi_Handler>()->OnTriggerEnter(*collider);
    world.Frame();
    EXPECT_TRUE(world.Shown("G5"));
    EXPECT_TRUE(world.Shown("Swipe"));
    EXPECT_EQ(Stored(Progress_Keys::second), 1);
    EXPECT_EQ(world.Find("Trigger"), nullptr) << "the trigger goes on entry";
    world.Find("G5")->SetActive(false);
    // The key is already 1, so this trigger must leave the panel hidden, yet it still removes
    // itself.
    world.Find("Trigger2")->GetComponent<sifi_Handler>()->OnTriggerEnter(*collider);
    world.Frame();
    EXPECT_FALSE(world.Shown("G5")) << "shown once ever";
    EXPECT_EQ(world.Find("Trigger2"), nullptr);

    platform::GameObject* hint = world.Find("Hint");
    // The animation is switched on by the activation itself, so no frame is needed before the
    // check.
    hint->SetActive(true);
    EXPECT_TRUE(hint->GetComponent<platform::UiAnimation>()->enabled());
    EXPECT_EQ(Stored(Progress_Keys::for_), 1);
    hint->SetActive(false);
    // Puts the hint back to its first state. The second activation then finds the key set and must
    // leave the animation off.
    hint->GetComponent<platform::UiAnimation>()->setEnabled(false);
    hint->SetActive(true);
    EXPECT_FALSE(hint->GetComponent<platform::UiAnimation>()->enabled());
}

// ---- small parts ----

TEST(Timer, the_countdown_shows_whole_minutes_and_rounded_seconds_and_restarts_at_ten) {
    struct Case { float time; const char* shown; };
    // The seconds are rounded after the minutes are taken off: 61.6 leaves 1.6, shown as 2.
    // Rounding does not carry, so 59.6 shows "0:60". There is no leading zero, so 125 shows "2:5".
    // A time that is not a number shows as zero.
    const Case cases[] = {{61.6f, "1:2"}, {59.6f, "0:60"}, {125.0f, "2:5"}, {0.2f, "0:0"}, {NAN, "0:0"}};
    for (const Case& c : cases) EXPECT_EQ(Timer::Format(c.time), c.shown) << c.time;

    ShellWorld world;
    platform::GameObject* go = world.scene().CreateGameObject("Timer");
    auto* timer = go->AddComponent<Timer>();
    // 0.05 seconds run out within the five frames. The countdown then starts again at 10 and loses
    // at most the few frames that are left, hence the limit of 9.8.
    timer->time = 0.05f;
    platform::LogCapture log;
    world.Frames(5);
    EXPECT_GT(timer->time, 9.8f);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "time end"));
}

TEST(SoundController, the_music_outlives_scene_loads_once) {
    ShellWorld world;
    openMission(world, 0);
    // Keeps hold of the first music object, so the check after the second load can tell the same
    // object from a new one that looks alike.
    platform::Ref<soundController> music = soundController::instance;
    ASSERT_TRUE(music);
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorGamePlay"));
    world.Frames(2);
    EXPECT_EQ(soundController::instance.get(), music.get()) << "the first music object plays on";
    // The scene brings a music object of its own on each load. The newcomer has to go, or two
    // tracks would play at once.
    EXPECT_EQ(world.scene().FindObjectsOfType<soundController>().size(), 1u);
    EXPECT_TRUE(music->Music->isPlaying());
    EXPECT_NEAR(music->Music->volume, music->Base_Volume, 1e-6f);
    // A scene load does not remove the persistent root, so the test takes it away itself;
    // otherwise the music would still be there for the next test.
    platform::DestroyImmediate(&music->transform().root().gameObject());
}

TEST(PlayerSelection, back_to_the_main_menu_opens_the_menu_scene) {
    ShellWorld world;
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));
    world.Frames(2);
    DorPlayerSelection* garage = world.scene().FindObjectOfType<DorPlayerSelection>();
    ASSERT_NE(garage, nullptr);
    // Leaves the menu first, so that arriving there again is a visible change. The garage pointer
    // belongs to the scene that is replaced here and is not used after this line.
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorGamePlay"));
    world.Frames(1);
    platform::GameObject* go = world.scene().CreateGameObject("Garage");
    // The component is added to an empty object, so the button's method has to work without any of
    // the garage's own objects being linked.
    go->AddComponent<DorPlayerSelection>()->Bact_To_MainMenu();
    world.Frame();
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu");
}

// ---- free mode ----

TEST(FreeMode, the_dialogs_pause_restart_and_go_home_without_touching_the_level) {
    ShellWorld world;
    DorLevelSelectionManager::isfreemode = true;
    // The stored level is set to 3 so that the check after the restart can show that free mode
    // neither reads it as a win nor resets it.
    Store(Progress_Keys::unlocked, 3);
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorFreeMode"));
    world.Frames(2);
    Dailogs_Handler* free = Dailogs_Handler::instance.get();
    ASSERT_NE(free, nullptr);
    ASSERT_TRUE(free->obj);
    EXPECT_TRUE(free->obj->activeInHierarchy());
    Event_Controller_CS* lost = event(world, "Lost");
    ASSERT_NE(lost, nullptr);
    // As in a mission, the event that watches for the loss must be given the player's tank; at()
    // throws if the list is empty instead of reading past its end.
    EXPECT_EQ(lost->Trigger_Tanks.at(0).get(), &free->obj->transform());

    ASSERT_TRUE(world.Press("Battle_UI/Pause"));
    EXPECT_TRUE(world.Shown("Dialogs/Paused"));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    ASSERT_TRUE(world.Press("Dialogs/Paused/Card/Resume"));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);

    const long loads = world.engine.sceneLoads();
    ASSERT_TRUE(world.Press("Battle_UI/Pause"));
    ASSERT_TRUE(world.Press("Dialogs/Paused/Card/Restart"));
    world.Frames(2);
    // The restart opens free mode again and not the mission scene. It also replaces the dialogs'
    // handler, so the free pointer from above is stale and the tank is looked up through the
    // instance from here on.
    EXPECT_EQ(world.engine.sceneLoads(), loads + 1);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorFreeMode");
    EXPECT_EQ(Stored(Progress_Keys::unlocked), 3);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);

    // The player's tank destroyed: the failed panel, whose home button leads to the menu.
    destroy(world, Dailogs_Handler::instance->obj->name().c_str());
    // The panel is opened by the event that watches the tank, which needs a frame or two after the
    // hit.
    world.Frames(2);
    EXPECT_TRUE(world.Shown("Dialogs/Failed"));
    ASSERT_TRUE(world.Press("Dialogs/Failed/Card/Home"));
    world.Frame();
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu");
}
