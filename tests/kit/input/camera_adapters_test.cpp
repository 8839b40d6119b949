// The camera inputs of every scheme: what each input does to the rig's view (turn, pitch, zoom,
// point switch), the sensitivity that follows the field of view, the demonstration drift and the
// optional swing back behind the hull.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "kit/cameras/Camera_Points_Manager_CS.h"
#include "kit/cameras/Camera_Rotation_CS.h"
#include "kit/cameras/Camera_Zoom_CS.h"
#include "kit/input/Camera_Rotation_Input_CS.h"
#include "kit/input/aim_test_support.h"
#include "kit/input/control_test_support.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using ostrak_test::input;
using platform::Camera;
using platform::KeyCode;

namespace {

// A tank whose rig has a third-person point and a first-person one, in a scene of the given scheme.
const char* kScene = R"({"objects": [
  {"name": "Input_Type_Manager", "components": [{"type": "Input_Type_Manager_CS", "Input_Type": @TYPE@,
    "Show_Cursor_Forcibly": @FREE@}]},
  {"name": "Tank", "components": [{"type": "Input_Type_Settings_CS"}], "children": [
    {"name": "MainBody", "components": [{"type": "Rigidbody", "isKinematic": true}], "children": [
      {"name": "Seat", "position": [0, 2, 1]}]},
    {"name": "Rig", "rotation": [0, 90, 10], "components": [
      {"type": "Camera_Points_Manager_CS", "Camera_Points": [
        {"Camera_Point": {"ref": "Tank/MainBody"}, "FOV": @FOV@, "Rotation_Type": 1},
        {"Camera_Point": {"ref": "Tank/MainBody/Seat"}, "FOV": @FOV@, "Rotation_Type": 2}]},
      {"type": "Camera_Rotation_CS", "Use_Demo_Camera": @DEMO@, "Use_Swing_Back": @SWING@}], "children": [
      {"name": "Camera", "position": [10, 0, 0], "rotation": [0, -90, 0], "components": [
        {"type": "Camera", "fieldOfView": @FOV@}, {"type": "Camera_Zoom_CS", "Min_FOV": 5, "Max_FOV": 60}]}]}]}
]})";

// The on-screen camera swipe area over the right half of the screen.
const char* kPad = R"({"objects": [
  {"name": "Controls", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [1280, 720]}], "children": [
    {"name": "Camera_Pad", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "SwipePad"}]}]}
]})";

// Values filled into the scene text for one test. With the default of 40 degrees the zoom steps
// tested below stay inside the scene's limits of 5 and 60: the widest, 40 * 1.4, gives 56.
struct Options {
    float fov = 40;        // 15 or more: the full rotation sensitivity of 2
    bool freeCursor = false;
    bool demo = false;
    bool swingBack = false;
};

// One tank in a world of its own, selected and one frame old when the constructor returns. The
// component pointers belong to the scene, so they are good only while world lives, and they stay
// null when loading fails: a test must assert loaded before it calls yaw or pitch.
struct Viewed {
    explicit Viewed(int scheme, Options o = {}) {
        auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
        const std::string text = ostrak_test::Filled(kScene, {{"@TYPE@", std::to_string(scheme)},
                                                              {"@FREE@", flag(o.freeCursor)},
                                                              {"@FOV@", std::to_string(o.fov)},
                                                              {"@DEMO@", flag(o.demo)},
                                                              {"@SWING@", flag(o.swingBack)}});
        loaded = platform::LoadSceneText(text, "camera_inputs.json", world.scene());
        if (!loaded) return;
        manager = world.scene().Find("Tank")->GetComponentInChildren<Camera_Points_Manager_CS>();
        rotation = world.scene().Find("Tank")->GetComponentInChildren<Camera_Rotation_CS>();
        zoom = world.scene().Find("Tank")->GetComponentInChildren<Camera_Zoom_CS>();
        camera = zoom->GetComponent<Camera>();
        // Selection has to reach the whole tree before the first frame. That frame is spent here
        // so that the next one, the first a test runs itself, already answers to input in full.
        world.scene().Find("Tank")->BroadcastMessage("Selected", true);
        world.Frame();
    }
    float yaw() const { return rotation->transform().eulerAngles().y; }
    // The camera sits out on the rig's x axis, so the pitch is the pivot's turn about z. Wrapping
    // it into -180 to 180 makes a view just past level read -0.5 and not 359.5, which the lowest
    // and highest values of the drift test depend on.
    float pitch() const { return platform::Mathf::DeltaAngle(0.0f, rotation->transform().eulerAngles().z); }

    ControlWorld world;
    bool loaded = false;
    Camera_Points_Manager_CS* manager = nullptr;
    Camera_Rotation_CS* rotation = nullptr;
    Camera_Zoom_CS* zoom = nullptr;
    Camera* camera = nullptr;
};

using Inputs = std::function<void()>;
// The stick tests count on an axis keeping its value until it is written again: holding takes one
// call, letting go takes a call with 0.
void axis(const char* name, float v) { input().SetAxis(name, v); }
void hold(const char* button) { input().ButtonDown(button); }

}  // namespace

// Writes one input, runs one frame and compares both the pivot's input and the angle it really
// turned. The rows that expect zero matter as much as the others: they show which button, bumper
// or cursor state shuts an input off.
TEST(CameraInputs, each_scheme_turns_the_view_with_its_own_controls_and_the_swipe_pad) {
    struct Case {
        const char* what;
        int scheme;
        bool freeCursor;
        Inputs give;
        float horizontal, vertical;  // the pivot's inputs at the full sensitivity of 2
    };
    // Expected values are the axis times 2, so a swipe of -0.3 gives -0.6. With a free cursor the
    // mouse is ignored while the swipe pad still turns the view, so that condition must not cover
    // both inputs.
    const Case cases[] = {
        {"mouse look, cursor locked", 0, false, [] { axis("Mouse X", 0.5f); axis("Mouse Y", -0.25f); }, 1.0f, -0.5f},
        {"mouse moving a free cursor", 0, true, [] { axis("Mouse X", 0.5f); }, 0.0f, 0.0f},
        {"swipe pad, free cursor", 0, true, [] { axis("Swipe X", 0.3f); axis("Swipe Y", 0.1f); }, 0.6f, 0.2f},
        {"no input", 1, false, [] {}, 0.0f, 0.0f},
        {"right-button drag", 2, false, [] { input().MouseDown(1); axis("Mouse X", 0.5f); }, 1.0f, 0.0f},
        {"mouse without the button", 2, false, [] { axis("Mouse X", 0.5f); }, 0.0f, 0.0f},
        {"swipe pad", 2, false, [] { axis("Swipe X", -0.3f); }, -0.6f, 0.0f},
        {"right stick", 3, false, [] { axis("Horizontal2", 0.5f); axis("Vertical2", 0.5f); }, 1.0f, 1.0f},
        {"right stick, sight nudge held", 3, false, [] { axis("Horizontal2", 0.5f); hold("Bumper L"); }, 0.0f, 0.0f},
        {"swipe pad", 3, false, [] { axis("Swipe X", -0.2f); axis("Swipe Y", 0.4f); }, -0.4f, 0.8f},
        {"no input", 3, false, [] {}, 0.0f, 0.0f},
        {"left stick turns, right stick pitches", 4, false, [] { axis("Horizontal", 0.5f); axis("Vertical2", 0.5f); }, 1.0f, 1.0f},
        {"bumper holds the pitch", 4, false, [] { axis("Horizontal", 0.5f); axis("Vertical2", 0.5f); hold("Bumper L"); }, 1.0f, 0.0f},
        {"swipe pad", 4, false, [] { axis("Swipe X", 0.25f); }, 0.5f, 0.0f},
        {"right stick", 5, false, [] { axis("Horizontal2", -0.5f); axis("Vertical2", 0.25f); }, -1.0f, 0.5f},
        {"swipe pad", 5, false, [] { axis("Swipe Y", -0.5f); }, 0.0f, -1.0f},
    };
    // Rows never release what they press: the right-button drag comes just before the row that
    // needs the button up. They rely on each new world starting with neutral input.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("scheme ") + std::to_string(c.scheme) + ": " + c.what);
        Options o;
        o.freeCursor = c.freeCursor;
        Viewed v(c.scheme, o);
        ASSERT_TRUE(v.loaded);
        // Taken after the constructor's frame and before the input, so the differences below cover
        // exactly one frame of turning.
        const float yaw = v.yaw(), pitch = v.pitch();
        c.give();
        v.world.Frame();
        EXPECT_NEAR(v.rotation->Horizontal_Input, c.horizontal, 1e-5);
        EXPECT_NEAR(v.rotation->Vertical_Input, c.vertical, 1e-5);
        // The view turns by the input times the degrees per unit; pushing up raises it.
        EXPECT_NEAR(platform::Mathf::DeltaAngle(yaw, v.yaw()), c.horizontal * v.rotation->Horizontal_Speed, 1e-3);
        // The sign is reversed because a larger z lifts the camera on its arm and makes it look
        // down. Pushing up therefore has to lower the angle for the view to rise.
        EXPECT_NEAR(v.pitch() - pitch, -c.vertical * v.rotation->Vertical_Speed, 1e-3);
    }
}

// Narrow views get a smaller multiplier, so that the same push of the stick does not sweep a
// zoomed-in picture too fast.
TEST(CameraInputs, the_turn_slows_as_the_view_narrows) {
    EXPECT_FLOAT_EQ(Camera_Rotation_Multiplier(nullptr), 1.0f) << "no main camera: plain input";
    struct Case {
        float fov, multiplier;
    };
    // The multiplier runs in a straight line from 0.1 at zero degrees to 2 at 15 and stays at 2
    // above that. At 7.5 degrees it is 0.1 + 1.9 * 0.5 = 1.05, at 5 degrees 0.1 + 1.9 / 3, about
    // 0.733.
    for (const Case c : {Case{50, 2}, Case{15, 2}, Case{7.5f, 1.05f}, Case{5, 0.1f + 1.9f / 3.0f}}) {
        SCOPED_TRACE(c.fov);
        Options o;
        o.fov = c.fov;
        Viewed v(3, o);
        ASSERT_TRUE(v.loaded);
        // A full push of 1 makes the pivot's input equal to the multiplier itself.
        axis("Horizontal2", 1.0f);
        v.world.Frame();
        EXPECT_NEAR(v.rotation->Horizontal_Input, c.multiplier, 1e-5);
    }
}

// Zoom is a share of the current field of view, not a number of degrees, so one step feels alike
// at every width. At 40 degrees a wheel step of -0.2 asks for 32.
TEST(CameraInputs, each_scheme_zooms_with_its_own_controls_and_a_pinch) {
    struct Case {
        const char* what;
        int scheme;
        Inputs give;
        float zoom;  // relative change of the wanted field of view; positive widens
    };
    // One wheel notch counts 0.2, a full trigger or a held button 0.05 per frame, and a pinch
    // passes its own value with the sign turned. The stick schemes 3 and 5 take the wheel as well.
    const Case cases[] = {
        {"wheel away", 0, [] { input().Scroll(1); }, -0.2f},
        {"wheel back", 2, [] { input().Scroll(-2); }, 0.4f},
        {"pinch spreading", 1, [] { axis("Pinch", 0.1f); }, -0.1f},
        {"left trigger", 3, [] { axis("Trigger L", 1); }, 0.05f},
        {"right trigger", 4, [] { axis("Trigger R", 1); }, -0.05f},
        {"pinch closing", 3, [] { axis("Pinch", -0.2f); }, 0.2f},
        {"wheel on a desktop", 3, [] { input().Scroll(1); }, -0.2f},
        {"wheel on a desktop", 5, [] { input().Scroll(-1); }, 0.2f},
        {"Jump", 5, [] { hold("Jump"); }, -0.05f},
        {"Fire2", 5, [] { hold("Fire2"); }, 0.05f},
        {"pinch spreading", 5, [] { axis("Pinch", 0.25f); }, -0.25f},
        {"no input", 5, [] {}, 0.0f},
        {"no input", 0, [] {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("scheme ") + std::to_string(c.scheme) + ": " + c.what);
        Viewed v(c.scheme);
        ASSERT_TRUE(v.loaded);
        const float fov = v.camera->fieldOfView;
        c.give();
        v.world.Frame();
        EXPECT_NEAR(v.zoom->Zoom_Input, c.zoom, 1e-5);
        // The exact amount is checked on the wanted field of view; for the camera itself only the
        // direction is checked further down.
        EXPECT_NEAR(v.zoom->targetFOV, fov * (1 + c.zoom), 1e-3);
        if (c.zoom == 0) EXPECT_EQ(v.camera->fieldOfView, fov) << "no input leaves the view as it is";
        else EXPECT_EQ(v.camera->fieldOfView < fov, c.zoom < 0);
    }
}

// The scene has two camera points, so the index goes 0, 1 and back to 0. A new step needs a
// release first: the key has to come up, and the pad axis has to return to exactly 0.
TEST(CameraInputs, the_keyboard_and_the_pad_step_through_the_camera_points_once_per_press) {
    Viewed keys(0);
    ASSERT_TRUE(keys.loaded);
    ASSERT_EQ(keys.manager->index, 0);
    input().KeyDown(KeyCode::F);
    keys.world.Frames(3);
    EXPECT_EQ(keys.manager->index, 1);
    input().KeyUp(KeyCode::F);
    // The release needs a frame of its own, or the key would go up and down again between two
    // frames and the second press could be missed.
    keys.world.Frame();
    input().KeyDown(KeyCode::F);
    keys.world.Frame();
    EXPECT_EQ(keys.manager->index, 0) << "the list wraps";

    Viewed pad(4);
    ASSERT_TRUE(pad.loaded);
    axis("Vertical3", 1);  // held up: one switch
    pad.world.Frames(5);
    EXPECT_EQ(pad.manager->index, 1);
    axis("Vertical3", -1);  // down is the remote camera's, and does not re-arm the switch
    pad.world.Frame();
    axis("Vertical3", 1);
    pad.world.Frame();
    EXPECT_EQ(pad.manager->index, 1);
    axis("Vertical3", 0);  // released to exactly 0, then pushed again
    pad.world.Frame();
    // Half a push is enough once the switch is armed again; it does not wait for the axis to reach
    // 1.
    axis("Vertical3", 0.5f);
    pad.world.Frame();
    EXPECT_EQ(pad.manager->index, 0);
}

// The first part swings the view home with the button in each stick scheme. The second clicks on
// the swipe pad and expects the view to carry on to where it was already heading.
TEST(CameraInputs, fire1_swings_the_stick_schemes_view_ahead_but_a_click_on_the_swipe_pad_does_not) {
    for (int scheme : {3, 4, 5}) {
        SCOPED_TRACE(scheme);
        Viewed v(scheme);
        ASSERT_TRUE(v.loaded);
        // Only the target moves here and the view follows at 18 degrees a frame. After two frames
        // it is about 36 degrees off, near enough for the three frames from the press on to bring
        // it back.
        v.rotation->targetAngles.y += 120.0f;  // looking off to the side
        v.world.Frames(2);
        input().ButtonDown("Fire1");
        v.world.Frame();
        input().ButtonUp("Fire1");
        v.world.Frames(2);
        // Within a degree: the bearing is taken in the pitched pivot's frame.
        EXPECT_NEAR(platform::Mathf::DeltaAngle(v.yaw(), 90.0f), 0.0f, 1.0f) << "back along the hull";
        // The pitch must still be the 10 degrees the rig starts with, as the view was only turned
        // sideways.
        EXPECT_NEAR(v.pitch(), 10.0f, 1e-3);
    }
    Viewed v(3);
    ASSERT_TRUE(v.loaded);
    ASSERT_TRUE(platform::LoadSceneText(kPad, "pad.json", v.world.scene()));
    v.rotation->targetAngles.y += 120.0f;
    v.world.Frame();
    input().SetPointer({900, 360});  // the click lands on the swipe pad
    input().MouseDown(0);
    v.world.Frames(10);  // the view turns 18 degrees a frame
    // Without this check a layout change that moved the pad from under the pointer would leave the
    // last expectation testing something else.
    ASSERT_TRUE(platform::Input::IsPointerOverUI());
    // 210 is the starting 90 plus the 120 asked for. Eleven frames at 18 degrees are more than
    // enough to get there; a view sent home by the click would end near 90.
    EXPECT_NEAR(platform::Mathf::DeltaAngle(v.yaw(), 210.0f), 0.0f, 1e-3);
}

// Runs 15 seconds of drift and keeps the extremes of the pitch, with half a degree of slack at
// either end.
TEST(CameraInputs, the_demonstration_drift_turns_slowly_and_keeps_the_pitch_between_level_and_ten_degrees) {
    Options o;
    o.demo = true;
    Viewed v(3, o);
    ASSERT_TRUE(v.loaded);
    axis("Horizontal2", 1);  // the player's stick is ignored
    float lowest = 90, highest = -90;
    for (int i = 0; i < 900; ++i) {
        v.world.Frame();
        lowest = std::min(lowest, v.pitch());
        highest = std::max(highest, v.pitch());
        // The held stick would give an input of 2, so this bound also proves that the player's
        // input does not get through.
        ASSERT_LE(std::fabs(v.rotation->Horizontal_Input), 0.1f);
    }
    EXPECT_GE(lowest, -0.5f);
    EXPECT_LE(highest, 10.5f);
    // A view that never moved would pass both limits above, hence the demand for some travel.
    EXPECT_GT(highest - lowest, 1.0f) << "the pitch wanders";
}

// Runs the same idle wait with the option on and off, so the difference at the end can only come
// from the option.
TEST(CameraInputs, the_optional_swing_back_turns_an_idle_orbit_view_behind_the_hull) {
    for (bool swing : {false, true}) {
        SCOPED_TRACE(swing ? "swing back on" : "off, as by default");
        Options o;
        o.swingBack = swing;
        Viewed v(3, o);
        ASSERT_TRUE(v.loaded);
        axis("Horizontal2", 1);  // turn 60 degrees off the hull's line
        v.world.Frames(10);
        axis("Horizontal2", 0);
        v.world.Frame();
        const float turned = v.yaw();
        // Ten frames at an input of 2 and 3 degrees per unit make 60 degrees. The rest of the test
        // measures from this angle, so it stops here if the turn came out differently.
        ASSERT_NEAR(platform::Mathf::DeltaAngle(90.0f, turned), 60.0f, 1e-2);
        v.world.Frames(150);  // 2.5 s without input: nothing yet
        EXPECT_NEAR(platform::Mathf::DeltaAngle(turned, v.yaw()), 0.0f, 1e-3);
        v.world.Frames(150);  // 5 s: the swing, at 60 degrees a second, is done
        EXPECT_NEAR(platform::Mathf::DeltaAngle(90.0f, v.yaw()), swing ? 0.0f : 60.0f, 1e-2);
    }
}
