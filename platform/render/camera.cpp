/*
 * Turns a camera's fields into matrices, pixel rectangles and rays, and finds the usable cameras
 * of the active scene. Awake puts the camera into its scene's RenderWorld, and main() and
 * allCameras() read that list. The matrices serve drawing, while the point and ray conversions do
 * the projection by hand: world to viewport to screen one way, screen to viewport to view frame to
 * world the other. Both paths take the viewport's shape from pixelRect() through aspect(), so
 * results follow the current screen size.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/render/render_codecs.h"
#include "platform/render/render_world.h"
#include "platform/render/screen.h"

namespace platform {

namespace {
// Keeps the division by depth finite for a point on the camera plane.
float nonZero(float z) { return std::fabs(z) < 1e-7f ? (z < 0 ? -1e-7f : 1e-7f) : z; }
// main() and allCameras() share this test, so a disabled, inactive or dying camera is passed over
// by both.
bool usable(const Camera& c) { return c.enabled() && c.gameObject().activeInHierarchy() && !c.isDestroying(); }
}  // namespace

void Camera::Awake() { RenderWorld::Of(gameObject().scene()).Add(*this); }

Camera* Camera::main() {
    Scene* s = Scene::active();
    if (!s) return nullptr;
    for (auto& c : RenderWorld::Of(*s).cameras())
        if (usable(*c) && c->CompareTag("MainCamera")) return c.get();
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> v;
    Scene* s = Scene::active();
    if (!s) return v;
    for (auto& c : RenderWorld::Of(*s).cameras())
        if (usable(*c)) v.push_back(c.get());
    // The stable sort keeps cameras of equal depth in the order of the world's list.
    std::stable_sort(v.begin(), v.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return v;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(RenderScreen::width()), h = static_cast<float>(RenderScreen::height());
    using Mathf::FiniteOr;
    float x0 = std::clamp(FiniteOr(rect.x, 0), 0.0f, 1.0f), y0 = std::clamp(FiniteOr(rect.y, 0), 0.0f, 1.0f);
    // The far edge is clamped, not the width: on an 800 px wide screen x = 0.5 with width 1 gives
    // edges 0.5 and 1, so 400 px starting at 400. A rect wholly off the screen comes out with zero
    // width or height.
    float x1 = std::clamp(FiniteOr(rect.x + rect.width, 1), 0.0f, 1.0f), y1 = std::clamp(FiniteOr(rect.y + rect.height, 1), 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

float Camera::safeFieldOfView() const {
    return std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 0.01f, 179.0f) : 60.0f;
}
// Limits that keep the projection's products within float range.
float Camera::safeNear() const { return std::isfinite(nearClipPlane) ? std::clamp(nearClipPlane, 1e-4f, 1e5f) : 0.3f; }
float Camera::safeFar() const {
    float n = safeNear();
    float f = std::isfinite(farClipPlane) ? std::min(farClipPlane, 1e7f) : 1e7f;
    // The far plane must lie beyond the near one, or the projection divides by zero. With near 0.3
    // and far 0.1 the test 0.1 > 0.3003 fails and 1.3003 is used.
    return f > n * 1.001f ? f : n * 1.001f + 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = std::isfinite(orthographicSize) && std::fabs(orthographicSize) > 1e-6f ? orthographicSize : 1e-6f;
        float w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, safeNear(), safeFar());
    }
    return Matrix4x4::Perspective(safeFieldOfView(), aspect(), safeNear(), safeFar());
}

Matrix4x4 Camera::viewProjectionMatrix() const {
    // The engine's frame looks down +z; GL eye space looks down -z.
    return projectionMatrix() * Matrix4x4::Scale({1, 1, -1}) * worldToCameraMatrix();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 v = t.rotation().inverse() * (world - t.position());
    float nx, ny;
    if (orthographic) {
        float h = orthographicSize;
        nx = v.x / (h * aspect());
        ny = v.y / h;
    } else {
        float f = 1.0f / std::tan(safeFieldOfView() * kDeg2Rad * 0.5f);
        float z = nonZero(v.z);
        nx = v.x * f / (aspect() * z);
        ny = v.y * f / z;
    }
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 vp = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

// The inverse of the projection in WorldToViewportPoint: viewport x 0.75 at depth 2, with 90
// degrees and aspect 1, gives nx = 0.5 and x = 0.5 * 1 * 2 = 1 again.
Vector3 Camera::viewportToView(const Vector3& vp) const {
    float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, vp.z};
    float tanHalf = std::tan(safeFieldOfView() * kDeg2Rad * 0.5f);
    return {nx * tanHalf * aspect() * vp.z, ny * tanHalf * vp.z, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * viewportToView(viewport);
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Transform& t = transform();
    if (orthographic) {
        Vector3 onPlane = viewportToView({viewport.x, viewport.y, 0});
        return {t.position() + t.rotation() * onPlane, t.forward()};
    }
    // Depth 1 serves only to give a direction; any other positive depth would give the same ray
    // once normalised.
    Vector3 dir = viewportToView({viewport.x, viewport.y, 1});
    return {t.position(), (t.rotation() * dir).normalized()};
}

namespace {
Vector3 screenToViewport(const Camera& c, const Vector3& s) {
    Rect r = c.pixelRect();
    // An empty viewport counts as one pixel here, so nothing is divided by zero.
    float w = r.width > 0 ? r.width : 1, h = r.height > 0 ? r.height : 1;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}
}  // namespace

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(screenToViewport(*this, screen)); }

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(screenToViewport(*this, screen)); }

const Register<Camera> cameraType("Camera", [](TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("rect", &Camera::rect)
        .field("depth", &Camera::depth)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);
});

}  // namespace platform
