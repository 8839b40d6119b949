// The aiming adapters of the player schemes, fed through the input layer: nudges, free aim, locks,
// mode keys, manual laying, shell switching and the mission hints they carry.
#include <gtest/gtest.h>

#include <string>

#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "game/zoomSliderController.h"
#include "kit/cameras/Gun_Camera_CS.h"
#include "kit/input/aim_test_support.h"
#include "kit/input/control_test_support.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::GameObject;
using platform::KeyCode;

namespace {

// A player tank with a turret, a gun with two muzzles, a sight and its rig camera; an enemy 60 m
// ahead; a wall across the range; the view behind the tank; the mission's hint objects.
const char* kScene = R"({"objects": [
  {"name": "View", "tag": "MainCamera", "position": [0, 3, -8], "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Tank", "components": [{"type": "ID_Settings_CS", "Tank_ID": 1}], "children": [
    {"name": "MainBody", "components": [{"type": "Aiming_Control_CS", "Input_Type": @TYPE@}], "children": [
      {"name": "Turret_Base", "position": [0, 1, 0], "components": [{"type": "Turret_Horizontal_CS"}], "children": [
        {"name": "Cannon_Base", "position": [0, 0.4, 1], "components": [{"type": "Cannon_Vertical_CS"}], "children": [
          {"name": "Muzzle_1", "position": [0.2, 0, 3], "components": [{"type": "Bullet_Generator_CS"}]},
          {"name": "Muzzle_2", "position": [-0.2, 0, 3], "components": [{"type": "Bullet_Generator_CS"}]},
          {"name": "Sight", "position": [0.5, 0.3, 0], "components": [{"type": "Camera", "fieldOfView": 20}, {"type": "Gun_Camera_CS"}]}]}]},
      {"name": "Rig_Camera", "position": [0, 3, -8], "components": [{"type": "Camera"}]}]}]},
  {"name": "Enemy", "components": [{"type": "ID_Settings_CS", "Tank_ID": 0, "Relationship": 1}], "children": [
    {"name": "MainBody", "position": [0, 1, 60], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [3, 2, 6]}]}]},
  {"name": "Wall", "position": [0, 5, 40], "components": [{"type": "BoxCollider", "size": [200, 40, 1]}]},
  {"name": "Mission", "components": [{"type": "DorObjectiveHandler",
     "arrows2": {"ref": "Hints/Aim_Hint"}, "automanual": [{"ref": "Hints/Manual"}, {"ref": "Hints/Auto"}]}]},
  {"name": "Hints", "children": [
    {"name": "Aim_Hint", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Manual", "active": false}, {"name": "Auto", "active": false}]},
  {"name": "Zoom", "components": [{"type": "zoomSliderController", "SlideObj": {"ref": "Zoom/Slider"}}], "children": [
    {"name": "Slider", "active": false}]}
]})";

// One firing range per scheme: fills the input type into the scene text, loads it and runs a frame
// so that the aiming control and its adapter are set up. Tests have to check the loaded flag
// first, because the accessors below dereference what they find without a check.
struct Range {
    explicit Range(int inputType, bool freeMode = false, bool withSight = true) {
        // The flag is static and set before loading, so the scene's components see the right mode
        // from their first frame on.
        DorLevelSelectionManager::isfreemode = freeMode;
        const std::string text = ostrak_test::Filled(kScene, {{"@TYPE@", std::to_string(inputType)}});
        loaded = platform::LoadSceneText(text, "aim_adapters.json", world.scene());
        // The sight goes before the first frame, so the tank starts without one instead of losing
        // it later.
        if (loaded && !withSight) platform::DestroyImmediate(find("Tank/MainBody/Turret_Base/Cannon_Base/Sight"));
        world.Frame();
    }
    // Puts the static flag back, since it would otherwise carry free mode into the next test.
    ~Range() { DorLevelSelectionManager::isfreemode = false; }
    GameObject* find(const std::string& path) { return ostrak_test::FindPath(world.scene(), path); }
    Aiming_Control_CS& aiming() { return *find("Tank/MainBody")->GetComponent<Aiming_Control_CS>(); }
    Bullet_Generator_CS& muzzle(const char* name) {
        return *find("Tank/MainBody/Turret_Base/Cannon_Base/" + std::string(name))->GetComponent<Bullet_Generator_CS>();
    }
    /// One frame with a key or button pressed, then released in the next one.
    void tapKey(KeyCode k) {
        // Press and release fall into separate frames, so an adapter that acts on the press and
        // one that acts on the release both get their turn within one tap.
        ostrak_test::input().KeyDown(k);
        world.Frame();
        ostrak_test::input().KeyUp(k);
        world.Frame();
    }
    void tapButton(const char* name) {
        ostrak_test::input().ButtonDown(name);
        world.Frame();
        ostrak_test::input().ButtonUp(name);
        world.Frame();
    }

    // Members are built in this order and destroyed in reverse, so the log is already capturing
    // when the world is made and still is while the world is torn down.
    platform::LogCapture log;
    ControlWorld world;
    bool loaded = false;
};

}  // namespace

// The wall is 1 m thick and centred at z 40, so free aim meets its near face at 39.5. Moved to 50
// the face is at 49.5, and that 10 m jump shows whether aiming is following or held.
TEST(AimInput, holding_space_nudges_the_aim_with_the_mouse_and_releasing_it_snaps_back_to_free_aiming) {
    Range range(0);
    ASSERT_TRUE(range.loaded);
    Aiming_Control_CS& aiming = range.aiming();
    ASSERT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Free) << "the mouse scheme starts aiming freely";
    EXPECT_TRUE(aiming.Use_Auto_Turn);
    EXPECT_NEAR(aiming.Target_Position.z, 39.5f, 0.6f) << "free aim follows what lies under the aim point: the wall";

    platform::InputState& in = ostrak_test::input();
    in.KeyDown(KeyCode::Space);
    in.MovePointer({50, -20});  // "Mouse X" 5 and "Mouse Y" -2 at 0.1 per pixel
    range.world.Frame();
    EXPECT_NEAR(aiming.Adjust_Angle.x, 5 * aiming.Aiming_Sensibility, 1e-4f);
    EXPECT_NEAR(aiming.Adjust_Angle.y, -2 * aiming.Aiming_Sensibility, 1e-4f);

    // While nudging, free aiming holds: a wall that moves away is not followed.
    range.find("Wall")->transform().setPosition({0, 5, 50});
    // Three frames give free aiming ample chance to pick up the moved wall; the target staying
    // near 39.5 shows that it is held while the key is down.
    range.world.Frames(3);
    EXPECT_NEAR(aiming.Target_Position.z, 39.5f, 0.6f);

    in.KeyUp(KeyCode::Space);
    range.world.Frame();
    // The offset has to be cleared in the frame of the release, not eased out, or the guns would
    // go on aiming beside the target.
    EXPECT_EQ(aiming.Adjust_Angle, platform::Vector3::zero()) << "released in this very frame";
    EXPECT_NEAR(aiming.Target_Position.z, 49.5f, 0.6f) << "free aiming resumes at the fixed aim point";
}

// Q and R go down in the same frame. The lock is handled first and ends the adapter's work for
// that frame, so neither the change to free aiming nor the zoom slider may happen. Pressed alone
// later, R does both.
TEST(AimInput, a_lock_ends_the_frame_so_the_free_aim_key_waits_for_a_later_press) {
    Range range(1);
    ASSERT_TRUE(range.loaded);
    Aiming_Control_CS& aiming = range.aiming();
    // The wall at 40 m stands between the tank and the enemy at 60 m, so it is taken away before
    // locking.
    range.find("Wall")->SetActive(false);
    GameObject* slider = range.find("Zoom/Slider");

    platform::InputState& in = ostrak_test::input();
    in.KeyDown(KeyCode::Q);
    in.KeyDown(KeyCode::R);
    range.world.Frame();
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Locked);
    ASSERT_TRUE(aiming.Target_Transform);
    EXPECT_EQ(aiming.Target_Transform->gameObject().name(), "MainBody");
    EXPECT_FALSE(slider->activeSelf()) << "R's zoom slider waits";
    // Both keys are let go for a frame so that the next R counts as a new press and not as one
    // still held.
    in.KeyUp(KeyCode::Q);
    in.KeyUp(KeyCode::R);
    range.world.Frame();

    in.KeyDown(KeyCode::R);
    range.world.Frame();
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Free);
    EXPECT_TRUE(slider->activeSelf()) << "shown while R is held";
    in.KeyUp(KeyCode::R);
    range.world.Frame();
    EXPECT_FALSE(slider->activeSelf());
}

TEST(AimInput, the_right_button_locks_the_tank_nearest_the_aim_point_and_the_middle_button_sends_the_guns_home) {
    Range range(0);
    ASSERT_TRUE(range.loaded);
    Aiming_Control_CS& aiming = range.aiming();
    range.find("Wall")->SetActive(false);
    platform::InputState& in = ostrak_test::input();
    // Button 1 is the right button and button 2 the middle one. The press alone must leave the
    // mode at free, and the lock follows when the button comes up.
    in.MouseDown(1);
    range.world.Frame();
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Free) << "the lock comes on the release";
    in.MouseUp(1);
    range.world.Frame();
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Locked);
    EXPECT_TRUE(aiming.Target_Transform);
    in.MouseDown(2);
    range.world.Frame();
    // Going home also has to drop the locked target, so both the mode and the target are checked.
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Home);
    EXPECT_FALSE(aiming.Target_Transform);
}

TEST(AimInput, the_legacy_scheme_toggles_between_home_and_free_aiming_with_r) {
    struct Case {
        int from;
        int to;
    };
    // Free aiming is the one mode that R turns into home. From home or from a lock it leads to
    // free aiming, so a locked tank needs two presses to send its guns home.
    for (const Case& c : {Case{Aiming_Control_CS::Mode_Free, Aiming_Control_CS::Mode_Home},
                          Case{Aiming_Control_CS::Mode_Home, Aiming_Control_CS::Mode_Free},
                          Case{Aiming_Control_CS::Mode_Locked, Aiming_Control_CS::Mode_Free}}) {
        Range range(2);
        ASSERT_TRUE(range.loaded);
        // The mode is written directly after the first frame, which tests the key alone, without
        // depending on how a lock is reached.
        range.aiming().Mode = c.from;
        range.tapKey(KeyCode::R);
        EXPECT_EQ(range.aiming().Mode, c.to) << "from " << c.from;
    }
}

TEST(AimInput, the_legacy_scheme_aims_where_the_pointer_is_and_locks_what_lies_under_it) {
    Range range(2);
    ASSERT_TRUE(range.loaded);
    Aiming_Control_CS& aiming = range.aiming();
    range.find("Wall")->SetActive(false);
    // Projects the enemy's centre, 60 m ahead and 1 m up, through the main camera, so the pointer
    // positions below don't depend on the size of the screen.
    const platform::Vector3 enemy = platform::Camera::main()->WorldToScreenPoint({0, 1, 60});
    platform::InputState& in = ostrak_test::input();
    in.SetPointer({enemy.x + 300, enemy.y});  // off to the right of the enemy, over open ground
    range.world.Frame();
    EXPECT_GT(aiming.Target_Position.x, 10.0f) << "free aim follows the pointer";
    in.SetPointer({enemy.x, enemy.y});
    // Here the middle button locks, and on the press itself; in the mouse scheme the same button
    // sends the guns home.
    in.MouseDown(2);
    range.world.Frame();
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Locked);
    ASSERT_TRUE(aiming.Target_Transform);
    EXPECT_EQ(aiming.Target_Transform->root().gameObject().name(), "Enemy");
}

// A sight at 10 degrees or wider, or no sight at all, leaves the nudge at full size; at 5 degrees
// it shrinks to 0.525. The vertical part is half the horizontal one, so a full stick at 5 degrees
// gives 0.525 across and 0.2625 up, both times the sensibility.
TEST(AimInput, the_single_stick_nudge_is_finer_through_a_zoomed_in_sight) {
    struct Case {
        float sightFov;  // 0: the tank has no sight
        float scale;
    };
    for (const Case& c : {Case{5, 0.525f}, Case{10, 1}, Case{30, 1}, Case{0, 1}}) {
        Range range(3, false, c.sightFov > 0);
        ASSERT_TRUE(range.loaded);
        // The field of view is set after loading, so the adapter has to read it while nudging and
        // not just once at the start.
        if (c.sightFov > 0)
            range.find("Tank/MainBody/Turret_Base/Cannon_Base/Sight")->GetComponent<platform::Camera>()->fieldOfView = c.sightFov;
        Aiming_Control_CS& aiming = range.aiming();
        // The stick nudges while this bumper is held; letting it go below must clear the offset
        // within one frame.
        ostrak_test::input().ButtonDown("Bumper L");
        ostrak_test::SetAxis("Horizontal2", 1);
        ostrak_test::SetAxis("Vertical2", 1);
        range.world.Frame();
        EXPECT_NEAR(aiming.Adjust_Angle.x, c.scale * aiming.Aiming_Sensibility, 1e-4f) << "sight at " << c.sightFov;
        EXPECT_NEAR(aiming.Adjust_Angle.y, c.scale * 0.5f * aiming.Aiming_Sensibility, 1e-4f) << "sight at " << c.sightFov;
        ostrak_test::input().ButtonUp("Bumper L");
        range.world.Frame();
        EXPECT_EQ(aiming.Adjust_Angle, platform::Vector3::zero());
    }
}

// The steps build on each other: Jump locks the enemy, Fire1 sends the guns home from that lock,
// and the stick press then toggles from home to free and back. Changing their order changes the
// modes to expect.
TEST(AimInput, the_single_stick_buttons_lock_send_home_and_toggle_free_aiming) {
    Range range(3);
    ASSERT_TRUE(range.loaded);
    Aiming_Control_CS& aiming = range.aiming();
    range.find("Wall")->SetActive(false);
    range.tapButton("Jump");
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Locked);
    EXPECT_TRUE(aiming.Target_Transform);
    range.tapButton("Fire1");
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Home);
    range.tapButton("Stick Press L");
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Free);
    range.tapButton("Stick Press L");
    EXPECT_EQ(aiming.Mode, Aiming_Control_CS::Mode_Home);
}

// The turret takes the horizontal axis as it is and the cannon the vertical one with its sign
// turned, so 0.5 and 0.25 become 0.5 and -0.25. Without the bumper the same stick values must give
// no turn rate.
TEST(AimInput, manual_laying_follows_the_sticks_and_stops_when_the_bumper_is_let_go) {
    Range twin(4);
    ASSERT_TRUE(twin.loaded);
    Aiming_Control_CS& aiming = twin.aiming();
    EXPECT_FALSE(aiming.Use_Auto_Turn) << "the twin-stick scheme lays by hand";
    ostrak_test::SetAxis("Horizontal2", 0.5f);
    ostrak_test::SetAxis("Vertical2", 0.25f);
    twin.world.Frame();
    EXPECT_EQ(aiming.Turret_Turn_Rate, 0.0f) << "the right stick turns the tank until the bumper is held";
    ostrak_test::input().ButtonDown("Bumper L");
    twin.world.Frame();
    EXPECT_FLOAT_EQ(aiming.Turret_Turn_Rate, 0.5f);
    EXPECT_FLOAT_EQ(aiming.Cannon_Turn_Rate, -0.25f) << "pushing up raises the muzzle";
    ostrak_test::input().ButtonUp("Bumper L");
    twin.world.Frame();
    // The stick is still pushed here, so the rates fall to 0 because of the bumper alone; rates
    // left standing would keep the turret turning.
    EXPECT_EQ(aiming.Turret_Turn_Rate, 0.0f);
    EXPECT_EQ(aiming.Cannon_Turn_Rate, 0.0f);
}

// No bumper is pressed in this test, unlike in the twin-stick one: the axes reach the turn rates
// directly, and a full push up gives -1 for the cannon.
TEST(AimInput, the_trigger_scheme_lays_with_the_left_stick_at_all_times) {
    Range range(5);
    ASSERT_TRUE(range.loaded);
    Aiming_Control_CS& aiming = range.aiming();
    EXPECT_FALSE(aiming.Use_Auto_Turn);
    ostrak_test::SetAxis("Horizontal", -0.3f);
    ostrak_test::SetAxis("Vertical", 1.0f);
    range.world.Frame();
    EXPECT_FLOAT_EQ(aiming.Turret_Turn_Rate, -0.3f);
    EXPECT_FLOAT_EQ(aiming.Cannon_Turn_Rate, -1.0f);
}

// Two presses go from shell 0 to 1 and back to 0, which shows that the choice wraps round after
// two types. Both muzzles have to follow the same press, or one gun would fire mixed shells.
TEST(AimInput, each_scheme_switches_the_shell_type_of_every_muzzle) {
    struct Case {
        int inputType;
        KeyCode key;          // KeyCode::None: the button below
        const char* button;
    };
    for (const Case& c : {Case{0, KeyCode::V, nullptr}, Case{1, KeyCode::V, nullptr}, Case{2, KeyCode::V, nullptr},
                          Case{3, KeyCode::None, "Back"}, Case{4, KeyCode::None, "Back"}, Case{5, KeyCode::None, "Back"}}) {
        Range range(c.inputType);
        ASSERT_TRUE(range.loaded);
        // A row with a button name taps that button, and one with a null name taps its key, so a
        // row has to fill in exactly one of the two.
        auto press = [&] { c.button ? range.tapButton(c.button) : range.tapKey(c.key); };
        press();
        EXPECT_EQ(range.muzzle("Muzzle_1").bulletType, 1) << "scheme " << c.inputType;
        EXPECT_EQ(range.muzzle("Muzzle_2").bulletType, 1) << "scheme " << c.inputType;
        press();
        EXPECT_EQ(range.muzzle("Muzzle_1").bulletType, 0) << "scheme " << c.inputType;
        // A muzzle that is gone is skipped.
        platform::DestroyImmediate(&range.muzzle("Muzzle_2").gameObject());
        // This third press comes after the adapter has already worked with both muzzles, so it has
        // to cope with one that has since been destroyed and still switch the other from 0 to 1.
        press();
        EXPECT_EQ(range.muzzle("Muzzle_1").bulletType, 1) << "scheme " << c.inputType;
    }
}

// Runs the same keys with free mode off and on. Outside free mode Q shows the Auto hint and R
// switches off the image of the aim hint; in free mode both stay as the scene made them, inactive
// and enabled.
TEST(AimInput, the_lock_and_free_aim_keys_touch_the_mission_hints_only_outside_free_mode) {
    for (bool freeMode : {false, true}) {
        Range range(0, freeMode);
        ASSERT_TRUE(range.loaded);
        range.tapKey(KeyCode::Q);
        EXPECT_EQ(range.find("Hints/Auto")->activeSelf(), !freeMode) << "free mode " << freeMode;
        EXPECT_FALSE(range.find("Hints/Manual")->activeSelf());
        ostrak_test::input().KeyDown(KeyCode::R);
        // R is held here instead of tapped, because the slider is shown just as long as the key is
        // down.
        range.world.Frame();
        EXPECT_EQ(range.find("Hints/Aim_Hint")->GetComponent<platform::Image>()->enabled(), freeMode) << "free mode " << freeMode;
        EXPECT_TRUE(range.find("Zoom/Slider")->activeSelf()) << "the zoom slider shows in free mode too";
        ostrak_test::input().KeyUp(KeyCode::R);
        range.world.Frame();
        EXPECT_FALSE(range.find("Zoom/Slider")->activeSelf());
        // Reads the stored value to show that touching the hints does not count as progress in the
        // tutorial.
        EXPECT_EQ(ostrak_test::StoredInt("tutorial"), 0) << "these hints write no key";
    }
}

TEST(AimInput, the_hints_of_an_absent_mission_handler_and_slider_are_skipped) {
    Range range(0);
    ASSERT_TRUE(range.loaded);
    // The mission and the slider vanish after the first frame, so this covers objects that were
    // there when the adapter started and are gone when the keys are pressed.
    platform::DestroyImmediate(range.find("Mission"));
    platform::DestroyImmediate(range.find("Zoom"));
    range.tapKey(KeyCode::Q);
    range.tapKey(KeyCode::R);
    // The mode shows that R ends in free aiming without its hint and slider, and the log check
    // below that neither key raised an unexpected error on the way.
    EXPECT_EQ(range.aiming().Mode, Aiming_Control_CS::Mode_Free);
    EXPECT_EQ(ostrak_test::UnexpectedErrors(range.log), 0);
}
