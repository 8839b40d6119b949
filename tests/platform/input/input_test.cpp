/*
 * Pins down how raw input becomes the values game code reads. Tests write to InputState through
 * calls such as KeyDown, SetPointer, TouchEvent and PadAxisEvent, run a frame so the state is
 * sampled, and then read through the static Input functions. A write is not expected to show
 * before the next frame, and edges such as GetButtonDown last for that one frame while held states
 * stay. InputState is shared by the whole process, so the fixture's engine supplies the clean
 * start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace platform {
namespace {

struct InputFixture : ::testing::Test {
    Engine engine;  // its input module starts from a clean state
    // Refers to the shared state that the static Input functions read, not to a copy.
    InputState& s = InputState::Get();
    void frame() { engine.Frame(1.0f / 60.0f); }
};

using InputLayer = InputFixture;

TEST_F(InputLayer, desktop_bindings_answer_every_queried_name) {
    struct Case { KeyCode key; const char* axis; float value; };
    const Case cases[] = {
        {KeyCode::D, "Horizontal", 1}, {KeyCode::A, "Horizontal", -1}, {KeyCode::RightArrow, "Horizontal", 1},
        {KeyCode::LeftArrow, "Horizontal", -1}, {KeyCode::W, "Vertical", 1}, {KeyCode::S, "Vertical", -1},
        {KeyCode::UpArrow, "Vertical", 1}, {KeyCode::DownArrow, "Vertical", -1},
    };
    // The key is released and the axis checked at 0 before the next case; otherwise a value left
    // by D could hide a fault in RightArrow, which drives the same axis.
    for (const Case& c : cases) {
        s.KeyDown(c.key, InputSource::Device);
        frame();
        EXPECT_EQ(Input::GetAxis(c.axis), c.value) << KeyName(c.key);
        EXPECT_EQ(Input::GetAxisRaw(c.axis), c.value) << KeyName(c.key);
        s.KeyUp(c.key, InputSource::Device);
        frame();
        EXPECT_EQ(Input::GetAxis(c.axis), 0.0f) << KeyName(c.key);
    }
    // A mouse value of -1 marks a button with no mouse binding, and the loop then skips its mouse
    // half.
    struct ButtonCase { KeyCode key; int mouse; const char* button; };
    const ButtonCase buttons[] = {
        {KeyCode::LeftControl, 0, "Fire1"}, {KeyCode::E, 1, "Fire2"},
        {KeyCode::Q, 2, "Fire3"}, {KeyCode::Space, -1, "Jump"},
    };
    for (const ButtonCase& c : buttons) {
        s.KeyDown(c.key, InputSource::Device);
        frame();
        EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.button;
        EXPECT_TRUE(Input::GetButton(c.button)) << c.button;
        s.KeyUp(c.key, InputSource::Device);
        frame();
        EXPECT_TRUE(Input::GetButtonUp(c.button)) << c.button;
        EXPECT_FALSE(Input::GetButton(c.button)) << c.button;
        if (c.mouse < 0) continue;
        s.MouseDown(c.mouse, InputSource::Device);
        frame();
        EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.button << " by mouse";
        EXPECT_TRUE(Input::GetMouseButtonDown(c.mouse));
        s.MouseUp(c.mouse, InputSource::Device);
        frame();
        EXPECT_TRUE(Input::GetMouseButtonUp(c.mouse));
    }
}

// W adds 1 and S adds -1. The result is compared exactly and after a single frame, so there is no
// room for smoothing or a leftover fraction.
TEST_F(InputLayer, opposite_keys_cancel_to_exactly_zero) {
    s.KeyDown(KeyCode::W, InputSource::Device);
    s.KeyDown(KeyCode::S, InputSource::Device);
    frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// The letters match their lower-case ASCII codes, such as 113 for q. Names must survive the trip
// to text and back, are matched without regard to case, and an unknown one gives None instead of
// failing.
TEST_F(InputLayer, key_codes_keep_their_numbers_and_names) {
    EXPECT_EQ(static_cast<int>(KeyCode::Space), 32);
    EXPECT_EQ(static_cast<int>(KeyCode::Q), 113);
    EXPECT_EQ(static_cast<int>(KeyCode::E), 101);
    EXPECT_EQ(static_cast<int>(KeyCode::R), 114);
    EXPECT_EQ(static_cast<int>(KeyCode::V), 118);
    EXPECT_EQ(static_cast<int>(KeyCode::F12), 293);
    for (KeyCode k : {KeyCode::W, KeyCode::Space, KeyCode::LeftShift, KeyCode::KeypadEnter, KeyCode::Alpha7, KeyCode::F3})
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    EXPECT_EQ(KeyFromName("leftshift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);
}

// A press shorter than a frame must not be lost. The edges are collected between samples while the
// held state is what remains at the end, so down and up are both true and held is false. Jump is
// bound to Space and shows the same edges; the next frame clears them.
TEST_F(InputLayer, press_and_release_in_one_frame_report_both_and_not_held) {
    s.KeyDown(KeyCode::Space, InputSource::Device);
    s.KeyUp(KeyCode::Space, InputSource::Device);
    s.MouseDown(1, InputSource::Device);
    s.MouseUp(1, InputSource::Device);
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::anyKeyDown());
    frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKeyDown());
}

/// Records what the fixed steps of each frame saw.
struct EdgeRecorder : Component {
    struct Seen { int frame; bool down; bool up; };
    // One entry per fixed step since the last clear(), so a test can look at the steps of a single
    // frame.
    std::vector<Seen> fixed;
    void FixedUpdate() override {
        fixed.push_back({Time::frameCount(), Input::GetButtonDown("Fire1"), Input::GetButtonUp("Fire1")});
    }
};

TEST_F(InputLayer, edges_hold_through_every_fixed_step_of_their_frame) {
    auto* rec = engine.scene().CreateGameObject("rec")->AddComponent<EdgeRecorder>();
    // 0.05 s holds 2.5 steps of 0.02 s, so a remainder carries over from frame to frame and the
    // step count varies.
    engine.Frame(0.05f);  // settles the fixed-step accumulator
    rec->fixed.clear();
    s.ButtonDown("Fire1", InputSource::Script);
    s.ButtonUp("Fire1", InputSource::Script);
    engine.Frame(0.05f);  // two or three fixed steps of 0.02 s
    // With fewer than two steps the test could not show that a later step of the frame still sees
    // the edges.
    ASSERT_GE(rec->fixed.size(), 2u);
    for (auto& seen : rec->fixed) {
        EXPECT_TRUE(seen.down);
        EXPECT_TRUE(seen.up);
    }
    rec->fixed.clear();
    engine.Frame(0.05f);
    // Guards against an empty list, which would let the loop below pass without checking anything.
    ASSERT_FALSE(rec->fixed.empty());
    for (auto& seen : rec->fixed) {
        EXPECT_FALSE(seen.down);
        EXPECT_FALSE(seen.up);
    }
}

// Holds are kept per source: W stays down after the Device release because Virtual still holds it,
// and goes up when the last holder lets go.
TEST_F(InputLayer, sources_combine_and_one_release_does_not_drop_another_holder) {
    s.KeyDown(KeyCode::W, InputSource::Device);
    s.KeyDown(KeyCode::W, InputSource::Virtual);
    frame();
    s.KeyUp(KeyCode::W, InputSource::Device);
    frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    s.KeyUp(KeyCode::W, InputSource::Virtual);
    frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(InputLayer, mouse_axes_are_pointer_delta_and_wheel_notches_times_a_tenth) {
    s.SetPointer({100, 100});
    frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "the first position is where the pointer was, not a move from the corner";
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 100, 0));
    // From (100, 100) the pointer moves by 30 and -20, and a tenth of that gives 3.0 and -2.0. Two
    // notches give 0.2 in the same way.
    s.SetPointer({130, 80});
    s.Scroll(2);
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 80, 0));
    frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    s.MovePointer({-5, 0});  // locked cursor: relative motion only
    frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -0.5f);
    // Relative motion feeds the mouse axes, here -5 * 0.1 = -0.5, and leaves the reported position
    // where it was.
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 80, 0));
}

TEST_F(InputLayer, touches_report_phases_and_deltas_frame_by_frame) {
    // 3 is the finger's own id, whereas GetTouch takes an index into the current touches, so this
    // finger is found at 0.
    s.TouchEvent(3, TouchPhase::Began, {10, 20});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    s.TouchEvent(3, TouchPhase::Moved, {15, 20});
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the move since the last frame, 15 - 10 = 5, and a tenth of it appears on Mouse
    // X.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f) << "a touch off the UI drives the mouse axes";
    // No event arrived for the finger, so a touch that is still down turns Stationary.
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    s.TouchEvent(3, TouchPhase::Ended, {15, 20});
    frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is reported for one frame and then dropped from the list.
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives a default touch";
}

TEST_F(InputLayer, a_tap_within_one_frame_is_seen_begun_then_ended) {
    s.TouchEvent(0, TouchPhase::Began, {1, 1});
    // The end arrives before the start has been sampled. It is held back for a frame, so game code
    // that watches for Began does not miss the tap, and the touch count stays 1 for two frames.
    s.TouchEvent(0, TouchPhase::Ended, {1, 1});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputLayer, game_controller_sticks_rest_at_exactly_zero_and_reach_one) {
    s.PadConnected(7);
    struct Case { PadAxis axis; float raw; const char* name; float expect; };
    // 0.05 and -0.18 lie inside the dead zone and must give exactly 0, yet full deflection must
    // still reach exactly 1. Raw stick Y grows downwards, so -1 on LeftY reads as +1 on Vertical.
    const Case cases[] = {
        {PadAxis::LeftX, 0.05f, "Horizontal", 0.0f}, {PadAxis::LeftX, -0.18f, "Horizontal", 0.0f},
        {PadAxis::LeftX, 1.0f, "Horizontal", 1.0f}, {PadAxis::LeftX, -1.0f, "Horizontal", -1.0f},
        {PadAxis::LeftY, -1.0f, "Vertical", 1.0f}, {PadAxis::LeftY, 1.0f, "Vertical", -1.0f},
        {PadAxis::RightX, 1.0f, "Horizontal2", 1.0f}, {PadAxis::RightY, -1.0f, "Vertical2", 1.0f},
        {PadAxis::TriggerLeft, 1.0f, "Trigger L", 1.0f}, {PadAxis::TriggerRight, 0.0f, "Trigger R", 0.0f},
    };
    for (const Case& c : cases) {
        s.PadAxisEvent(7, c.axis, c.raw);
        frame();
        EXPECT_EQ(Input::GetAxis(c.name), c.expect) << c.name << " at " << c.raw;
        // No frame follows here; the next case's frame samples this reset along with its own
        // value, so earlier axes do not leak in.
        s.PadAxisEvent(7, c.axis, 0);
    }
    s.PadButtonEvent(7, PadButton::LeftShoulder, true);
    s.PadButtonEvent(7, PadButton::DpadUp, true);
    frame();
    EXPECT_EQ(Input::GetAxis("Bumper L"), 1.0f) << "a bumper is an axis";
    EXPECT_TRUE(Input::GetButtonDown("Bumper L")) << "and a button";
    EXPECT_EQ(Input::GetAxis("Vertical3"), 1.0f);
    // No button-up event is sent for the held shoulder button: the layer itself has to produce the
    // release edge.
    s.PadDisconnected(7);
    frame();
    EXPECT_TRUE(Input::GetButtonUp("Bumper L")) << "unplugging releases";
    EXPECT_EQ(Input::GetAxis("Bumper L"), 0.0f);
}

TEST_F(InputLayer, unknown_names_read_zero_with_one_warning) {
    LogCapture log;
    frame();
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Nope"));
    // The name is asked for twice, once as an axis and once as a button, and still warns once, so
    // a query repeated in every frame would not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "'Nope'"));
}

TEST_F(InputLayer, non_finite_axis_values_are_refused) {
    LogCapture log;
    // A good value comes first, to show that the NaN after it leaves the axis alone instead of
    // clearing it. The infinite pointer likewise leaves the position at its initial zero.
    s.SetAxis("Vertical", 0.5f);
    s.SetAxis("Vertical", NAN);
    s.SetPointer({INFINITY, 0});
    frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.5f);
    EXPECT_EQ(Input::mousePosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "non-finite"));
}

TEST_F(InputLayer, bindings_are_data_that_can_be_changed) {
    InputBindings b = InputBindings::Defaults();
    // Works on a local copy that takes effect with SetBindings. Assigning keys replaces the whole
    // list, so Space no longer drives Jump.
    for (auto& button : b.buttons)
        if (button.name == "Jump") button.keys = {KeyCode::J};
    s.SetBindings(b);
    s.KeyDown(KeyCode::J, InputSource::Device);
    frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    // Space goes down as J goes up: had the old binding survived, Jump would still read as held.
    s.KeyDown(KeyCode::Space, InputSource::Device);
    s.KeyUp(KeyCode::J, InputSource::Device);
    frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(InputLayer, cursor_state_is_kept_without_a_window) {
    Cursor::setLockState(CursorLockMode::Locked);
    Cursor::setVisible(false);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    // The cursor is set through static functions, so its normal state is put back before the test
    // ends.
    Cursor::setLockState(CursorLockMode::None);
    Cursor::setVisible(true);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(InputLayer, a_name_bound_as_axis_and_button_answers_both_from_every_source) {
    // "Bumper L" is both an axis and a button; on-screen controls and scripts may write either kind.
    for (InputSource source : {InputSource::Virtual, InputSource::Script}) {
        SCOPED_TRACE(source == InputSource::Virtual ? "on-screen control" : "input script");
        // Written as a button and read as an axis, a press counts as 1 and a release as 0. The
        // block below goes the other way on another name, so the two directions cannot mix.
        s.ButtonDown("Bumper L", source);
        frame();
        EXPECT_EQ(Input::GetAxis("Bumper L"), 1.0f);
        EXPECT_TRUE(Input::GetButtonDown("Bumper L"));
        s.ButtonUp("Bumper L", source);
        frame();
        EXPECT_EQ(Input::GetAxis("Bumper L"), 0.0f);

        s.SetAxis("Bumper R", 1.0f, source);
        frame();
        EXPECT_TRUE(Input::GetButtonDown("Bumper R"));
        EXPECT_TRUE(Input::GetButton("Bumper R"));
        // Nothing is written before this frame, so the axis stays at 1: the button remains held,
        // but its press edge is gone.
        frame();
        EXPECT_TRUE(Input::GetButton("Bumper R"));
        EXPECT_FALSE(Input::GetButtonDown("Bumper R")) << "one press edge per hold";
        // Going back to 0 gives the release edge and also leaves the name at rest for the next
        // source in the loop.
        s.SetAxis("Bumper R", 0.0f, source);
        frame();
        EXPECT_TRUE(Input::GetButtonUp("Bumper R"));
        EXPECT_FALSE(Input::GetButton("Bumper R"));
    }
}

}  // namespace
}  // namespace platform
