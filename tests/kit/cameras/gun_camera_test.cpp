// The gun sight: it takes over the tank's main camera and listener and hands them back, follows
// the zoom slider, advances the mission tutorial when zoomed in, and goes with its turret.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/DorLevelSelectionManager.h"
#include "kit/cameras/Gun_Camera_CS.h"
#include "kit/input/aim_test_support.h"
#include "kit/input/control_test_support.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/render/camera.h"
#include "platform/ui/slider.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::Camera;
using platform::GameObject;
using platform::KeyCode;

namespace {

// A selected tank with its rig camera and a sight on the turret; the scene's zoom slider; the
// mission's zoom hint and fire control.
const char* kScene = R"({"objects": [
  {"name": "Tank", "components": [{"type": "ID_Settings_CS", "Tank_ID": 1}], "children": [
    {"name": "MainBody", "children": [
      {"name": "Rig", "children": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "AudioListener"}]}]},
      {"name": "Turret", "children": [
        {"name": "Sight", "tag": "MainCamera", "position": [0.5, 0.2, 0.3], "components": [
          {"type": "Camera", "fieldOfView": 30}, {"type": "Gun_Camera_CS", "Input_Type": @TYPE@}]}]}]}]},
  {"name": "Zoom", "components": [{"type": "Canvas"},
     {"type": "zoomSliderController", "mainslider": {"ref": "Zoom/Slider", "component": "Slider"}, "SlideObj": {"ref": "Zoom/Slider"}}],
   "children": [{"name": "Slider", "components": [{"type": "RectTransform"}, {"type": "Slider", "minValue": 1, "maxValue": 50, "value": 45}]}]},
  {"name": "Mission", "components": [{"type": "DorObjectiveHandler", "slideimg": {"ref": "Hints/Zoom_Hint"},
     "ControlsArray": [{"ref": "Hints/Fire_Control"}]}]},
  {"name": "Hints", "children": [{"name": "Zoom_Hint"}, {"name": "Fire_Control", "active": false}]}
]})";

// One loaded scene with short ways to reach its parts. The accessors look objects up by path on
// each call, so they show the scene as it is now: sightObject() gives null once the sight is gone,
// and sight() and gunCamera() must not be called after that.
struct Sighted {
    // Loads, runs beforeStart, then runs one frame. The hook is the place to remove objects before
    // that first frame. A failed load skips the hook, and each test checks loaded before it relies
    // on the scene.
    explicit Sighted(int inputType, const std::function<void(Sighted&)>& beforeStart = {}) {
        // The scene text is not valid JSON until @TYPE@ is replaced, because the placeholder
        // stands unquoted where a number belongs.
        const std::string text = ostrak_test::Filled(kScene, {{"@TYPE@", std::to_string(inputType)}});
        loaded = platform::LoadSceneText(text, "gun_camera.json", world.scene());
        if (loaded && beforeStart) beforeStart(*this);
        world.Frame();
    }
    // The flag is static and outlives the world. Left true, it would already apply during the
    // first frame of the next Sighted, which runs before a test can set it.
    ~Sighted() { DorLevelSelectionManager::isfreemode = false; }
    GameObject* find(const std::string& path) { return ostrak_test::FindPath(world.scene(), path); }
    Camera* rigCamera() { return find("Tank/MainBody/Rig/Camera")->GetComponent<Camera>(); }
    GameObject* sightObject() { return find("Tank/MainBody/Turret/Sight"); }
    Camera* sight() { return sightObject()->GetComponent<Camera>(); }
    Gun_Camera_CS* gunCamera() { return sightObject()->GetComponent<Gun_Camera_CS>(); }
    platform::Slider* slider() { return find("Zoom/Slider")->GetComponent<platform::Slider>(); }
    // The takeover has four parts that must change together: main camera, the rig camera's enabled
    // state, active listener and the sight's tag. Checking them all catches a half-finished
    // switch.
    bool sightShown() {
        return Camera::main() == sight() && !rigCamera()->enabled() &&
               platform::AudioListener::active() == gunCamera()->Gun_Listener() && sightObject()->CompareTag("MainCamera");
    }
    // Not the opposite of sightShown(): when the tank is deselected both cameras are off and
    // neither function returns true.
    bool mainShown() {
        return Camera::main() == rigCamera() && !sight()->enabled() &&
               platform::AudioListener::active() == gunCamera()->Main_Listener() && sightObject()->CompareTag("Untagged");
    }

    platform::LogCapture log;
    ControlWorld world;
    bool loaded = false;
};

/// Holds (true) or lets go (false) the sight control of a scheme.
using Control = std::function<void(bool)>;

}  // namespace

TEST(GunCamera, the_sight_takes_the_main_camera_and_hands_it_back) {
    auto key = [](bool down) { down ? ostrak_test::input().KeyDown(KeyCode::Space) : ostrak_test::input().KeyUp(KeyCode::Space); };
    auto bumper = [](bool down) { down ? ostrak_test::input().ButtonDown("Bumper L") : ostrak_test::input().ButtonUp("Bumper L"); };
    // A null hold marks the schemes that use the left stick press, which press() below falls back
    // to.
    struct Case {
        int inputType;
        Control hold;     // held while looking through the sight
        bool toggles;     // a press opens it and the next press closes it
    };
    const Case cases[] = {{0, key, false}, {1, key, false}, {2, key, false}, {3, bumper, false},
                          {4, nullptr, true}, {5, nullptr, true}};
    for (const Case& c : cases) {
        Sighted s(c.inputType);
        ASSERT_TRUE(s.loaded);
        // The scene file tags both cameras MainCamera, so this also checks that the sight has
        // given up its tag by the end of the first frame.
        ASSERT_TRUE(s.mainShown()) << "scheme " << c.inputType << " starts in the main view";
        auto press = [&](bool down) {
            if (c.hold) c.hold(down);
            else if (down) ostrak_test::input().ButtonDown("Stick Press L");
            else ostrak_test::input().ButtonUp("Stick Press L");
        };
        press(true);
        s.world.Frame();
        // A toggle scheme must stay open after the button is let go, so the release gets its own
        // frame before the check.
        if (c.toggles) {
            press(false);
            s.world.Frame();
        }
        EXPECT_TRUE(s.sightShown()) << "scheme " << c.inputType;
        // For a held scheme the control is still down from before, and it is the release right
        // after that closes the sight. For a toggle scheme this is the second press, which closes
        // it; its release follows a frame later and must not open it again.
        press(true);
        if (!c.toggles) press(false);
        s.world.Frame();
        if (c.toggles) press(false);
        s.world.Frame();
        EXPECT_TRUE(s.mainShown()) << "scheme " << c.inputType;
    }
}

// When both events fall in one frame the press wins. The later frames bring no new release, so the
// sight stays on although the key is up.
TEST(GunCamera, space_pressed_and_released_within_one_frame_leaves_the_sight_on) {
    Sighted s(0);
    ASSERT_TRUE(s.loaded);
    ostrak_test::input().KeyDown(KeyCode::Space);
    ostrak_test::input().KeyUp(KeyCode::Space);
    s.world.Frames(3);
    EXPECT_TRUE(s.sightShown());
}

TEST(GunCamera, deselecting_the_tank_while_the_sight_is_on_switches_every_camera_of_the_tank_off) {
    Sighted s(0);
    ASSERT_TRUE(s.loaded);
    ostrak_test::input().KeyDown(KeyCode::Space);
    s.world.Frame();
    ASSERT_TRUE(s.sightShown());
    // Sent while Space is still held, so the cameras go off because of the deselection and not
    // because of a release.
    s.find("Tank")->BroadcastMessage("Selected", false);
    s.world.Frame();
    EXPECT_FALSE(s.sight()->enabled());
    EXPECT_FALSE(s.rigCamera()->enabled());
    // There is no other tank in the scene to take over the view, so neither a main camera nor a
    // listener is left.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(platform::AudioListener::active(), nullptr);
    // Not the player's any more: the sight control does nothing.
    ostrak_test::input().KeyUp(KeyCode::Space);
    // The release gets a frame of its own so that the next KeyDown is a fresh press. Without it,
    // the check below could pass merely because the key had never gone up.
    s.world.Frame();
    ostrak_test::input().KeyDown(KeyCode::Space);
    s.world.Frame();
    EXPECT_FALSE(s.sight()->enabled());
}

TEST(GunCamera, the_zoom_slider_below_40_in_a_mission_advances_the_tutorial) {
    struct Case {
        float slider;
        bool freeMode;
        bool advances;
    };
    // The limit is strict: 39.9 advances the tutorial and 40.0 does not. Free mode blocks it at
    // the same 39.9, and 5 shows that a value far below the limit counts too.
    for (const Case& c : {Case{39.9f, false, true}, Case{40.0f, false, false}, Case{39.9f, true, false}, Case{5, false, true}}) {
        Sighted s(0);
        ASSERT_TRUE(s.loaded);
        // Set after the first frame, which is harmless because the slider starts at 45, above the
        // limit. It must come before the frame that sees the new slider value.
        DorLevelSelectionManager::isfreemode = c.freeMode;
        s.slider()->setValue(c.slider);
        s.world.Frame();
        // Space is never pressed here: the slider sets the sight's field of view, and can advance
        // the tutorial, even while the main view is shown.
        EXPECT_FLOAT_EQ(s.sight()->fieldOfView, c.slider) << "the sight shows the slider's value";
        // The second case expects 0 after the first one stored 3, so this also relies on stored
        // values not carrying over from one world to the next.
        EXPECT_EQ(ostrak_test::StoredInt("tutorial"), c.advances ? 3 : 0) << c.slider << " free " << c.freeMode;
        EXPECT_EQ(ostrak_test::StoredInt("Slide"), c.advances ? 1 : 0) << c.slider << " free " << c.freeMode;
        // The two objects swap: the scene starts with the hint active and the fire control
        // inactive, and advancing reverses both.
        EXPECT_EQ(s.find("Hints/Fire_Control")->activeSelf(), c.advances) << c.slider << " free " << c.freeMode;
        EXPECT_EQ(s.find("Hints/Zoom_Hint")->activeSelf(), !c.advances) << c.slider << " free " << c.freeMode;
    }
}

TEST(GunCamera, the_wheel_zooms_the_sight_only_where_no_slider_drives_it) {
    for (bool withSlider : {true, false}) {
        Sighted s(0, [&](Sighted& at) {
            // Removes the slider together with its controller before the first frame, so the sight
            // never gets a value from them.
            if (!withSlider) platform::DestroyImmediate(at.find("Zoom"));
        });
        ASSERT_TRUE(s.loaded);
        const float before = s.sight()->fieldOfView;
        ostrak_test::input().KeyDown(KeyCode::Space);
        s.world.Frame();
        // Read after the sight has opened and before the scroll, so any difference later is due to
        // the wheel alone.
        const float wanted = s.gunCamera()->targetFOV;
        ostrak_test::input().Scroll(1);  // one notch away: 20 % narrower wanted
        s.world.Frame();
        if (withSlider) {
            // 45 is the slider's value in the scene. The target is checked as well, because a
            // changed target would show up as a jump if the slider ever stopped driving the view.
            EXPECT_FLOAT_EQ(s.sight()->fieldOfView, 45.0f);
            EXPECT_FLOAT_EQ(s.gunCamera()->targetFOV, wanted) << "the wheel does not zoom behind the slider's back";
        } else {
            // The view eases towards its target: after one frame it has moved but not overshot,
            // and after 30 more it has arrived. A view of 30 degrees, for example, would end at
            // 24.
            EXPECT_LT(s.sight()->fieldOfView, before);
            EXPECT_GE(s.sight()->fieldOfView, before * 0.8f) << "one frame's step at the most";
            s.world.Frames(30);
            EXPECT_NEAR(s.sight()->fieldOfView, before * 0.8f, 0.01f);
        }
    }
}

TEST(GunCamera, a_destroyed_turret_takes_its_sight_and_gives_the_view_back) {
    Sighted s(0);
    ASSERT_TRUE(s.loaded);
    ostrak_test::input().KeyDown(KeyCode::Space);
    s.world.Frame();
    ASSERT_TRUE(s.sightShown());
    // Sent to the turret, whose child the sight is. Space is still down, so the view returns
    // through the destruction and not through a release.
    s.find("Tank/MainBody/Turret")->BroadcastMessage("Turret_Destroyed_Linkage");
    s.world.Frame();
    // From here on only the rig's accessors may be used, since sight() would read through this
    // null.
    EXPECT_EQ(s.sightObject(), nullptr);
    EXPECT_EQ(Camera::main(), s.rigCamera());
    EXPECT_TRUE(s.rigCamera()->enabled());
}

TEST(GunCamera, a_sight_without_a_main_camera_in_its_tank_removes_itself) {
    // The whole rig goes before the first frame, so the sight finds no other camera in its tank
    // when it starts.
    Sighted s(0, [](Sighted& at) { platform::DestroyImmediate(at.find("Tank/MainBody/Rig")); });
    ASSERT_TRUE(s.loaded);
    s.world.Frame();
    EXPECT_TRUE(s.log.Contains(platform::LogLevel::Warning, "'Gun_Camera_CS' cannot find the main camera."));
    EXPECT_EQ(s.sightObject(), nullptr);
}

TEST(GunCamera, a_sight_placed_beside_a_turret_rides_on_its_mount) {
    // A scene adds the sight to a tank from a template next to the turret, not inside it.
    const char* text = R"({"objects": [
      {"name": "Tank", "children": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Turret", "position": [0, 2, 0], "rotation": [0, 30, 0]},
        {"name": "Sight", "position": [0.5, 0.2, 0.3], "components": [{"type": "Camera"},
          {"type": "Gun_Camera_CS", "Sight_Mount": {"ref": "Tank/Turret"}}]}]}]})";
    platform::LogCapture log;
    ControlWorld world;
    ASSERT_TRUE(platform::LoadSceneText(text, "mounted_sight.json", world.scene()));
    // No frame has run yet, so the sight must already have moved under the turret while the scene
    // was loading.
    platform::Transform* turret = world.scene().Find("Tank")->transform().Find("Turret");
    platform::Transform* sight = turret->Find("Sight");
    ASSERT_NE(sight, nullptr);
    // The local numbers are kept across the move, not the place in the world. The sight's height
    // of 0.2 now counts from the turret at 2, which puts it 2.2 above the tank's origin.
    EXPECT_EQ(sight->localPosition(), platform::Vector3(0.5f, 0.2f, 0.3f));
    // Turning the mount from 30 to 120 degrees tells a real parent link from a pose copied once at
    // load.
    turret->setLocalEulerAngles({0, 120, 0});
    EXPECT_NEAR(platform::Vector3::Angle(sight->forward(), turret->forward()), 0.0f, 0.01f) << "it turns with the turret";
}

TEST(GunCamera, a_paused_sight_takes_no_input) {
    Sighted s(0);
    ASSERT_TRUE(s.loaded);
    s.find("Tank")->BroadcastMessage("Pause", true);
    ostrak_test::input().KeyDown(KeyCode::Space);
    s.world.Frame();
    EXPECT_TRUE(s.mainShown());
    s.find("Tank")->BroadcastMessage("Pause", false);
    // Space went down during the pause, so it is released for a frame first; the press after that
    // is a new one and shows that input works again.
    ostrak_test::input().KeyUp(KeyCode::Space);
    s.world.Frame();
    ostrak_test::input().KeyDown(KeyCode::Space);
    s.world.Frame();
    EXPECT_TRUE(s.sightShown());
}
