// Each player scheme on the Range, headless, driven only through the input layer: the player
// aims at the target 300 m down the range and fires until it is destroyed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/DorLevelSelectionManager.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/input/control_test_support.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/log.h"
#include "platform/input/input_module.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::Vector3;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kMaxSeconds = 90;  // a minute and a half of play per scheme at the most

struct RangePlay {
    explicit RangePlay(int scheme) : world(options(scheme)) {
        DorLevelSelectionManager::isfreemode = false;
        loaded = platform::SceneManager::LoadNow("Range");
    }
    static platform::EngineOptions options(int scheme) {
        platform::EngineOptions o;
        o.inputTypeOverride = scheme;
        return o;
    }
    platform::GameObject* hullOf(const char* tank) {
        platform::GameObject* root = world.engine.scene().Find(tank);
        platform::Transform* hull = root ? root->transform().Find("MainBody") : nullptr;
        return hull ? &hull->gameObject() : nullptr;
    }
    Damage_Control_Center_CS* centre(const char* tank) {
        platform::GameObject* hull = hullOf(tank);
        return hull ? hull->GetComponent<Damage_Control_Center_CS>() : nullptr;
    }
    Bullet_Generator_CS* muzzle() {
        platform::GameObject* hull = hullOf("MediumTank");
        return hull ? hull->GetComponentInChildren<Bullet_Generator_CS>() : nullptr;
    }
    /// Plays until the target is destroyed or time runs out; `each` runs before every frame.
    bool PlayUntilDestroyed(const char* tank, const std::function<void(int)>& each = {}) {
        Damage_Control_Center_CS* target = centre(tank);
        if (!target) return false;
        for (int frame = 0; frame < kMaxSeconds * kFramesPerSecond && !target->isDead; ++frame) {
            if (each) each(frame);
            world.Frame();
        }
        return target->isDead;
    }

    platform::LogCapture log;
    ControlWorld world;
    bool loaded = false;
};

/// Where the player sees a tank on the screen.
Vector3 onScreen(RangePlay& play, const char* tank) {
    platform::Camera* camera = platform::Camera::main();
    platform::GameObject* hull = play.hullOf(tank);
    return camera && hull ? camera->WorldToScreenPoint(hull->transform().position() + Vector3(0, 0.6f, 0)) : Vector3();
}

/// A gunner laying by hand: pushes the laying stick toward the target's hull as seen from the
/// muzzle (allowing for the shell's drop) and presses the fire control once the gun is on it.
struct Gunner {
    const char* horizontal;
    const char* vertical;
    const char* fire;

    void operator()(RangePlay& play, const char* tank) const {
        Bullet_Generator_CS* muzzle = play.muzzle();
        platform::GameObject* hull = play.hullOf(tank);
        if (!muzzle || !hull) return;
        const Vector3 from = muzzle->transform().position();
        Vector3 to = hull->transform().position() + Vector3(0, 0.6f, 0) - from;
        const float flight = to.magnitude() / 600.0f;  // AP muzzle velocity of the medium gun
        to.y += 0.5f * 9.81f * flight * flight;
        const Vector3 aim = muzzle->transform().forward();
        const float yawError = platform::Mathf::DeltaAngle(std::atan2(aim.x, aim.z) * platform::Mathf::Rad2Deg,
                                                           std::atan2(to.x, to.z) * platform::Mathf::Rad2Deg);
        const float pitchError = (std::atan2(to.y, std::hypot(to.x, to.z)) - std::asin(aim.y)) * platform::Mathf::Rad2Deg;
        // Quantised as a person's stick would be; sticks rest at exactly 0.
        auto stick = [](float v) { return std::round(platform::Mathf::Clamp(v, -1.0f, 1.0f) * 100.0f) / 100.0f; };
        ostrak_test::SetAxis(horizontal, stick(yawError * 0.15f));
        ostrak_test::SetAxis(vertical, stick(pitchError * 0.5f));
        const bool laid = std::fabs(yawError) < 0.3f && std::fabs(pitchError) < 0.2f;
        if (laid) ostrak_test::input().ButtonDown(fire);
        else ostrak_test::input().ButtonUp(fire);
    }
};

std::string scriptPath(const char* name) { return std::string(OSTRAK_SOURCE_DIR) + "/assets/input/" + name; }

}  // namespace

// The scripted runs of the range, replayed as the game replays them with --input.
TEST(AimAndFire, the_range_scripts_of_schemes_zero_and_three_destroy_the_300_m_target) {
    struct Case {
        int scheme;
        const char* script;
    };
    for (const Case& c : {Case{0, "range_scheme0.json"}, Case{3, "range_scheme3.json"}}) {
        RangePlay play(c.scheme);
        ASSERT_TRUE(play.loaded);
        ASSERT_TRUE(platform::PlayInputScript(play.world.engine, scriptPath(c.script))) << c.script;
        EXPECT_TRUE(play.PlayUntilDestroyed("Target_300")) << "scheme " << c.scheme;
        EXPECT_FALSE(play.centre("MediumTank")->isDead);
        EXPECT_FALSE(play.centre("Target_100")->isDead) << "scheme " << c.scheme << " locked the target nearest the aim point";
    }
}

TEST(AimAndFire, keyboard_and_mouse_schemes_lock_on_the_target_and_fire_with_the_left_button) {
    // Scheme 1 locks with the right button as scheme 0 does; scheme 2 points at the target and
    // locks what lies under the pointer with the middle button.
    for (int scheme : {1, 2}) {
        RangePlay play(scheme);
        ASSERT_TRUE(play.loaded);
        platform::InputState& in = ostrak_test::input();
        const bool destroyed = play.PlayUntilDestroyed("Target_300", [&](int frame) {
            if (frame == 120) {
                if (scheme == 2) {
                    const Vector3 p = onScreen(play, "Target_300");
                    in.SetPointer({p.x, p.y});
                }
            }
            if (frame == 121) in.MouseDown(scheme == 2 ? 2 : 1);
            if (frame == 123) in.MouseUp(scheme == 2 ? 2 : 1);
            if (frame == 180) in.MouseDown(0);
        });
        EXPECT_TRUE(destroyed) << "scheme " << scheme;
        EXPECT_FALSE(play.centre("Target_100")->isDead) << "scheme " << scheme;
    }
}

TEST(AimAndFire, stick_schemes_lay_the_gun_by_hand_and_destroy_the_target) {
    // Scheme 4 lays with the right stick while "Bumper L" is held and fires with "Bumper R";
    // scheme 5 lays with the left stick and fires with "Fire3".
    struct Case {
        int scheme;
        Gunner gunner;
        const char* hold;
    };
    for (const Case& c : {Case{4, {"Horizontal2", "Vertical2", "Bumper R"}, "Bumper L"},
                          Case{5, {"Horizontal", "Vertical", "Fire3"}, nullptr}}) {
        RangePlay play(c.scheme);
        ASSERT_TRUE(play.loaded);
        if (c.hold) ostrak_test::input().ButtonDown(c.hold);
        const bool destroyed = play.PlayUntilDestroyed("Target_300", [&](int frame) {
            if (frame >= 120 && frame % 3 == 0) c.gunner(play, "Target_300");
        });
        EXPECT_TRUE(destroyed) << "scheme " << c.scheme;
        EXPECT_FALSE(play.centre("Target_100")->isDead) << "scheme " << c.scheme;
    }
}

// On a desktop the one-stick scheme is played with the mouse on its on-screen controls. The game
// key Left Shift must not take the cursor from them, and clicks on them are not the device's
// "Fire1" (guns home).
TEST(AimAndFire, scheme_three_fires_from_the_on_screen_fire_by_mouse_after_left_shift) {
    RangePlay play(3);
    ASSERT_TRUE(play.loaded);
    platform::InputState& in = ostrak_test::input();
    auto centreOf = [&](const char* path) {
        platform::GameObject* go = play.world.scene().Find(path);
        auto* rt = go ? go->GetComponent<platform::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << path;
        return rt ? rt->screenCenter() : platform::Vector2();
    };
    play.world.Frames(60);
    in.KeyDown(platform::KeyCode::LeftShift, platform::InputSource::Device);
    play.world.Frame();
    in.KeyUp(platform::KeyCode::LeftShift, platform::InputSource::Device);
    play.world.Frame();
    EXPECT_TRUE(platform::Cursor::visible());
    EXPECT_EQ(platform::Cursor::lockState(), platform::CursorLockMode::None);

    in.SetPointer(centreOf("Controls/Scheme_3/Lock_Centre"));
    play.world.Frame();
    in.MouseDown(0, platform::InputSource::Device);
    play.world.Frame();
    in.MouseUp(0, platform::InputSource::Device);
    play.world.Frames(60);
    in.SetPointer(centreOf("Controls/Scheme_3/Fire"));
    play.world.Frame();
    in.MouseDown(0, platform::InputSource::Device);
    EXPECT_TRUE(play.PlayUntilDestroyed("Target_300"));
    in.MouseUp(0, platform::InputSource::Device);
    EXPECT_FALSE(play.centre("Target_100")->isDead);
}

// Through a zoomed-in sight the mouse moves the aim finer, so the same hand movement covers about
// the same part of the picture at every zoom.
TEST(AimAndFire, the_keyboard_scheme_nudges_finer_through_a_zoomed_in_sight) {
    RangePlay play(0);
    ASSERT_TRUE(play.loaded);
    platform::InputState& in = ostrak_test::input();
    platform::Slider* zoom = play.world.scene().Find("Controls/Zoom")->GetComponent<platform::Slider>();
    ASSERT_NE(zoom, nullptr);
    Aiming_Control_CS* aiming = play.hullOf("MediumTank")->GetComponent<Aiming_Control_CS>();
    ASSERT_NE(aiming, nullptr);
    play.world.Frames(60);
    auto nudgeAt = [&](float fieldOfView) {
        zoom->setValue(fieldOfView);
        in.KeyDown(platform::KeyCode::Space);
        play.world.Frames(2);
        const float before = aiming->Adjust_Angle.x;
        in.MovePointer({100, 0});
        play.world.Frame();
        const float moved = aiming->Adjust_Angle.x - before;
        in.KeyUp(platform::KeyCode::Space);
        play.world.Frames(2);
        return moved;
    };
    const float wide = nudgeAt(50.0f);
    const float narrow = nudgeAt(5.0f);
    ASSERT_GT(wide, 0.0f);
    EXPECT_NEAR(narrow / wide, 0.525f, 0.03f);  // halfway from 0.05 to 1 at 5 degrees
}
