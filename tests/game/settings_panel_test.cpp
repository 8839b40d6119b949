// The settings panel and the first-run question as a player meets them in the main menu.
#include <gtest/gtest.h>

#include "game/DorFirstRun.h"
#include "game/DorSettingsPanel.h"
#include "game/Game_Settings.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using platform::InputSource;
using platform::InputState;
using platform::KeyCode;
using shell_test::ShellWorld;
using shell_test::Stored;

namespace {

constexpr const char* kChooser = "Menu_UI/First_Run";
constexpr const char* kPanel = "Menu_UI/Settings";
// Ends in a slash, unlike the two paths above, so child names are appended to it directly.
constexpr const char* kCard = "Menu_UI/Settings/Card/";

// Interactive mode is what lets the first-run question appear; a world with the default options
// skips it.
platform::EngineOptions aPlayersRun() {
    platform::EngineOptions o;
    o.interactive = true;
    return o;
}

void openMenu(ShellWorld& world) {
    // A failed `ASSERT` returns from this helper only: the test is marked as failed, but the
    // caller carries on with its next line.
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));
    world.Frames(2);
}

// Press and release each get a frame of their own, so the game sees the key go down and finds it
// up again before the next tap.
void tapKey(ShellWorld& world, KeyCode k, InputSource source = InputSource::Device) {
    InputState::Get().KeyDown(k, source);
    world.Frame();
    InputState::Get().KeyUp(k, source);
    world.Frame();
}

}  // namespace

TEST(FirstRun, asks_once_how_you_play_and_the_answer_sets_the_scheme) {
    // Declared before the world, so it is destroyed after it.
    shell_test::Default_Settings_After restore;
    // Both worlds use this folder as their store. It is declared outside the inner block so that
    // the first run's answer is still there for the second.
    ostrak_test::TempFolder dir{"ostrak-first-run"};
    {
        ShellWorld world(dir.path(), aPlayersRun());
        openMenu(world);
        ASSERT_TRUE(world.Shown(kChooser));
        EXPECT_TRUE(world.Shown("Menu_UI/Main")) << "the menu waits under the question";
        ASSERT_TRUE(world.Press(std::string(kChooser) + "/Keyboard"));
        world.Frame();
        EXPECT_FALSE(world.Shown(kChooser));
        // The keyboard answer is stored as scheme 1, the gamepad answer as 3; -1 is the default
        // before a choice is made.
        EXPECT_EQ(Stored(Settings_Keys::Control_Scheme), 1);
        EXPECT_EQ(Stored(Settings_Keys::First_Run_Done), 1);
        openMenu(world);
        EXPECT_FALSE(world.Shown(kChooser)) << "answered in this run";
    }
    ShellWorld again(dir.path(), aPlayersRun());
    openMenu(again);
    EXPECT_FALSE(again.Shown(kChooser)) << "answered in an earlier run";
    EXPECT_EQ(Stored(Settings_Keys::Control_Scheme), 1);
}

TEST(FirstRun, is_not_asked_in_headless_or_scripted_runs) {
    shell_test::Default_Settings_After restore;
    ShellWorld world;  // the engine options of tests and tools: nobody to answer
    openMenu(world);
    EXPECT_FALSE(world.Shown(kChooser));
    EXPECT_TRUE(world.Shown("Menu_UI/Main"));
    // Skipping the question must not mark it as answered, or a later interactive run on the same
    // store would never ask.
    EXPECT_EQ(Stored(Settings_Keys::First_Run_Done), 0) << "a player's first run still asks";
}

TEST(FirstRun, a_gamepad_button_answers_gamepad_and_does_not_press_a_menu_button) {
    shell_test::Default_Settings_After restore;
    ShellWorld world({}, aPlayersRun());
    openMenu(world);
    ASSERT_TRUE(world.Shown(kChooser));
    InputState::Get().PadButtonEvent(0, platform::PadButton::A, true);  // A is also "Submit"
    world.Frame();
    InputState::Get().PadButtonEvent(0, platform::PadButton::A, false);
    // The extra frames after the release give a stray "Submit" time to reach the menu underneath,
    // which would show up in the checks below.
    world.Frames(2);
    EXPECT_FALSE(world.Shown(kChooser));
    EXPECT_EQ(Stored(Settings_Keys::Control_Scheme), 3);
    EXPECT_TRUE(world.Shown("Menu_UI/Main")) << "the press did not go on to Play";
    EXPECT_FALSE(world.Shown("Menu_UI/Garage"));
}

TEST(SettingsPanel, steps_store_and_apply_at_once_and_reset_brings_the_defaults_back) {
    shell_test::Default_Settings_After restore;
    ShellWorld world;
    openMenu(world);
    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/Settings"));
    world.Frame();
    ASSERT_TRUE(world.Shown(kPanel));
    const std::string page = std::string(kCard) + "Sound_Screen/";

    // Each press takes off 10, so two bring the default 100 down to 80. The audio channel receives
    // that as 0.8, with no frame needed in between.
    ASSERT_TRUE(world.Press(page + "Master/Less"));
    ASSERT_TRUE(world.Press(page + "Master/Less"));
    EXPECT_EQ(Stored(Settings_Keys::Master_Volume), 80);
    EXPECT_FLOAT_EQ(platform::AudioListener::channelVolume(platform::AudioChannel::Master), 0.8f);
    EXPECT_EQ(world.TextAt(page + "Master/Value/Text"), "80 %");
    // More presses than the range needs, to show that the value stays at 100 and does not wrap
    // round.
    for (int i = 0; i < 15; ++i) world.Press(page + "Music/More");
    EXPECT_EQ(Stored(Settings_Keys::Music_Volume), 100) << "held at the top of its range";

    ASSERT_TRUE(world.Press(page + "Window_Mode/Value"));
    // What is checked is the display request handed to the platform, not the state of a real
    // window.
    EXPECT_TRUE(platform::App::displayRequest().fullscreen);
    EXPECT_EQ(world.TextAt(page + "Window_Mode/Value/Text"), "Full screen");
    ASSERT_TRUE(world.Press(page + "Window_Size/More"));
    EXPECT_EQ(platform::App::displayRequest().width, 1366);
    ASSERT_TRUE(world.Press(page + "Frame_Cap/Less"));
    EXPECT_EQ(Stored(Settings_Keys::Frame_Cap), 30);
    ASSERT_TRUE(world.Press(page + "Show_Fps/Value"));
    EXPECT_TRUE(world.Shown("Menu_UI/Top_Bar/Frame_Rate")) << "the frame-rate counter shows at once";

    const std::string controls = std::string(kCard) + "Controls/";
    ASSERT_TRUE(world.Press(std::string(kCard) + "Tab_Controls"));
    // The tab's page is looked up only after a frame has passed since the press.
    world.Frame();
    ASSERT_TRUE(world.Shown(controls + "Scheme"));
    // The scheme starts at the default -1, so a single step up lands on 0.
    ASSERT_TRUE(world.Press(controls + "Scheme/More"));
    EXPECT_EQ(Stored(Settings_Keys::Control_Scheme), 0);
    EXPECT_TRUE(world.Shown(controls + "Scheme_0")) << "the picture of the chosen scheme";
    EXPECT_FALSE(world.Shown(controls + "Scheme_3"));
    ASSERT_TRUE(world.Press(controls + "Palette/Value"));
    EXPECT_EQ(Stored("HudColourBlindPalette"), 1);

    // Pressed while the Controls tab is open, yet it must also reset the sound, window and
    // frame-rate settings and the text on the other tab.
    ASSERT_TRUE(world.Press(std::string(kCard) + "Reset"));
    // A default-constructed `Game_Settings` carries the defaults, so the volume check follows them
    // if they change.
    const Game_Settings d;
    EXPECT_EQ(Game_Settings::Load().Master_Volume, d.Master_Volume);
    EXPECT_EQ(Game_Settings::Load().Control_Scheme, -1);
    EXPECT_FALSE(platform::App::displayRequest().fullscreen);
    EXPECT_FALSE(world.Shown("Menu_UI/Top_Bar/Frame_Rate"));
    EXPECT_EQ(world.TextAt(page + "Master/Value/Text"), "100 %");
}

TEST(SettingsPanel, a_key_row_takes_the_next_key_refuses_a_clash_and_escape_keeps_it) {
    shell_test::Default_Settings_After restore;
    ShellWorld world;
    openMenu(world);
    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/Settings"));
    ASSERT_TRUE(world.Press(std::string(kCard) + "Tab_Keyboard"));
    world.Frame();
    const std::string rows = std::string(kCard) + "Keyboard/Key_Rows/";
    ASSERT_TRUE(world.Shown(rows + "Key_0"));
    EXPECT_EQ(world.TextAt(rows + "Key_0/Label"), "Drive ahead");
    EXPECT_EQ(world.TextAt(rows + "Key_0/Value/Text"), "W");

    ASSERT_TRUE(world.Press(rows + "Key_0/Value"));
    world.Frame();
    EXPECT_EQ(world.TextAt(rows + "Key_0/Value/Text"), "press...");
    tapKey(world, KeyCode::I);
    // The store key is named after the row's default key W and holds the new key I, so it keeps
    // its name however often the row is rebound.
    EXPECT_EQ(Stored("SettingsKeyW"), static_cast<int>(KeyCode::I));
    EXPECT_EQ(world.TextAt(rows + "Key_0/Value/Text"), "I");
    InputState::Get().KeyDown(KeyCode::I, InputSource::Device);
    world.Frame();
    EXPECT_TRUE(platform::Input::GetKey(KeyCode::W)) << "applied at once";
    InputState::Get().KeyUp(KeyCode::I, InputSource::Device);
    world.Frame();

    ASSERT_TRUE(world.Press(rows + "Key_1/Value"));  // Drive back
    world.Frame();
    tapKey(world, KeyCode::I);
    EXPECT_EQ(Game_Settings::Load().Keys[1], KeyCode::S) << "a clash is not taken";
    EXPECT_NE(world.TextAt(std::string(kCard) + "Message").find("I is already Drive ahead"), std::string::npos)
        << world.TextAt(std::string(kCard) + "Message");
    // The waiting row uses up this Escape and goes back to showing S. Only the next one, with no
    // row waiting, reaches the panel and closes it.
    tapKey(world, KeyCode::Escape);
    EXPECT_EQ(world.TextAt(rows + "Key_1/Value/Text"), "S");
    EXPECT_TRUE(world.Shown(kPanel)) << "Escape ended the wait, not the panel";
    EXPECT_FALSE(world.Shown("Menu_UI/Exit_Confirm"));

    tapKey(world, KeyCode::Escape);
    EXPECT_FALSE(world.Shown(kPanel)) << "Cancel closes the panel";
    EXPECT_FALSE(world.Shown("Menu_UI/Exit_Confirm")) << "and goes no further back";
    EXPECT_TRUE(world.Shown("Menu_UI/Main"));
}
