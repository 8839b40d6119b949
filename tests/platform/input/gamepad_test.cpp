/*
 * Drives a virtual SDL controller through SDL's event queue and checks what comes out under the
 * input layer's axis and button names. A test sets raw joystick state with axis() or button(),
 * then calls frame(), where pump() hands the queued SDL events to HandleSdlInputEvent before the
 * engine runs one frame. Input may be read after that, so the order is set, frame, read. The test
 * body also unplugs the device itself, and device and joystick tell TearDown what is still left to
 * release.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>  // the test program has no SDL include path of its own

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"

namespace platform {
namespace {

/// A game controller made with SDL's virtual joystick API, driven through SDL's own event path.
struct VirtualPad : ::testing::Test {
    Engine engine;
    int device = -1;
    SDL_Joystick* joystick = nullptr;

    void SetUp() override {
        if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "SDL cannot start: " << SDL_GetError();
        // The axis and button counts come from SDL's controller enums, so axis() and button() can
        // pass enum values straight through as raw joystick indices. The 0 is the hat count: the
        // d-pad arrives as buttons.
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // Delivers the hot-plug event before the test body starts.
        pump();
    }
    void TearDown() override {
        // TearDown runs even when SetUp skipped or failed part way, hence the two guards. Handles
        // are closed before the subsystem that owns them shuts down.
        CloseSdlControllers();
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void pump() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) HandleSdlInputEvent(e);
    }
    void frame() {
        pump();
        engine.Frame(1.0f / 60.0f);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
};

TEST_F(VirtualPad, sticks_triggers_and_buttons_reach_their_names_and_unplugging_releases) {
    frame();
    ASSERT_GE(InputState::Get().padCount(), 1) << "the controller was opened on its hot-plug event";
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "rests at exactly 0";
    struct Case { SDL_GameControllerAxis axis; Sint16 value; const char* name; float expect; Sint16 rest = 0; };
    // 3000 of 32767 is about 0.09 and must read as exactly 0, which pins the dead zone. SDL's Y
    // axes grow downwards, so -32768 on LEFTY reads as +1.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1}, {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1},
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0}, {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, "Horizontal2", 1}, {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "Vertical2", -1},
        // A virtual trigger spans the joystick's whole range: -32768 is released.
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Trigger L", 1, -32768}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Trigger R", 1, -32768},
    };
    for (const Case& c : cases) {
        axis(c.axis, c.value);
        frame();
        EXPECT_EQ(Input::GetAxis(c.name), c.expect) << c.name << " at " << c.value;
        axis(c.axis, c.rest);
        frame();
        EXPECT_EQ(Input::GetAxis(c.name), 0.0f) << c.name << " back at rest";
    }
    struct ButtonCase { SDL_GameControllerButton b; const char* name; };
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, "Fire1"}, {SDL_CONTROLLER_BUTTON_B, "Fire2"}, {SDL_CONTROLLER_BUTTON_X, "Fire3"},
        {SDL_CONTROLLER_BUTTON_Y, "Jump"}, {SDL_CONTROLLER_BUTTON_BACK, "Back"}, {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Stick Press L"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Bumper L"}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Bumper R"},
    };
    for (const ButtonCase& c : buttons) {
        button(c.b, true);
        frame();
        EXPECT_TRUE(Input::GetButtonDown(c.name)) << c.name;
        EXPECT_TRUE(Input::GetButton(c.name)) << c.name;
        button(c.b, false);
        frame();
        EXPECT_TRUE(Input::GetButtonUp(c.name)) << c.name;
    }
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    frame();
    EXPECT_EQ(Input::GetAxis("Vertical3"), 1.0f);
    // Has no frame of its own: the release is delivered together with the press of A below.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);

    button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    SDL_JoystickClose(joystick);
    // Cleared, like device below, so that TearDown does not close or detach a second time.
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    frame();
    EXPECT_TRUE(Input::GetButtonUp("Fire1")) << "unplugging releases what was held";
    frame();
    EXPECT_EQ(InputState::Get().padCount(), 0);
}

}  // namespace
}  // namespace platform
