/*
 * Implements vector geometry, color blending and box growth on top of the scalar helpers. Blends
 * clamp t to [0, 1] except where the name says unclamped, and operations that divide by a length
 * first handle a vanishing one. Signed angles take their size from Angle and their direction from
 * a cross product.
 */
#include "platform/math/vector.h"

#include <algorithm>

#include "platform/math/mathf.h"

namespace platform {

float Vector2::Angle(Vector2 a, Vector2 b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can carry the quotient just past ±1 for parallel vectors, and acos would then
    // return NaN.
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // Positive from (1, 0) towards (0, 1). Exactly opposite vectors have a zero cross product,
    // which Sign counts as positive, so they give +180.
    float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return Angle(from, to) * sign;
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float m = d.magnitude();
    // Returning the target itself avoids overshoot and rounding drift. The zero test still matters
    // for a negative maxDelta, where the first test fails and d / m would be NaN. From (0, 0) to
    // (3, 4) with maxDelta 1 the result is (0.6, 0.8).
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * kRad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The axis decides which side counts as positive: x to y is +90 about +z and -90 about -z.
    float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
    return Angle(from, to) * sign;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// Turns the direction and blends the length separately. Halfway from (2, 0, 0) to (0, 4, 0) is a
// 45 degree turn with length 3, about (2.12, 2.12, 0).
Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    // A vector of almost no length has no direction to turn, so the blend is linear.
    if (ma < kEpsilon || mb < kEpsilon) return LerpUnclamped(a, b, t);
    Vector3 da = a / ma, db = b / mb;
    float dot = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of db perpendicular to da; once scaled to unit length it spans the turning plane
    // together with da.
    Vector3 rel = db - da * dot;
    float rm = rel.magnitude();
    Vector3 dir;
    if (rm < kEpsilon) {
        if (dot > 0) {
            dir = da;
        } else {  // opposite: turn about any perpendicular axis
            Vector3 perp = Cross(da, Vector3::right());
            // The right axis gives no perpendicular when da lies along it, so the up axis takes
            // over.
            if (perp.sqrMagnitude() < kEpsilon) perp = Cross(da, Vector3::up());
            perp = perp.normalized();
            dir = da * std::cos(theta) + perp * std::sin(theta);
        }
    } else {
        dir = da * std::cos(theta) + rel / rm * std::sin(theta);
    }
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

// Dividing by n·n means n need not be unit length: (3, 4, 0) on (0, 2, 0) gives (0, 4, 0). A
// near-zero n gives zero, so ProjectOnPlane then returns v unchanged.
Vector3 Vector3::Project(const Vector3& v, const Vector3& n) {
    float s = Dot(n, n);
    if (s < 1e-15f) return {};
    return n * (Dot(v, n) / s);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float s = v.sqrMagnitude();
    // The square root is taken just for vectors that are too long; shorter ones pass through
    // unchanged.
    if (s > maxLength * maxLength) return v / std::sqrt(s) * maxLength;
    return v;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    Vector3 out;
    // Each axis is damped on its own, so maxSpeed applies per axis and not to the length of the
    // movement. The caller keeps velocity between calls.
    for (int i = 0; i < 3; ++i) out[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime, maxSpeed);
    return out;
}

// Works per component, so the result can be a corner that is neither input; Encapsulate relies on
// this.
Vector3 Vector3::Min(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Bounds::Encapsulate(const Vector3& p) {
    // Both corners are taken before center and extents are rewritten. A box at 0 with extents 1
    // that takes in (3, 0, 0) spans -1 to 3 in x, giving center 1 and extent 2.
    Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    // Points on a face count as inside, and a NaN coordinate fails its comparisons and counts as
    // outside.
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

}  // namespace platform
