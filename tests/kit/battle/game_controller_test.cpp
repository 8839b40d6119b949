// The battle scene's controller: physics settings at start, global keys, pause of every tank.
#include <gtest/gtest.h>

#include "../input/control_test_support.h"
#include "kit/battle/Game_Controller_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/data/loader.h"
#include "kit/input/Input_Type_Settings_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"

namespace {

using platform::KeyCode;
using Varnak::Ostrak::Game_Controller_CS;

// Counts the calls as well as keeping the last value, so a message delivered twice is told apart
// from one delivered once.
class PauseProbe : public platform::Component {
public:
    int calls = 0;
    bool last = false;
    void Pause(bool on) { ++calls; last = on; }
};
// Binds the message name to the method. As a constant at namespace scope it is registered during
// static initialisation, before a test adds the component.
const platform::Register<PauseProbe> probeType("GameControllerPauseProbe", [](platform::TypeBuilder<PauseProbe>& t) {
    t.message("Pause", &PauseProbe::Pause);
});

// Gives each test a fresh world with one controller whose settings differ from test to engine only
// through its two assigned fields.
class GameController : public ::testing::Test {
protected:
    ostrak_test::ControlWorld world;
    Game_Controller_CS* controller = nullptr;
    void SetUp() override {
        controller = world.Make("Game_Controller")->AddComponent<Game_Controller_CS>();
        // Both values are assigned before the first frame, because the controller hands them to
        // the engine when it starts.
        controller->Fixed_TimeStep = 0.025f;
        controller->Sleep_Threshold = 0.7f;
    }
    // The time scale is global: a test that ends while paused would leave the next one standing
    // still at 0.
    void TearDown() override { platform::Time::setTimeScale(1); }
    // Runs one frame with the key down and one with it up, so a second call counts as a new press.
    // Assertions after it see the state one frame after the release.
    void press(KeyCode k) {
        ostrak_test::input().KeyDown(k);
        world.Frame();
        ostrak_test::input().KeyUp(k);
        world.Frame();
    }
};

}  // namespace

TEST_F(GameController, start_sets_the_step_the_sleep_threshold_and_the_layer_rules) {
    world.Frame();
    EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), 0.025f);
    EXPECT_FLOAT_EQ(platform::Physics::sleepThreshold(), 0.7f);
    // True means that the pair is ignored, so the shells on the next line must give false in order
    // to hit.
    EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(9, 11));    // wheels never touch the hull
    EXPECT_FALSE(platform::Physics::GetIgnoreLayerCollision(12, 13));  // shells hit armour
    EXPECT_TRUE(platform::Physics::GetIgnoreLayerCollision(10, 0));    // reinforcement touches nothing
}

TEST_F(GameController, p_pauses_every_tank_and_p_again_resumes_with_the_cursor_restored) {
    auto* tank = world.Make("Tank");
    tank->AddComponent<Varnak::Ostrak::Input_Type_Settings_CS>();
    // The probe sits on a child while Input_Type_Settings_CS is on the root, so the pause has to
    // travel down the tank. The outsider has no such component.
    auto* probe = world.Make("Hull", tank)->AddComponent<PauseProbe>();
    auto* outsider = world.Make("Scenery")->AddComponent<PauseProbe>();
    world.Frame();
    // Hiding the cursor first makes the last check meaningful: a resume that simply showed the
    // cursor would fail it.
    controller->Set_Cursor_State(false);
    platform::LogCapture log;
    press(KeyCode::P);
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0);
    EXPECT_TRUE(controller->isPaused);
    EXPECT_TRUE(platform::Cursor::visible());  // shown while paused
    EXPECT_EQ(probe->calls, 1);
    EXPECT_TRUE(probe->last);
    EXPECT_EQ(outsider->calls, 0);  // only tanks hear it
    EXPECT_TRUE(log.Contains(platform::LogLevel::Line, "paused"));
    press(KeyCode::P);
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1);
    EXPECT_FALSE(probe->last);
    EXPECT_FALSE(platform::Cursor::visible());  // as it was before the pause
}

TEST_F(GameController, left_shift_toggles_the_cursor_and_escape_quits) {
    world.Frame();
    controller->Set_Cursor_State(true);
    press(KeyCode::LeftShift);
    EXPECT_FALSE(platform::Cursor::visible());
    // Hiding the cursor has to lock it too, so both states are checked after the first toggle.
    EXPECT_EQ(platform::Cursor::lockState(), platform::CursorLockMode::Locked);
    press(KeyCode::LeftShift);
    EXPECT_TRUE(platform::Cursor::visible());
    press(KeyCode::Escape);
    EXPECT_TRUE(world.engine.quitRequested());
}

TEST_F(GameController, backspace_reloads_the_running_scene_at_full_speed) {
    ASSERT_TRUE(platform::SceneManager::LoadNow(std::string(OSTRAK_SOURCE_DIR) + "/tests/data/scenes/tiny.json"));
    // The loaded scene gets its own controller to hear the key, in place of the one the fixture
    // made.
    world.scene().CreateGameObject("Game_Controller")->AddComponent<Game_Controller_CS>();
    platform::GameObject* before = world.scene().Find("Crate");
    ASSERT_NE(before, nullptr);
    // The reloaded scene has a Crate as well, so a search by name cannot prove a reload. This
    // reference turns false once the first Crate is destroyed.
    platform::Ref<platform::GameObject> old(before);
    // Starts from a stopped clock, so the scale of 1 checked below must come from the reload.
    platform::Time::setTimeScale(0);
    press(KeyCode::Backspace);
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1);
    EXPECT_FALSE(old);  // the old scene is gone
    EXPECT_NE(world.scene().Find("Crate"), nullptr);
}

// A tank that leaves the ground is destroyed through its damage centre and held where it fell;
// a shell that falls through is removed.
TEST(KillHeight, a_tank_below_it_is_destroyed_once_and_held_and_a_shell_below_it_is_removed) {
    ostrak_test::ControlWorld world;
    // With the limit at -100 the tank at -150 and the shell at -300 start below it, while the tank
    // at 0.5 is the control that must survive.
    ASSERT_TRUE(platform::LoadSceneText(R"({"objects": [
        {"name": "Game_Controller", "components": [{"type": "Game_Controller_CS", "Kill_Height": -100}]},
        {"name": "Faller", "template": "templates/tanks/light", "position": [0, -150, 0]},
        {"name": "Stander", "template": "templates/tanks/light", "position": [20, 0.5, 0]},
        {"name": "Shell", "template": "templates/shells/ap", "position": [0, -300, 0]}
    ]})", "kill_height.json", world.scene()));
    // Captures from before the first frame, so the single kill message is counted over all 150
    // frames.
    platform::LogCapture log;
    world.Frames(30);
    auto* faller = world.scene().Find("Faller")->GetComponentInChildren<Varnak::Ostrak::Damage_Control_Center_CS>();
    auto* stander = world.scene().Find("Stander")->GetComponentInChildren<Varnak::Ostrak::Damage_Control_Center_CS>();
    ASSERT_NE(faller, nullptr);
    EXPECT_TRUE(faller->isDead);
    EXPECT_FALSE(stander->isDead);
    // The root's tag is how a destroyed tank is marked; the shell, in contrast, has to be gone
    // from the scene.
    EXPECT_EQ(world.scene().Find("Faller")->tag(), "Finish");
    EXPECT_EQ(world.scene().Find("Shell"), nullptr);
    const float heldAt = world.scene().Find("Faller/MainBody")->transform().position().y;
    // A body still falling would move far more than 0.01 in 120 frames, so an unchanged height
    // means it is held.
    world.Frames(120);
    EXPECT_NEAR(world.scene().Find("Faller/MainBody")->transform().position().y, heldAt, 0.01f);
    int lines = 0;
    // Each match adds 1. The tank stays below the limit throughout, so a check that did not
    // remember the kill would log again and push the count past 1.
    for (const auto& e : log.entries()) lines += e.text.find("fell below the kill height") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
