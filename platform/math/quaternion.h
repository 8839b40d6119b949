#pragma once
// Rotations. Euler angles compose as R = Ry(y)·Rx(x)·Rz(z) about parent axes; getters give [0, 360).
#include "platform/math/vector.h"

namespace platform {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const;
    bool isFinite() const;

    /// Euler angles in degrees, each in [0, 360); x decomposed from [-90, 90].
    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    Quaternion inverse() const;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    /// Rotation of `angle` degrees about `axis`; identity for a zero axis.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    /// Forward along `forward`, up as close to `up` as possible; identity for a zero forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q) { return q.inverse(); }
    static float Dot(const Quaternion& a, const Quaternion& b);
    /// Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
};

}  // namespace platform
