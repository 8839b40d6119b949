/*
 * Tests boxes against a view volume and measures how far a point lies from a box. FromMatrix
 * derives the six planes from a clip matrix, and Intersects weighs each against the box's reach
 * along its normal.
 */
#include "platform/render/frustum.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

namespace platform {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Each plane is the last row of the matrix plus or minus one of the others.
    auto row = [&](int r) { return Vector4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    Frustum f;
    // A point is inside when -w <= x <= w in clip space, which is (r3 + r0) . p >= 0 and (r3 - r0)
    // . p >= 0; y and z give the other four planes.
    f.planes[0] = add(r3, r0, 1);
    f.planes[1] = add(r3, r0, -1);
    f.planes[2] = add(r3, r1, 1);
    f.planes[3] = add(r3, r1, -1);
    f.planes[4] = add(r3, r2, 1);
    f.planes[5] = add(r3, r2, -1);
    for (Vector4& p : f.planes) {
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0 && std::isfinite(len)) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return f;
}

Frustum Frustum::FromCamera(const Camera& camera) { return FromMatrix(camera.viewProjectionMatrix()); }

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
        // How far the box extends along the normal. With normal (1, 0, 0), d = 0, centre x = -3
        // and half size 2, -3 + 2 is below 0: outside.
        float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
        float dist = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
        if (dist + reach < 0) return false;
    }
    return true;
}

float SqrDistance(const Bounds& box, const Vector3& p) {
    const Vector3 d = p - box.center;
    // An axis on which the point lies within the box counts 0. Half size 1 and a point 4 along x
    // from the centre give 3 * 3 = 9.
    const float x = std::max(std::fabs(d.x) - box.extents.x, 0.0f), y = std::max(std::fabs(d.y) - box.extents.y, 0.0f),
                z = std::max(std::fabs(d.z) - box.extents.z, 0.0f);
    return x * x + y * y + z * z;
}

}  // namespace platform
