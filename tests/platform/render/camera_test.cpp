/*
 * Checks how Camera maps world points to pixels and back, and how Camera::main picks its camera.
 * Each test builds its own Engine, adds cameras to that engine's scene through
 * render_test::AddCamera, and changes their public fields directly, so the next query must reflect
 * the new values. Tests that expect pixel numbers set the screen size first, because those numbers
 * follow from it.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/screen.h"
#include "render_fixtures.h"

using platform::Camera;
using platform::Engine;
using platform::Quaternion;
using platform::Rect;
using platform::Vector3;

namespace {

// Takes away the part of d that runs along the ray and measures what is left. This is a distance
// only if the direction has length 1. With origin 0, direction (0, 0, 1) and p (3, 4, 10), the
// part along is 10, the rest is (3, 4, 0), and the result is 5.
float distanceToRay(const platform::Ray& r, const Vector3& p) {
    Vector3 d = p - r.origin;
    return (d - r.direction * Vector3::Dot(d, r.direction)).magnitude();
}

struct View {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    Rect rect;
    bool orthographic;
};

}  // namespace

TEST(Camera, world_to_screen_and_back_lands_within_a_pixel) {
    Engine engine;
    platform::RenderScreen::SetSize(1280, 720);
    const View views[] = {
        {"level", {0, 1, -10}, {0, 0, 0}, 60, {0, 0, 1, 1}, false},
        {"turned and pitched", {5, 3, 2}, {20, 130, 0}, 35, {0, 0, 1, 1}, false},
        {"rolled, narrow", {-3, 8, 40}, {-10, 200, 15}, 5, {0, 0, 1, 1}, false},
        {"corner viewport", {1, 2, 3}, {5, 45, 0}, 50, {0.5f, 0.25f, 0.5f, 0.5f}, false},
        {"orthographic", {0, 30, 0}, {90, 0, 0}, 60, {0, 0, 1, 1}, true},
    };
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 7}, {-20, 4, 35}, {0.5f, -2, 12}, {100, 10, 150}};
    for (const View& v : views) {
        Camera* cam = render_test::AddCamera(engine.scene(), v.position, v.position + Vector3::forward());
        // Replaces the heading that AddCamera was given, so the target one unit along forward has
        // no effect on the result.
        cam->transform().setEulerAngles(v.euler);
        cam->fieldOfView = v.fov;
        cam->rect = v.rect;
        cam->orthographic = v.orthographic;
        cam->orthographicSize = 40;
        cam->farClipPlane = 5000;
        for (const Vector3& p : points) {
            SCOPED_TRACE(std::string(v.name));
            Vector3 s = cam->WorldToScreenPoint(p);
            if (s.z <= 0.1f) continue;  // behind: covered by the next test
            Vector3 back = cam->ScreenToWorldPoint(s);
            // The tolerance grows with depth, since float error does too: 0.011 at depth 10, about
            // 0.1 at depth 100.
            EXPECT_LT(Vector3::Distance(back, p), 1e-3f * (1 + s.z));
            // One pixel at that depth, in metres.
            float pixel = v.orthographic ? 2 * cam->orthographicSize / cam->pixelRect().height
                                         : 2 * s.z * std::tan(v.fov * platform::kDeg2Rad / 2) / cam->pixelRect().height;
            platform::Ray ray = cam->ScreenPointToRay(s);
            EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-4f);
            // Perspective rays all leave from the camera's position. Orthographic ones are
            // parallel and start at different points, so their origin is not compared.
            if (!v.orthographic) {
                EXPECT_LT(Vector3::Distance(ray.origin, v.position), 1e-4f);
            }
            // With orthographicSize 40 and 720 rows, a pixel is 80 / 720, or about 0.11 m.
            EXPECT_LT(distanceToRay(ray, p), pixel);
        }
    }
}

TEST(Camera, a_point_behind_has_negative_depth_and_comes_out_mirrored) {
    Engine engine;
    platform::RenderScreen::SetSize(1280, 720);
    Camera* cam = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1});
    Vector3 ahead = cam->WorldToScreenPoint({2, 0, 10});
    // Same x with the depth's sign flipped: 2 / 10 against 2 / -10, so both land equally far from
    // the centre column, 640, on opposite sides.
    Vector3 behind = cam->WorldToScreenPoint({2, 0, -10});
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_NEAR(behind.z, -10, 1e-4f);
    EXPECT_GT(ahead.x, 640);
    EXPECT_LT(behind.x, 640);  // right of centre behind reads left
    EXPECT_NEAR(ahead.x - 640, 640 - behind.x, 1e-2f);
    // On the camera plane the division stays finite.
    Vector3 onPlane = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(onPlane.isFinite());
}

TEST(Camera, viewport_rect_and_screen_origin_are_at_the_bottom_left) {
    Engine engine;
    platform::RenderScreen::SetSize(800, 600);
    Camera* cam = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1});
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(cam->pixelRect(), (Rect{400, 0, 400, 300}));
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 5});
    // The viewport starts at x 400 and is 400 wide, so its middle is 400 + 200; in height it is
    // 300 / 2.
    EXPECT_NEAR(centre.x, 600, 1e-3f);
    EXPECT_NEAR(centre.y, 150, 1e-3f);
    Vector3 up = cam->WorldToScreenPoint({0, 1, 5});
    EXPECT_GT(up.y, centre.y);
    // A rect reaching past the screen is clamped to it.
    cam->rect = {0.75f, -0.5f, 1, 1};
    // Each edge is clamped by itself, and the rect is not shifted: x runs from 0.75 to 1 (600 to
    // 800), y from 0 to 0.5 (0 to 300).
    EXPECT_EQ(cam->pixelRect(), (Rect{600, 0, 200, 300}));
    // The point at a depth under a pixel lies that far along forward.
    Vector3 far = cam->ScreenToWorldPoint({700, 150, 1024});
    EXPECT_NEAR(Vector3::Dot(far, Vector3::forward()), 1024, 1e-2f);
}

TEST(Camera, main_is_the_first_enabled_camera_tagged_main_looked_up_live) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    // Created before the tagged ones, so creation order alone would pick it.
    Camera* untagged = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1}, "Untagged");
    Camera* first = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1});
    Camera* second = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    untagged->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), untagged);
    platform::DestroyImmediate(&untagged->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, nonsense_settings_give_finite_projections) {
    Engine engine;
    platform::RenderScreen::SetSize(640, 480);
    Camera* cam = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1});
    const float bad[] = {0, -5, NAN, INFINITY, 1e30f};
    for (float v : bad) {
        cam->fieldOfView = v;
        cam->nearClipPlane = v;
        // For 1e30 this puts the far plane behind the near one, and for 0 both planes coincide.
        cam->farClipPlane = -v;
        cam->rect = {v, v, v, v};
        Vector3 s = cam->WorldToScreenPoint({1, 2, 3});
        platform::Ray r = cam->ScreenPointToRay({10, 10, 0});
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << v;
        EXPECT_TRUE(r.direction.isFinite()) << v;
        const platform::Matrix4x4 m = cam->viewProjectionMatrix();
        for (float e : m.m) EXPECT_TRUE(std::isfinite(e)) << v;
    }
}
