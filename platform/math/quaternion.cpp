/*
 * Represents rotations as quaternions and converts them to and from Euler angles, axis and angle,
 * and direction pairs. Products apply the right-hand factor first, and rotating a vector assumes
 * unit length, which the builders and blends establish by construction or through normalized().
 * Conversions that need a matrix go through the local 3×3 helpers. Degenerate directions and
 * lengths fall back to the identity, while blends first pick the sign that gives the shorter arc.
 */
#include "platform/math/quaternion.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace platform {

namespace {

// Rotation matrix rows m[r][c] of a unit quaternion.
struct Mat3 { float m[3][3]; };

// Valid for unit quaternions alone, which is why eulerAngles normalizes before calling it.
Mat3 toMatrix(const Quaternion& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Recovers the largest usable component first, because the others are divided by s, four times
// that component. A half turn about x has diagonal 1, -1, -1 and trace -1: the second branch gets
// s = 4 and x = 1, where dividing by w = 0 would fail.
Quaternion fromMatrix(const Mat3& a) {
    const auto& m = a.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
    }
    return q.normalized();
}

float wrap360(float deg) {
    float r = Mathf::Repeat(deg, 360.0f);
    // Repeat can return the full length after rounding: a tiny negative angle plus 360 rounds to
    // 360, which has to read as 0.
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * inverse(q) into two cross products, avoiding a matrix. The shortcut holds for
// unit length.
Vector3 Quaternion::operator*(const Vector3& v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

bool Quaternion::isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero length has no direction and a NaN or overflowed one cannot be divided out, so these
    // become the identity.
    if (m < 1e-12f || !std::isfinite(m)) return identity();
    return {x / m, y / m, z / m, w / m};
}

// The conjugate, which undoes the rotation when the length is 1; the length itself is not divided
// out.
Quaternion Quaternion::inverse() const { return {-x, -y, -z, w}; }

// The half angles come from the quaternion form of a turn. In the product, z acts first, then x,
// then y. Euler(0, 90, 0) turns (0, 0, 1) into (1, 0, 0).
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    float hx = ex * kDeg2Rad * 0.5f, hy = ey * kDeg2Rad * 0.5f, hz = ez * kDeg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    Mat3 r = toMatrix(normalized());
    const auto& m = r.m;
    // In this angle order m[1][2] is -sin(x). Rounding can push it slightly past 1, where asin
    // would return NaN.
    float sx = Mathf::Clamp(-m[1][2], -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Both atan2 pairs carry a factor cos(x), which vanishes at a pitch of ±90 degrees, where yaw
    // and roll turn about the same line and cannot be told apart.
    if (std::fabs(sx) < 0.9999999f) {
        ay = std::atan2(m[0][2], m[2][2]);
        az = std::atan2(m[1][0], m[1][1]);
    } else {  // gimbal lock: put the whole turn into yaw
        ay = std::atan2(-m[2][0], m[0][0]);
        az = 0.0f;
    }
    return {wrap360(ax * kRad2Deg), wrap360(ay * kRad2Deg), wrap360(az * kRad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    float h = angle * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // A zero up, or one parallel to the view direction, gives no usable right axis, so the
    // shortest turn onto f is taken and up has no say in the roll.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    r = r.normalized();
    // Already unit length, since f and r are perpendicular unit vectors. The three become the
    // matrix columns below.
    Vector3 u = Vector3::Cross(f, r);
    Mat3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
    return fromMatrix(m);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, leaving nothing to
    // normalize. Any axis perpendicular to a serves for the half turn; the second choice covers a
    // lying along the right axis.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product and 1 + cos are the wanted quaternion times a common factor, so
    // normalizing does the halving of the angle. From x to y this is (0, 0, 1, 1), or about (0, 0,
    // 0.707, 0.707).
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
    // angle, so the cutoff below treats turns under about 0.16 degrees as zero.
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    if (d > 0.999999f) return 0.0f;
    return std::acos(Mathf::Min(d, 1.0f)) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b0, float t) {
    Quaternion b = b0;
    float d = Dot(a, b);
    // Negating all four components keeps the rotation but blends along the shorter arc.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Near-equal rotations make sin(th) approach zero, so a normalized straight blend replaces the
    // division.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(Mathf::Min(d, 1.0f));
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Cheaper than Slerp and on the same arc, but its turning speed is not constant over t.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b0, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = Dot(a, b0) < 0 ? Quaternion{-b0.x, -b0.y, -b0.z, -b0.w} : b0;
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero, and makes the last step land exactly on the target. Otherwise 30
    // degrees allowed out of 90 blends by one third.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

}  // namespace platform
