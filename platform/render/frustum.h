#pragma once
// View volume as six planes, for the CPU visibility pass and the backend's culling; box reach.
#include "platform/math/vector.h"
#include "platform/render/matrix.h"

namespace platform {

class Camera;

struct Frustum {
    Vector4 planes[6];  ///< (normal, d) with the inside where dot(normal, p) + d >= 0

    /// The planes of a GL clip-from-world matrix.
    static Frustum FromMatrix(const Matrix4x4& clipFromWorld);
    static Frustum FromCamera(const Camera& camera);
    /// False only when the box lies wholly outside one plane (conservative).
    bool Intersects(const Bounds& worldBox) const;
};

/// Squared distance from `p` to the nearest point of `box`; 0 inside (detail and shadow choices by reach).
float SqrDistance(const Bounds& box, const Vector3& p);

}  // namespace platform
