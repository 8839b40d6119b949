// The menu camera's orbit, zoom and pitch limits, and the frame-time overlay.
#include <gtest/gtest.h>

#include "game/DorCameraMove.h"
#include "game/fpsDisplay.h"
#include "platform/render/camera.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using platform::TouchPhase;
using platform::Vector2;
using shell_test::ShellWorld;

namespace {

// A camera rig for the tests: an object to look at, and a menu camera in garage mode at distance 1
// and pitch 20, already past its start-up delay. It keeps a reference to the world, so the world
// must outlive it.
struct Orbit {
    explicit Orbit(ShellWorld& world, float pinchSpeed = 0) : world(world) {
        platform::GameObject* target = world.scene().CreateGameObject("Target");
        platform::GameObject* go = world.scene().CreateGameObject("Menu Camera");
        go->transform().setEulerAngles({20, 0, 0});
        go->AddComponent<platform::Camera>();
        camera = go->AddComponent<DorCameraMove>();
        // The target and the settings are filled in before the first frame runs, so the camera
        // starts with them.
        camera->target = target;
        camera->isGarage = true;
        camera->distance = 1.0f;
        camera->pinchSpeed = pinchSpeed;
        // 30 frames are 0.5 s at 60 a second.
        world.Frames(30);  // past the start's 0.3 s
    }
    platform::InputState& input() { return platform::InputState::Get(); }
    /// Two fingers `gap` px apart around the screen centre, moved there this frame.
    void pinch(float gap, TouchPhase phase = TouchPhase::Moved) {
        // Both fingers move in the same frame, evenly about x 640: a gap of 200 puts them at 540
        // and 740. Only their distance changes, not their middle.
        input().TouchEvent(0, phase, {640 - gap / 2, 360});
        input().TouchEvent(1, phase, {640 + gap / 2, 360});
        world.Frame();
    }
    ShellWorld& world;
    DorCameraMove* camera = nullptr;
};

}  // namespace

TEST(MenuCamera, a_pinch_zooms_by_its_speed_and_the_limit_holds_from_the_next_frame) {
    {
        ShellWorld world;
        Orbit orbit(world, 0);
        orbit.pinch(200, TouchPhase::Began);
        // Nine moves, from 220 to 380 px, each of which would zoom if the speed were not 0.
        for (float gap = 220; gap < 400; gap += 20) orbit.pinch(gap);
        EXPECT_FLOAT_EQ(orbit.camera->distance, 1.0f) << "a pinch speed of 0 changes nothing";
        orbit.pinch(400, TouchPhase::Ended);
    }
    ShellWorld world;
    Orbit orbit(world, 0.02f);
    orbit.pinch(200, TouchPhase::Began);
    orbit.pinch(240);
    // Kept for comparison, because closing the gap from 240 to 220 has to bring the distance below
    // it.
    const float spread = orbit.camera->distance;
    EXPECT_GT(spread, 1.0f) << "fingers apart move the camera out";
    orbit.pinch(220);
    EXPECT_LT(orbit.camera->distance, spread) << "fingers together move it in";
    // Spreads the fingers to 960 px in steps of 40, enough to push the distance past its limit.
    for (float gap = 240; gap < 1000; gap += 40) orbit.pinch(gap);
    EXPECT_GT(orbit.camera->distance, orbit.camera->maxDistance) << "not clamped in the frame of the pinch";
    orbit.pinch(1000, TouchPhase::Ended);
    // One more frame after the fingers are lifted, in which the distance has been brought back to
    // the limit.
    world.Frame();
    EXPECT_FLOAT_EQ(orbit.camera->distance, orbit.camera->maxDistance);
    EXPECT_FLOAT_EQ(orbit.camera->maxDistance, 1.5f) << "the default limit";
}

TEST(MenuCamera, pitch_stays_within_its_limits_while_yaw_wraps_freely) {
    ShellWorld world;
    Orbit orbit(world);
    EXPECT_FLOAT_EQ(orbit.camera->x, orbit.camera->newXValue) << "the yaw taken 0.3 s after start";
    auto& input = orbit.input();
    input.TouchEvent(0, TouchPhase::Began, {100, 100});
    world.Frame();
    float x = 100, y = 100;
    // 40 moves of 30 px are 1200 px upwards, far more than the pitch range needs, so the limit is
    // reached and then pressed against. The 1600 px sideways carry the yaw past a full turn.
    for (int i = 0; i < 40; ++i) {
        y += 30;  // dragging up lowers the pitch
        x += 40;
        input.TouchEvent(0, TouchPhase::Moved, {x, y});
        world.Frame();
        EXPECT_GE(orbit.camera->y, 10.0f);
        EXPECT_LE(orbit.camera->y, 80.0f);
    }
    EXPECT_FLOAT_EQ(orbit.camera->y, 10.0f);
    EXPECT_GT(orbit.camera->x, 360.0f) << "yaw is not limited";
    // The same way back down, which crosses the whole range from 10 to 80.
    for (int i = 0; i < 40; ++i) {
        y -= 30;
        input.TouchEvent(0, TouchPhase::Moved, {x, y});
        world.Frame();
    }
    EXPECT_FLOAT_EQ(orbit.camera->y, 80.0f);
    input.TouchEvent(0, TouchPhase::Ended, {x, y});
    world.Frame();

    // The camera sits on its orbit, looking at the target.
    const platform::Vector3 toTarget = orbit.camera->target->transform().position() - orbit.camera->transform().position();
    EXPECT_NEAR(toTarget.magnitude(), orbit.camera->distance, 1e-3f);
    // Above 0.999 means that the view is less than 3 degrees off the target.
    EXPECT_GT(platform::Vector3::Dot(toTarget.normalized(), orbit.camera->transform().forward()), 0.999f);
}

TEST(FrameTime, a_steady_frame_of_20_ms_reads_20_ms_and_50_fps_and_nothing_divides_by_zero) {
    ShellWorld world;
    auto* overlay = world.scene().CreateGameObject("Overlay")->AddComponent<fpsDisplay>();
    // Before any frame there is no frame time to divide by, and the label has to show 0 fps.
    EXPECT_EQ(overlay->Label(), "0.0 ms (0 fps)");
    // Four seconds of equal frames let the reading settle: 0.02 s is 20 ms, and 1 / 0.02 is 50
    // fps.
    world.Frames(200, 0.02f);
    EXPECT_EQ(overlay->Label(), "20.0 ms (50 fps)");
}

TEST(MenuCamera, left_alone_the_orbit_drifts_and_a_drag_stops_the_drift) {
    ShellWorld world;
    Orbit orbit(world);
    orbit.camera->Idle_Spin = 10;
    orbit.camera->Idle_Delay = 1;
    auto& input = orbit.input();
    // A short tap starts the idle wait at a known frame, so the frames below can be counted from
    // it.
    input.TouchEvent(0, TouchPhase::Began, {100, 100});
    world.Frame();
    input.TouchEvent(0, TouchPhase::Ended, {100, 100});
    world.Frame();  // the last frame a finger was down
    const float before = orbit.camera->x;
    world.Frames(59);  // under 1 s: still waiting
    EXPECT_NEAR(orbit.camera->x, before, 0.2f);
    // 59 + 121 = 180 frames, or 3 s. Less the 1 s delay that leaves 2 s of drift at 10 degrees a
    // second, hence 20.
    world.Frames(121);
    EXPECT_NEAR(orbit.camera->x, before + 20, 1.0f) << "10 degrees a second";
    input.TouchEvent(0, TouchPhase::Began, {100, 100});
    world.Frame();
    const float held = orbit.camera->x;
    // Half a second of drift would add 5 degrees, so an unchanged yaw shows that the finger holds
    // it.
    world.Frames(30);
    EXPECT_FLOAT_EQ(orbit.camera->x, held) << "a finger resting on the screen holds it";
    // Lifts the finger again, so that no touch is left down in the input state.
    input.TouchEvent(0, TouchPhase::Ended, {100, 100});
    world.Frame();
}
