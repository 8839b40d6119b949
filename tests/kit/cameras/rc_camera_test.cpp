// The remote spectator camera: switched on from the controls, it takes over from the player's
// tank, jumps to the position nearest that tank and keeps it in view; the sight wins while open.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/cameras/RC_Camera_CS.h"
#include "kit/input/aim_test_support.h"
#include "kit/input/control_test_support.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::Camera;
using platform::GameObject;
using platform::KeyCode;
using platform::Vector3;

namespace {

// The player's tank with its rig and sight; three remote positions, two of them as far from the
// tank's start as each other; the remote camera.
const char* kTank = R"({"objects": [
  {"name": "@NAME@", "position": @AT@, "components": [{"type": "ID_Settings_CS", "Tank_ID": 1}], "children": [
    {"name": "MainBody", "components": [{"type": "Rigidbody", "isKinematic": true}], "children": [
      {"name": "Rig", "components": [{"type": "Camera_Points_Manager_CS",
         "Camera_Points": [{"Camera_Point": {"ref": "@NAME@/MainBody"}, "Rotation_Type": 1}]}], "children": [
        {"name": "Camera", "position": [0, 3, -10], "components": [{"type": "Camera"}, {"type": "AudioListener"}]}]},
      {"name": "Sight", "position": [0.5, 2, 1], "components": [{"type": "Camera"}, {"type": "Gun_Camera_CS"}]}]}]}
]})";

// The range holds no tank. West and East lie 20 to either side of the origin and West comes first
// in the pack, which is what the tie in the first test rests on. The marks are replaced as plain
// text, so whatever goes in must still read as a JSON number.
const char* kRange = R"({"objects": [
  {"name": "Input_Type_Manager", "components": [{"type": "Input_Type_Manager_CS", "Input_Type": @TYPE@, "Show_Cursor_Forcibly": true}]},
  {"name": "RC_Positions", "children": [
    {"name": "West", "position": [-20, 5, 0]}, {"name": "East", "position": [20, 5, 0]}, {"name": "North", "position": [0, 5, 100]}]},
  {"name": "RC_Camera", "position": [0, 30, -50], "components": [{"type": "Camera", "fieldOfView": @FOV@}, {"type": "AudioListener"},
    {"type": "RC_Camera_CS", "Position_Pack": {"ref": "RC_Positions"}}]}
]})";

using ostrak_test::Filled;

// Loads the range and then the tank, and runs one frame so that the components are up before a
// test acts. Loading can fail without stopping the constructor, so a test has to assert loaded
// before it uses the lookups, which dereference what they find.
struct Spectated {
    explicit Spectated(int inputType, float fov = 40, bool withTank = true) {
        loaded = platform::LoadSceneText(Filled(kRange, {{"@TYPE@", std::to_string(inputType)}, {"@FOV@", std::to_string(fov)}}),
                                         "rc_range.json", world.scene());
        // A range that failed to load keeps the flag false and the tank is not even tried.
        if (withTank) loaded = loaded && AddTank("Tank", "[0, 0, 0]");
        world.Frame();
    }
    // The name fills the root object and the reference in the camera points alike, so a second
    // tank's rig refers to its own hull and not to the first one's.
    bool AddTank(const std::string& name, const std::string& at) {
        return platform::LoadSceneText(Filled(kTank, {{"@NAME@", name}, {"@AT@", at}}), name + ".json", world.scene());
    }
    Camera* remote() { return world.scene().Find("RC_Camera")->GetComponent<Camera>(); }
    RC_Camera_CS* rc() { return world.scene().Find("RC_Camera")->GetComponent<RC_Camera_CS>(); }
    // Looked up afresh on every call, so no pointer goes stale when a tank is destroyed and
    // another is loaded. The named tank must be in the scene.
    GameObject* hull(const char* tank = "Tank") { return &world.scene().Find(tank)->transform().Find("MainBody")->gameObject(); }
    Camera* rigCamera(const char* tank = "Tank") {
        return hull(tank)->transform().Find("Rig/Camera")->gameObject().GetComponent<Camera>();
    }
    Camera* sight() { return hull()->transform().Find("Sight")->gameObject().GetComponent<Camera>(); }
    // One frame with the key down and one with it up: a single press, finished when the call
    // returns. A test that needs the key held has to press and release it itself.
    void tap(KeyCode k) {
        ostrak_test::input().KeyDown(k);
        world.Frame();
        ostrak_test::input().KeyUp(k);
        world.Frame();
    }
    // All three must change hands together: the main camera, the rig camera's enabled state and
    // the active listener. It asks the tank named "Tank", so it can't be used once that one is
    // destroyed.
    bool remoteShown() {
        return Camera::main() == remote() && !rigCamera()->enabled() &&
               platform::AudioListener::active() == remote()->GetComponent<platform::AudioListener>();
    }
    /// The remote camera stands at the position of that name and looks at the hull.
    bool watchesFrom(const char* position, GameObject* tank) {
        const Vector3 at = world.scene().Find("RC_Positions")->transform().Find(position)->position();
        const platform::Transform& camera = remote()->transform();
        const Vector3 toTank = (tank->transform().position() - camera.position()).normalized();
        // A dot product above 0.9999 allows the view to be about 0.8 degrees off the line to the
        // tank.
        return Vector3::Distance(camera.position(), at) < 1e-3f && Vector3::Dot(camera.forward(), toTank) > 0.9999f;
    }

    platform::LogCapture log;
    ControlWorld world;
    bool loaded = false;
};

}  // namespace

// At the start the hull is at the origin, about 20.6 from both West and East and 100 from North,
// so the first check is a true tie.
TEST(RCCamera, the_remote_camera_jumps_to_the_position_nearest_the_players_tank) {
    Spectated s(0);
    ASSERT_TRUE(s.loaded);
    EXPECT_FALSE(s.remote()->enabled()) << "off until switched on";
    s.tap(KeyCode::LeftControl);
    ASSERT_TRUE(s.remoteShown());
    EXPECT_TRUE(s.watchesFrom("West", s.hull())) << "of two positions as far away, the first in the pack";

    struct Case {
        Vector3 tankAt;
        const char* position;
    };
    // Each row has one clear winner. For the tank at (15, 0, 10), East is about 12.2 away and West
    // 36.7; at (-12, 0, 20), West is 22.1 away and East 38.1.
    for (const Case& c : {Case{{0, 0, 90}, "North"}, Case{{15, 0, 10}, "East"}, Case{{-12, 0, 20}, "West"}}) {
        s.hull()->transform().setPosition(c.tankAt);
        s.world.Frame();
        EXPECT_TRUE(s.watchesFrom(c.position, s.hull())) << "tank at " << c.tankAt.x << ", " << c.tankAt.z;
    }
    // It keeps the tank in view as the tank moves between jumps.
    s.hull()->transform().setPosition({-12, 0, 30});
    // West is still the nearest at 31.4, against 71.2 for North, so the position stays and just
    // the direction has to change.
    s.world.Frame();
    EXPECT_TRUE(s.watchesFrom("West", s.hull()));
}

// The same key switches the view off again. Camera, listener and tag are checked separately,
// because each could be left behind with the remote camera while the others go back.
TEST(RCCamera, switching_it_off_hands_the_view_back_to_the_tank) {
    Spectated s(1);
    ASSERT_TRUE(s.loaded);
    s.tap(KeyCode::LeftControl);
    ASSERT_TRUE(s.remoteShown());
    s.tap(KeyCode::LeftControl);
    EXPECT_EQ(Camera::main(), s.rigCamera());
    EXPECT_FALSE(s.remote()->enabled());
    EXPECT_EQ(platform::AudioListener::active(), s.rigCamera()->GetComponent<platform::AudioListener>());
    EXPECT_TRUE(s.world.scene().Find("RC_Camera")->CompareTag("Untagged"));
}

// The sight suspends the remote view without switching it off: once Space is released the view
// returns with no second press of LeftControl.
TEST(RCCamera, opening_the_sight_suspends_the_remote_view_and_closing_it_brings_the_view_back) {
    Spectated s(0);
    ASSERT_TRUE(s.loaded);
    s.tap(KeyCode::LeftControl);
    ASSERT_TRUE(s.remoteShown());
    ostrak_test::input().KeyDown(KeyCode::Space);
    s.world.Frame();
    EXPECT_EQ(Camera::main(), s.sight());
    EXPECT_FALSE(s.remote()->enabled());
    // The rig camera must stay off as well, or two views would be drawn while the sight is open.
    EXPECT_FALSE(s.rigCamera()->enabled());
    ostrak_test::input().KeyUp(KeyCode::Space);
    s.world.Frame();
    EXPECT_TRUE(s.remoteShown());
}

TEST(RCCamera, stick_schemes_switch_the_remote_view_once_per_push_of_the_pad) {
    for (int scheme : {3, 4, 5}) {
        Spectated s(scheme);
        ASSERT_TRUE(s.loaded);
        ostrak_test::SetAxis("Vertical3", -1);
        s.world.Frames(5);
        EXPECT_TRUE(s.remoteShown()) << "scheme " << scheme << ": held down, switched once";
        // A frame at zero ends the first push, so the next -1 counts as a new one.
        ostrak_test::SetAxis("Vertical3", 0);
        s.world.Frame();
        ostrak_test::SetAxis("Vertical3", -1);
        s.world.Frame();
        EXPECT_FALSE(s.remote()->enabled()) << "scheme " << scheme << ": a second push";
        EXPECT_EQ(Camera::main(), s.rigCamera());
        // Leaves the axis at rest before the next scheme builds its world.
        ostrak_test::SetAxis("Vertical3", 0);
    }
}

TEST(RCCamera, the_mouse_turns_the_view_while_z_is_held) {
    Spectated s(0);
    ASSERT_TRUE(s.loaded);
    s.tap(KeyCode::LeftControl);
    // Taken while the camera still looks at the tank, so the difference below is the mouse's share
    // alone: 0.2 + 3.04 = 3.24 degrees for a "Mouse X" of 1.
    const float yaw = s.remote()->transform().eulerAngles().y;
    ostrak_test::input().KeyDown(KeyCode::Z);
    ostrak_test::input().MovePointer({10, 0});  // "Mouse X" 1
    s.world.Frame();
    // The sensitivity at 40 degrees is 0.2 + 3.8 x 40 / 50.
    EXPECT_NEAR(platform::Mathf::DeltaAngle(yaw, s.remote()->transform().eulerAngles().y), 3.24f, 0.01f);
    ostrak_test::input().KeyUp(KeyCode::Z);
    s.world.Frame();
    EXPECT_TRUE(s.watchesFrom("West", s.hull())) << "let go, it looks at the tank again";
}

TEST(RCCamera, a_full_stick_deflection_looks_half_a_turn_beside_the_line_to_the_tank) {
    Spectated s(3, 50);  // at 50 degrees the stick sensitivity is 1
    ASSERT_TRUE(s.loaded);
    s.rc()->Use_Analog_Stick = true;  // designer-set for the stick schemes
    ostrak_test::SetAxis("Vertical3", -1);
    s.world.Frame();
    ostrak_test::SetAxis("Vertical3", 0);
    s.world.Frame();
    const Vector3 toTank = s.hull()->transform().position() - s.remote()->transform().position();
    // Yaw is counted from +Z towards +X, hence x before z. From West the line to the tank is (20,
    // -5, 0), a yaw of 90 degrees.
    const float lineYaw = std::atan2(toTank.x, toTank.z) * platform::Mathf::Rad2Deg;
    ostrak_test::SetAxis("Horizontal2", 1);
    s.world.Frame();
    // Half a turn to the left and to the right are the same heading, and rounding decides which
    // sign comes out, so the size alone is compared.
    EXPECT_NEAR(std::fabs(platform::Mathf::DeltaAngle(lineYaw, s.remote()->transform().eulerAngles().y)), 180.0f, 0.05f);
    ostrak_test::SetAxis("Horizontal2", 0.5f);  // squared: a quarter of the rate
    s.world.Frame();
    // 0.5 squared is 0.25, and a quarter of 180 is 45. The angle is measured from the line to the
    // tank and does not add to the half turn of the frame before. Here the sign counts too.
    EXPECT_NEAR(platform::Mathf::DeltaAngle(lineYaw, s.remote()->transform().eulerAngles().y), 45.0f, 0.05f);
    ostrak_test::SetAxis("Horizontal2", 0);
}

// The remote view survives the loss of its tank and attaches itself to the next one without
// another key press.
TEST(RCCamera, without_a_selected_tank_it_stays_idle_and_finds_a_rebuilt_tank_again) {
    Spectated s(0);
    ASSERT_TRUE(s.loaded);
    s.tap(KeyCode::LeftControl);
    ASSERT_TRUE(s.remoteShown());
    platform::DestroyImmediate(s.world.scene().Find("Tank"));
    s.world.Frames(3);
    EXPECT_TRUE(s.remote()->enabled()) << "idle: nothing to follow, nothing changes";

    // The new hull is about 7 from North, so a camera that had kept to its old place at West would
    // fail the check.
    ASSERT_TRUE(s.AddTank("Rebuilt", "[0, 0, 95]"));
    s.world.Frames(2);
    EXPECT_TRUE(s.watchesFrom("North", s.hull("Rebuilt")));
    EXPECT_FALSE(s.rigCamera("Rebuilt")->enabled());
    EXPECT_EQ(ostrak_test::UnexpectedErrors(s.log), 0);
}

// Builds its own small scene, because the usual range always brings three positions. There is no
// tank in it either, so the position has to be made without one.
TEST(RCCamera, a_pack_without_positions_gets_one_where_the_camera_stands) {
    const char* text = R"({"objects": [
      {"name": "Empty_Pack"},
      {"name": "RC_Camera", "position": [3, 4, 5], "components": [{"type": "Camera"}, {"type": "RC_Camera_CS", "Position_Pack": {"ref": "Empty_Pack"}}]}]})";
    platform::LogCapture log;
    ControlWorld world;
    ASSERT_TRUE(platform::LoadSceneText(text, "rc_empty_pack.json", world.scene()));
    world.Frame();
    platform::Transform* only = world.scene().Find("Empty_Pack")->transform().Find("RC_Camera_Position (1)");
    ASSERT_NE(only, nullptr);
    // The pack itself is placed nowhere in particular; the new child has to match the camera's
    // world position.
    EXPECT_EQ(only->position(), Vector3(3, 4, 5));
}
