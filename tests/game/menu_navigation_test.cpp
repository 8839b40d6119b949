// Menus without a mouse: a game controller (SDL's virtual one, through SDL's own event path) moves
// the focus, presses and goes back, from the main menu into a mission.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "game/DorMenuNavigation.h"
#include "game/Progress_Keys.h"
#include "platform/input/sdl_input.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using shell_test::ShellWorld;

namespace {

// Drives the main menu with a virtual pad. A press set on the joystick becomes an SDL event at the
// next pump, is handed to the platform's input and reaches the menu when the world steps. device
// and joystick keep their empty values until their step of SetUp succeeds, and TearDown relies on
// that.
struct PadMenu : ::testing::Test {
    ShellWorld world;
    int device = -1;
    SDL_Joystick* joystick = nullptr;

    void SetUp() override {
        // A machine where SDL cannot start or offers no virtual joystick skips the test. Trouble
        // after those two steps counts as a failure.
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "SDL cannot start: " << SDL_GetError();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));
        // The pad is announced through SDL events, so some frames must run before the pad count
        // can be checked.
        frames(3);
        ASSERT_GE(platform::InputState::Get().padCount(), 1);
    }
    // GoogleTest calls this after a skipped or failed SetUp too, hence the two guards. Both users
    // of the device let go of it before it is detached, and the SDL subsystem closes last.
    void TearDown() override {
        platform::CloseSdlControllers();
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // The event queue is drained before the world steps, so a button set before the call counts
    // from the first of the n frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            SDL_PumpEvents();
            while (SDL_PollEvent(&e)) platform::HandleSdlInputEvent(e);
            world.Frame();
        }
    }
    /// Presses and releases a button, a few frames each.
    void tap(SDL_GameControllerButton b) {
        // The release needs frames of its own: without them the next tap of the same button would
        // find it still held and bring no new press.
        SDL_JoystickSetVirtualButton(joystick, b, 1);
        frames(2);
        SDL_JoystickSetVirtualButton(joystick, b, 0);
        frames(2);
    }
    // Looked up on each call and dereferenced without a check, so the menu scene must be the
    // loaded one.
    DorMenuNavigation& nav() { return *world.Find("Menu_UI")->GetComponent<DorMenuNavigation>(); }
    std::string focused() {
        platform::Selectable* b = nav().Focused();
        return b ? b->gameObject().name() : std::string("none");
    }
};

}  // namespace

TEST_F(PadMenu, the_d_pad_moves_a_visible_focus_and_b_goes_back_one_screen) {
    EXPECT_EQ(focused(), "Play");
    EXPECT_FALSE(world.Find("Menu_UI/Focus")->activeSelf()) << "no frame until the pad is used";
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "Play") << "the first move only shows the focus";
    EXPECT_TRUE(world.Find("Menu_UI/Focus")->activeSelf());
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "Exit");
    const platform::Vector2 frame = world.Find("Menu_UI/Focus")->GetComponent<platform::RectTransform>()->screenCenter();
    const platform::Vector2 button = world.Find("Menu_UI/Main/Column/Exit")->GetComponent<platform::RectTransform>()->screenCenter();
    EXPECT_NEAR(frame.x, button.x, 1.0f);
    EXPECT_NEAR(frame.y, button.y, 1.0f);
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Either button of the pair is accepted here, since the step right that follows must end on
    // Rate from both.
    EXPECT_TRUE(focused() == "More" || focused() == "Rate") << focused();
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), "Rate");

    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(world.Shown("Menu_UI/Exit_Confirm")) << "back from the main screen asks to quit";
    EXPECT_EQ(focused(), "No") << "the safe answer has the focus";
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(world.Shown("Menu_UI/Main"));
    EXPECT_FALSE(platform::App::QuitRequested());
}

TEST_F(PadMenu, a_pad_alone_goes_from_the_main_menu_into_a_mission_with_the_shown_tank) {
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(world.Shown("Menu_UI/Garage"));
    EXPECT_EQ(focused(), "Choose");
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(world.Shown("Menu_UI/Mode"));
    EXPECT_EQ(shell_test::Stored(Progress_Keys::Player), 0);
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(world.Shown("Menu_UI/Levels"));
    EXPECT_EQ(focused(), "Level_0");
    // Both moves must leave the focus in place, so the press after them starts Level_0.
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), "Level_0") << "the locked levels take no focus";
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(world.Shown("Menu_UI/Loading"));
    // 5 * 60 + 10 is 310 frames, enough for the loading screen to run out and the mission scene to
    // replace the menu. focused() cannot be used after this, because its menu is gone.
    frames(5 * 60 + 10);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorGamePlay");
    EXPECT_TRUE(world.Shown("Scout")) << "the chosen tank plays as a root of its own";
    EXPECT_FALSE(world.Shown("Player_Tanks/Warden"));
}
