// The fire adapters of the player schemes, fed through the input layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/input/aim_test_support.h"
#include "kit/input/control_test_support.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;

namespace {

// A player tank whose gun sits on a turret (or straight on the hull), a view along +z or +x and a
// wall on each side for the free aim to land on.
const char* kScene = R"({"objects": [
  {"name": "View", "tag": "MainCamera", "position": [0, 3, -8], "rotation": [0, @VIEW_YAW@, 0], "components": [{"type": "Camera"}]},
  {"name": "Tank", "components": [{"type": "ID_Settings_CS", "Tank_ID": 1}], "children": [
    {"name": "MainBody", "components": [{"type": "Aiming_Control_CS", "Input_Type": @TYPE@, "OpenFire_Angle": 2}], "children": [
      {"name": "Turret_Base", "position": [0, 1, 0], "components": [@TURRET@], "children": [
        {"name": "Cannon_Base", "position": [0, 0.4, 1], "components": [
          {"type": "Cannon_Fire_CS", "Input_Type": @TYPE@, "Reload_Time": 0.3}]}]}]}]},
  {"name": "Wall_Ahead", "position": [0, 5, 40], "components": [{"type": "BoxCollider", "size": [200, 40, 1]}]},
  {"name": "Wall_Right", "position": [40, 5, 0], "components": [{"type": "BoxCollider", "size": [1, 40, 200]}]}
]})";

// One player tank in a freshly loaded scene, with the input scheme, the turret and the view
// direction chosen per test. A failed load only leaves loaded false, so a test must assert it
// before it calls fire() or turret().
struct Gun {
    Gun(int inputType, bool onTurret = true, float viewYaw = 0) {
        // @TYPE@ stands in both the aiming and the cannon component, so one number puts them on
        // the same scheme. Without a turret its marker becomes empty text, which leaves an empty
        // component list and a gun straight on the hull.
        const std::string text = ostrak_test::Filled(
            kScene, {{"@TYPE@", std::to_string(inputType)},
                     {"@TURRET@", onTurret ? R"({"type": "Turret_Horizontal_CS", "Speed_Mag": 30})" : ""},
                     {"@VIEW_YAW@", std::to_string(viewYaw)}});
        loaded = platform::LoadSceneText(text, "fire_input.json", world.scene());
        world.Frame();
    }
    // Dereferences what it finds without a check, so it needs a loaded scene; turret() hands back
    // a pointer because a tank may have none.
    Cannon_Fire_CS& fire() { return *world.scene().Find("Tank")->GetComponentInChildren<Cannon_Fire_CS>(); }
    Turret_Horizontal_CS* turret() { return world.scene().Find("Tank")->GetComponentInChildren<Turret_Horizontal_CS>(); }
    /// Frames until the gun fires, at most `limit`; -1 when it never did.
    int framesUntilShot(int limit) {
        // The result is a zero-based frame index, so 0 means the gun fired in the first frame
        // after the call. A shot is seen as Is_Loaded going false, so the gun must be loaded on
        // entry; one still reloading would return 0 without firing.
        for (int i = 0; i < limit; ++i) {
            world.Frame();
            if (!fire().Is_Loaded) return i;
        }
        return -1;
    }

    // Declared before the world so that it is constructed first and also captures what is logged
    // while the scene loads.
    platform::LogCapture log;
    ControlWorld world;
    bool loaded = false;
};

/// Holds a control (true) or lets it go (false).
using Control = std::function<void(bool)>;
Control mouseLeft() {
    // The input is fetched when the control is used, not when it is made. The case table is built
    // before any Gun and its world exist, so holding on to the input here would be too early.
    return [](bool down) { down ? ostrak_test::input().MouseDown(0) : ostrak_test::input().MouseUp(0); };
}
Control button(const char* name) {
    return [name](bool down) { down ? ostrak_test::input().ButtonDown(name) : ostrak_test::input().ButtonUp(name); };
}

}  // namespace

// The foreign control comes first: if it does nothing, the gun is still loaded and the scheme's
// own control must fire it in the very next frame. In the reverse order the reload would blur the
// result.
TEST(FireInput, each_scheme_fires_on_its_own_control_and_not_on_another_schemes) {
    struct Case {
        int inputType;
        Control own;
        Control other;
    };
    const Case cases[] = {{0, mouseLeft(), button("Bumper R")}, {1, mouseLeft(), button("Fire3")},
                          {2, mouseLeft(), button("Bumper R")}, {3, button("Bumper R"), mouseLeft()},
                          {4, button("Bumper R"), button("Fire3")}, {5, button("Fire3"), button("Bumper R")}};
    for (const Case& c : cases) {
        Gun gun(c.inputType);
        ASSERT_TRUE(gun.loaded);
        ostrak_test::input().SetPointer({640, 504});  // the pointer scheme aims where the others do
        c.other(true);
        EXPECT_EQ(gun.framesUntilShot(30), -1) << "scheme " << c.inputType;
        c.other(false);
        c.own(true);
        // The limit of 2 lets a late shot show up as 1 in the failure message; 0 alone passes.
        EXPECT_EQ(gun.framesUntilShot(2), 0) << "scheme " << c.inputType;
        c.own(false);
    }
}

TEST(FireInput, a_held_control_fires_again_as_soon_as_each_reload_ends) {
    Gun gun(3);
    ASSERT_TRUE(gun.loaded);
    ostrak_test::input().ButtonDown("Bumper R");
    int shots = 0;
    // Starts true so that a shot in the first frame counts. A shot is the change from loaded to
    // not loaded between two frames, so the frames of one reload are not counted again.
    bool wasLoaded = true;
    for (int i = 0; i < 60; ++i) {  // 1 s; the reload takes 0.1 s
        gun.world.Frame();
        if (wasLoaded && !gun.fire().Is_Loaded) ++shots;
        wasLoaded = gun.fire().Is_Loaded;
    }
    // At 0.1 s a reload, one second has room for about ten shots; five is a loose lower bound that
    // one shot per press would still miss.
    EXPECT_GE(shots, 5);
    ostrak_test::input().ButtonUp("Bumper R");
    // 20 frames are a third of a second, longer than the reload, so the last shot's reload has
    // ended and an empty gun would mean it fired again.
    gun.world.Frames(20);
    EXPECT_TRUE(gun.fire().Is_Loaded) << "let go, the gun stays loaded";
}

TEST(FireInput, the_left_button_waits_until_the_turret_is_laid_on_the_aimed_point) {
    // The view looks to the right, so the free aim lies 90 degrees off the gun.
    Gun gun(0, true, 90);
    ASSERT_TRUE(gun.loaded);
    ostrak_test::input().MouseDown(0);
    const int shot = gun.framesUntilShot(600);
    // 60 frames are one second of traverse. A gun that did not fire at all returns -1 and fails
    // here too.
    ASSERT_GT(shot, 60) << "no shot while the turret traverses";
    ASSERT_NE(gun.turret(), nullptr);
    EXPECT_TRUE(gun.turret()->Is_Ready);
    const platform::Vector3 aim = gun.fire().transform().forward();
    // Both directions are flattened to the ground plane, so gun elevation plays no part. The limit
    // of 2.5 degrees sits just above the scene's OpenFire_Angle of 2. framesUntilShot stops on the
    // frame of the shot, so this is the pose the gun fired in.
    platform::Vector3 wanted = gun.world.scene().Find("Tank/MainBody")->GetComponent<Aiming_Control_CS>()->Target_Position -
                               gun.fire().transform().position();
    wanted.y = 0;
    EXPECT_LT(platform::Vector3::Angle(platform::Vector3(aim.x, 0, aim.z), wanted), 2.5f)
        << "the gun points at the aimed point when it fires";
}

TEST(FireInput, a_gun_without_a_turret_fires_on_the_left_button_alone) {
    // The same 90 degree offset that holds the turret gun back for over a second; here the shot
    // must come in the first frame.
    Gun gun(0, false, 90);
    ASSERT_TRUE(gun.loaded);
    ASSERT_EQ(gun.turret(), nullptr);
    ostrak_test::input().MouseDown(0);
    EXPECT_EQ(gun.framesUntilShot(2), 0);
    EXPECT_EQ(ostrak_test::UnexpectedErrors(gun.log), 0);
}
