#pragma once
// A view into the scene: perspective or orthographic, a normalised viewport, a depth order.
// Screen coordinates are pixels from the bottom-left corner; depth is along the camera's forward.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/render/matrix.h"

namespace platform {

struct Ray {
    Vector3 origin;     ///< world, m
    Vector3 direction;  ///< world, unit
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60;        ///< vertical, degrees (kept within 0.01..179)
    float nearClipPlane = 0.3f;    ///< m from the camera point
    float farClipPlane = 1000;     ///< m from the camera point
    Rect rect{0, 0, 1, 1};         ///< normalised viewport, origin bottom-left
    float depth = 0;               ///< draw order: lower draws first, higher on top
    bool orthographic = false;
    float orthographicSize = 5;    ///< half the view height, m
    int cullingMask = -1;          ///< layers this camera draws and sees
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  ///< for SolidColor

    /// The first enabled camera on an active object tagged "MainCamera", in creation order; may be null.
    static Camera* main();
    /// Enabled cameras on active objects, in draw order (depth, then creation).
    static std::vector<Camera*> allCameras();

    /// Viewport in pixels of the current screen, clamped to it.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the viewport (1 for an empty one).
    float aspect() const;

    /// (x px, y px from the bottom-left, signed depth along forward in m; negative behind).
    /// Points behind pass through the same division, so they come out mirrored.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point under pixel (x, y) at depth z along forward.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// From the camera point through pixel (x, y) (orthographic: from the camera plane along forward).
    Ray ScreenPointToRay(const Vector3& screen) const;
    /// Like the screen versions with (0,0)..(1,1) over the viewport.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    /// World to the camera's frame (x right, y up, z forward); ignores the object's scale.
    Matrix4x4 worldToCameraMatrix() const;
    /// GL clip space from world space (with the z flip GL needs) for the current viewport.
    Matrix4x4 viewProjectionMatrix() const;
    Matrix4x4 projectionMatrix() const;
    /// Field of view, near and far after the sanity limits the projection uses.
    float safeFieldOfView() const;
    float safeNear() const;
    float safeFar() const;

    void Awake() override;

private:
    friend class RenderWorld;
    Vector3 viewportToView(const Vector3& viewport) const;
    const void* registeredIn_ = nullptr;
};

}  // namespace platform
