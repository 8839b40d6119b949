/*
 * Moves a SandboxBox through the input layer and checks the motion that results. The fixture puts
 * the box at (1, 0.5, 2) with a range of 2, and the tests drive it with a dragged on-screen stick,
 * with messages sent by name or with a virtual SDL controller. Input set between frames shows its
 * effect in the frames that follow, each 1/60 s long, so expected distances come from frame
 * counts. The last test needs no box and looks at the on-screen controls themselves.
 */
#include <SDL2/SDL.h>  // the test program has no SDL include path of its own

#include <cmath>

#include "platform/input/sdl_input.h"
#include "platform/ui/on_screen_controls.h"
#include "platform/ui/sandbox_box.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace platform::test {
namespace {

/// A box with no camera: stick up moves it along +z, stick right along +x.
struct SandboxBoxes : UiFixture {
    SandboxBox* box = nullptr;
    Text* status = nullptr;
    void SetUp() override {
        GameObject* label = element("Status", {0, -300}, {600, 40});
        label->GetComponent<Image>()->setEnabled(false);
        status = label->AddComponent<Text>();
        GameObject* go = engine.scene().CreateGameObject("Box");
        go->transform().setPosition({1, 0.5f, 2});
        box = go->AddComponent<SandboxBox>();
        box->range = 2;
        box->status = Ref<Text>(status);
        box->colorNames = {"Red", "Blue"};
        box->colors = {Color::red(), Color::blue()};
        // One frame with these settings in place before a test begins.
        frame();
    }
    Vector3 at() const { return box->transform().position(); }
};

TEST_F(SandboxBoxes, an_on_screen_stick_drags_the_box_and_it_stops_at_rest_and_at_its_range) {
    GameObject* pad = element("Stick", {-440, -160}, {200, 200});  // centre at (200, 200)
    pad->AddComponent<VirtualStick>();
    frame();
    // Pressing at the centre takes hold of the stick without deflecting it; the move below then
    // pulls it 100 pixels, half the rect's height.
    press({200, 200});
    frame();
    pointer({200, 300});  // full up
    for (int i = 0; i < 30; ++i) frame();
    Vector3 p = at();
    EXPECT_NEAR(p.x, 1, 1e-4);
    // 30 frames × 1/60 s × 3 = 1.5, so z should be near 3.5. One frame is worth 0.05, and the
    // tolerance allows about two frames of delay.
    EXPECT_NEAR(p.z, 2 + 0.5f * 3, 0.1f) << "half a second at 3 m/s";
    // Another second would carry the box to 6.5; the range stops it at 2 + 2 = 4.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FLOAT_EQ(at().z, 4) << "held at its range";
    release();
    frame();
    const Vector3 rest = at();
    for (int i = 0; i < 10; ++i) frame();
    // Compared exactly, so the slightest leftover stick value would show as drift over ten frames.
    EXPECT_EQ(at(), rest) << "the released stick reads exactly 0";
}

TEST_F(SandboxBoxes, the_widget_receivers_set_speed_spin_and_colour_and_count_clicks) {
    box->SendMessage("SetSpeed", 5.0f);
    box->SendMessage("SetSpin", true);
    // Two colours are set, so 7 becomes index 1, Blue.
    box->SendMessage("SetColor", 7);  // clamped to the last colour
    box->SendMessage("Clicked");
    box->SendMessage("Clicked");
    EXPECT_EQ(box->speed, 5);
    EXPECT_EQ(box->colorIndex(), 1);
    EXPECT_EQ(box->clicks(), 2);
    EXPECT_EQ(status->text, "Speed 5.0 m/s   Spin on   Colour Blue   Clicks 2");
    const float yaw = box->transform().eulerAngles().y;
    frame();
    // 90 degrees per second for one frame of 1/60 s is 1.5 degrees.
    EXPECT_NEAR(box->transform().eulerAngles().y, yaw + 90.0f / 60.0f, 1e-3) << "spins at its speed";
    box->SendMessage("SetSpeed", std::nanf(""));
    EXPECT_EQ(box->speed, 0) << "a bad speed stops the box rather than poisoning its position";
}

/// A game controller made with SDL's virtual joystick API, read through SDL's own event path.
TEST_F(SandboxBoxes, a_virtual_game_controller_moves_the_box) {
    // Another test's hidden window may exist, and it has no focus: SDL would drop the pad's events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "SDL cannot start: " << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) {
        // Balances the SDL_Init above, as the skip leaves before the cleanup at the end.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // Pumping turns the virtual axes into queued events, the loop hands those to the input layer,
    // and only then does the frame run, so the box sees the new state in the same step.
    auto padFrame = [&] {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) HandleSdlInputEvent(e);
        frame();
    };
    // Lets the events for the newly attached device be handled before any axis moves.
    padFrame();
    const Vector3 start = at();
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away: "Vertical" +1
    for (int i = 0; i < 20; ++i) padFrame();
    const Vector3 moved = at();
    // Twenty frames at 3 m/s cover 1 metre, so half a metre per axis still leaves room when the
    // diagonal is split between x and z.
    EXPECT_GT(moved.x, start.x + 0.5f);
    EXPECT_GT(moved.z, start.z + 0.5f);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    padFrame();
    const Vector3 rest = at();
    for (int i = 0; i < 10; ++i) padFrame();
    EXPECT_EQ(at(), rest) << "a centred stick leaves the box where it is";
    // Handles are closed first, then the device is detached, and the subsystem stops last.
    CloseSdlControllers();
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

using OnScreenLooks = UiFixture;

TEST_F(OnScreenLooks, without_named_sprites_the_controls_still_take_the_pointer_and_the_knob_stays_inside) {
    // No sprite generators are linked here: plain images stand in.
    GameObject* stickObject = engine.scene().CreateGameObject("Stick", &canvas->transform());
    // Built without element(), which would add an Image. The checks below therefore show that the
    // controls supply their own.
    auto* rt = stickObject->AddComponent<RectTransform>();
    rt->anchoredPosition = {-440, -160};  // centre at (200, 200)
    rt->sizeDelta = {200, 200};
    auto* stick = stickObject->AddComponent<VirtualStick>();
    GameObject* padObject = engine.scene().CreateGameObject("Pad", &canvas->transform());
    padObject->AddComponent<RectTransform>()->sizeDelta = {300, 300};
    padObject->AddComponent<SwipePad>();
    frame();
    ASSERT_TRUE(stickObject->GetComponent<Image>());
    ASSERT_TRUE(stick->handle);
    EXPECT_EQ(stick->handle->size(), Vector2(84, 84));
    press({200, 200});
    frame();
    // 200 pixels from the centre, past the rect's edge at x = 300, so both the axis and the knob
    // must be limited.
    pointer({400, 200});  // far right
    frame();
    frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    // The knob is 84 wide, so its centre stops 42 short of the edge: 300 - 42 = 258.
    EXPECT_NEAR(stick->handle->screenCenter().x, 200 + 100 - 42, 1e-3) << "the knob's edge meets the rect's edge";
    release();
    frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(padObject->GetComponent<Image>());
    // Alpha 0 hides the pad but must not take it out of the raycast below.
    EXPECT_EQ(padObject->GetComponent<Image>()->color.a, 0.0f);
    EXPECT_TRUE(UiWorld::Of(engine.scene()).Raycast({640, 360})) << "the invisible pad takes the pointer";
}

}  // namespace
}  // namespace platform::test
