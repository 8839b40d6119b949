// The player's settings: kept in the store across runs, bad stored values read as defaults with
// one error each, and every setting reaching what it controls at once.
#include <gtest/gtest.h>

#include "game/Game_Settings.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "kit/input/Look_Sensitivity.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using platform::InputSource;
using platform::InputState;
using platform::KeyCode;
using platform::PadButton;
using shell_test::ShellWorld;

namespace {

// Returns the position of a key in the action table. The same position indexes
// Game_Settings::Keys, so tests name an action by its default key rather than by number. An
// unknown key gives -1, which callers use as an index unchecked, so pass only keys that are in the
// table.
int keyAction(KeyCode k) {
    const auto& a = Game_Settings::Key_Actions();
    for (size_t i = 0; i < a.size(); ++i) if (a[i].key == k) return static_cast<int>(i);
    return -1;
}
// The pad counterpart of keyAction: its result indexes Pads, with the same -1 for a button that
// has no action.
int padAction(PadButton b) {
    const auto& a = Game_Settings::Pad_Actions();
    for (size_t i = 0; i < a.size(); ++i) if (a[i].button == b) return static_cast<int>(i);
    return -1;
}

// One set of non-default choices shared by the save test and the apply test. The expected numbers
// in the apply test (0.4, 1920, 1.5 and so on) come from here, so a change to a value must be made
// there too.
Game_Settings changed() {
    Game_Settings s;
    s.Master_Volume = 40;
    s.Effects_Volume = 70;
    s.Music_Volume = 0;
    s.Fullscreen = 1;
    s.Window_Width = 1920;
    s.Window_Height = 1080;
    s.Control_Scheme = 4;
    s.Camera_Sensitivity = 150;
    s.Aim_Sensitivity = 50;
    s.Invert_Look = 1;
    s.Colour_Blind = 1;
    s.Vsync = 0;
    s.Frame_Cap = 144;
    s.Show_Fps = 1;
    s.Keys[keyAction(KeyCode::W)] = KeyCode::I;
    s.Pads[padAction(PadButton::RightShoulder)] = PadButton::X;
    // Fire has just taken X, so the action that had X is left without a button; otherwise two
    // actions would share it.
    s.Pads[padAction(PadButton::X)] = PadButton::None;
    return s;
}

// Compares field by field with EXPECT, so one run reports all the fields that differ instead of
// stopping at the first. A setting added to Game_Settings has to be added here and in changed(),
// or the round trip says nothing about it.
void expectSame(const Game_Settings& a, const Game_Settings& b) {
    EXPECT_EQ(a.Master_Volume, b.Master_Volume);
    EXPECT_EQ(a.Effects_Volume, b.Effects_Volume);
    EXPECT_EQ(a.Music_Volume, b.Music_Volume);
    EXPECT_EQ(a.Fullscreen, b.Fullscreen);
    EXPECT_EQ(a.Window_Width, b.Window_Width);
    EXPECT_EQ(a.Window_Height, b.Window_Height);
    EXPECT_EQ(a.Control_Scheme, b.Control_Scheme);
    EXPECT_EQ(a.Camera_Sensitivity, b.Camera_Sensitivity);
    EXPECT_EQ(a.Aim_Sensitivity, b.Aim_Sensitivity);
    EXPECT_EQ(a.Invert_Look, b.Invert_Look);
    EXPECT_EQ(a.Colour_Blind, b.Colour_Blind);
    EXPECT_EQ(a.Vsync, b.Vsync);
    EXPECT_EQ(a.Frame_Cap, b.Frame_Cap);
    EXPECT_EQ(a.Show_Fps, b.Show_Fps);
    EXPECT_EQ(a.Keys, b.Keys);
    EXPECT_EQ(a.Pads, b.Pads);
}

}  // namespace

TEST(GameSettings, every_setting_survives_a_restart_and_a_reset_brings_the_defaults_back) {
    // Declared before the worlds, so it is destroyed after them, also when an assertion ends the
    // test early.
    shell_test::Default_Settings_After restore;
    ostrak_test::TempFolder dir{"ostrak-settings"};
    {
        // The first world ends with this block and the second opens on the same folder, which
        // stands for closing and starting the game again. Nothing has been saved yet at this
        // point, so Load must equal a default-constructed object.
        ShellWorld first(dir.path());
        expectSame(Game_Settings::Load(), Game_Settings());
        changed().Save();
    }
    ShellWorld second(dir.path());
    expectSame(Game_Settings::Load(), changed());
    // The key is written out instead of taken from Settings_Keys. Save and Load would still agree
    // with each other after a rename, but this line would fail.
    EXPECT_EQ(shell_test::Stored("HudColourBlindPalette"), 1) << "the HUD markers read this key";

    // Set before the reset, so the last check shows that the mark survives it.
    Game_Settings::Set_First_Run_Done();
    Game_Settings::Reset();
    expectSame(Game_Settings::Load(), Game_Settings());
    EXPECT_TRUE(Game_Settings::First_Run_Done()) << "a reset does not ask how you play again";
}

TEST(GameSettings, a_bad_stored_value_reads_as_its_default_with_one_error_line) {
    shell_test::Default_Settings_After restore;
    ShellWorld world;
    // Values outside what a setting accepts, some just past the edge: a volume of 101 or -1, a
    // flag of 2, which is not read as "on". The key and button rows hold numbers that cannot be
    // bound.
    struct Case { const char* key; int bad; };
    const Case cases[] = {
        {Settings_Keys::Master_Volume, 250},    {Settings_Keys::Effects_Volume, -1}, {Settings_Keys::Music_Volume, 101},
        {Settings_Keys::Fullscreen, 2},         {Settings_Keys::Window_Width, 12},   {Settings_Keys::Window_Height, 1 << 30},
        {Settings_Keys::Control_Scheme, 10},    {Settings_Keys::Camera_Sensitivity, 0},
        {Settings_Keys::Aim_Sensitivity, 9999}, {Settings_Keys::Invert_Look, -7},    {Settings_Keys::Colour_Blind, 3},
        {Settings_Keys::Vsync, 5},              {Settings_Keys::Frame_Cap, 12},      {Settings_Keys::Show_Fps, 100},
        {"SettingsKeyW", 27 /* Escape */},      {"SettingsKeyS", 9999},              {"SettingsPadA", 77},
        {"SettingsPadB", 5 /* Guide */},
    };
    // Written straight to the store by key, because the point is what Load does with values that
    // did not come from Save.
    for (const Case& c : cases) shell_test::Store(c.key, c.bad);
    platform::LogCapture log;
    expectSame(Game_Settings::Load(), Game_Settings());
    for (const Case& c : cases)
        EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, std::string("\"") + c.key + "\" holds " + std::to_string(c.bad)))
            << c.key;
    // There are 18 cases and the loop above found a line for each key and value, so a total of 18
    // leaves no room for a second line about the same setting. The repeated Load below must leave
    // the total at 18.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), static_cast<int>(std::size(cases)));
    Game_Settings::Load();
    EXPECT_EQ(log.Count(platform::LogLevel::Error), static_cast<int>(std::size(cases))) << "told once, not at every scene";
    EXPECT_EQ(shell_test::Stored(Settings_Keys::Master_Volume), 250) << "the stored value is kept as it was";
}

TEST(GameSettings, two_actions_stored_on_one_key_give_the_later_one_its_own_key_back) {
    shell_test::Default_Settings_After restore;
    ShellWorld world;
    shell_test::Store("SettingsKeyS", static_cast<int>(KeyCode::W));  // Drive back on W, which Drive ahead keeps
    platform::LogCapture log;
    // W is a valid key in itself. It is refused for Drive back only because Drive ahead holds it,
    // and that conflict is logged in the same form as an out-of-range value.
    const Game_Settings s = Game_Settings::Load();
    EXPECT_EQ(s.Keys[keyAction(KeyCode::W)], KeyCode::W);
    EXPECT_EQ(s.Keys[keyAction(KeyCode::S)], KeyCode::S);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "\"SettingsKeyS\" holds"));
}

TEST(GameSettings, a_moved_key_or_button_acts_at_once_and_its_old_one_goes_quiet) {
    shell_test::Default_Settings_After restore;
    ShellWorld world;
    InputState& in = InputState::Get();
    Game_Settings s;
    s.Keys[keyAction(KeyCode::W)] = KeyCode::I;                     // drive ahead on I
    s.Keys[keyAction(KeyCode::Q)] = KeyCode::E;                     // the two locks swapped
    s.Keys[keyAction(KeyCode::E)] = KeyCode::Q;
    s.Pads[padAction(PadButton::RightShoulder)] = PadButton::X;     // fire on X
    s.Pads[padAction(PadButton::X)] = PadButton::RightShoulder;
    // Apply works from the object itself: nothing was saved, so the bindings tested below do not
    // depend on the store.
    s.Apply();

    struct Case { KeyCode pressed; KeyCode seen; KeyCode unseen; };
    const Case cases[] = {{KeyCode::I, KeyCode::W, KeyCode::I}, {KeyCode::W, KeyCode::None, KeyCode::W},
                          {KeyCode::E, KeyCode::Q, KeyCode::E}, {KeyCode::Q, KeyCode::E, KeyCode::Q},
                          {KeyCode::D, KeyCode::D, KeyCode::None}};
    for (const Case& c : cases) {
        // The Device source goes through the bindings, unlike the Script source used further down.
        // The event is read only after Sample.
        in.KeyDown(c.pressed, InputSource::Device);
        in.Sample();
        if (c.seen != KeyCode::None) {
            EXPECT_TRUE(platform::Input::GetKey(c.seen)) << platform::KeyName(c.pressed);
        }
        if (c.unseen != KeyCode::None) {
            EXPECT_FALSE(platform::Input::GetKey(c.unseen)) << platform::KeyName(c.pressed);
        }
        EXPECT_EQ(in.deviceKeyPressed(), c.pressed) << "what a settings screen binds is the key itself";
        in.KeyUp(c.pressed, InputSource::Device);
        in.Sample();
        // The release has to go through the same mapping as the press. If it let go of the
        // physical key only, the mapped one would stay down and spoil the next case.
        EXPECT_FALSE(platform::Input::anyKey());
    }
    in.PadButtonEvent(0, PadButton::X, true);
    in.Sample();
    // X now stands for the right shoulder button, so the axis name of that button answers and X's
    // own name stays quiet.
    EXPECT_TRUE(platform::Input::GetButton("Bumper R")) << "the fire button of the stick schemes";
    EXPECT_FALSE(platform::Input::GetButton("Fire3"));
    in.PadButtonEvent(0, PadButton::X, false);

    // Scripts speak in the keys the game reads, whatever the player moved.
    in.KeyDown(KeyCode::W, InputSource::Script);
    in.Sample();
    EXPECT_TRUE(platform::Input::GetKey(KeyCode::W));
    in.KeyUp(KeyCode::W, InputSource::Script);

    // A key held while its binding changes still releases what it pressed.
    in.KeyDown(KeyCode::I, InputSource::Device);
    in.Sample();
    Game_Settings().Apply();
    in.KeyUp(KeyCode::I, InputSource::Device);
    in.Sample();
    EXPECT_FALSE(platform::Input::GetKey(KeyCode::W));
}

TEST(GameSettings, applying_reaches_the_sound_the_window_the_look_and_the_control_scheme) {
    shell_test::Default_Settings_After restore;
    ShellWorld world;
    changed().Save();
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));  // a scene switch applies what is stored
    world.Frames(2);
    // Stored volumes are whole percentages and the listener takes a fraction: 40 becomes 0.4 and
    // 70 becomes 0.7. The two sensitivities below are scaled the same way, 150 to 1.5.
    EXPECT_FLOAT_EQ(platform::AudioListener::channelVolume(platform::AudioChannel::Master), 0.4f);
    EXPECT_FLOAT_EQ(platform::AudioListener::channelVolume(platform::AudioChannel::Effects), 0.7f);
    EXPECT_FLOAT_EQ(platform::AudioListener::channelVolume(platform::AudioChannel::Music), 0.0f);
    const platform::DisplaySettings& d = platform::App::displayRequest();
    EXPECT_TRUE(d.fullscreen);
    EXPECT_EQ(d.width, 1920);
    EXPECT_EQ(d.height, 1080);
    EXPECT_FALSE(d.vsync);
    EXPECT_EQ(d.frameCap, 144);
    EXPECT_FLOAT_EQ(Look_Sensitivity::Camera, 1.5f);
    EXPECT_FLOAT_EQ(Look_Sensitivity::Aim, 0.5f);
    EXPECT_TRUE(world.Shown("Menu_UI/Top_Bar/Frame_Rate")) << "the frame-rate counter is on";

    // Inverted look: the same upward mouse move reads the other way.
    InputState& in = InputState::Get();
    // The first position and Sample give a starting point, so the axis reads only the move from
    // 100 to 110. Without it the reading would depend on where the pointer was before.
    in.SetPointer({100, 100});
    in.Sample();
    in.SetPointer({100, 110});
    in.Sample();
    EXPECT_LT(platform::Input::GetAxis("Mouse Y"), 0.0f);

    // The chosen scheme for every scene, unless the command line names one.
    ASSERT_TRUE(platform::SceneManager::LoadNow("Drive"));
    world.Frame();
    auto* manager = world.scene().FindObjectOfType<Input_Type_Manager_CS>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Scene_Input_Type(), 4) << "Drive's own scheme is 3";
}
