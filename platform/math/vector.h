/*
 * Provides the float value types that the rest of the engine passes around: vectors of two to four
 * components, a colour, a box and a rectangle. The short arithmetic sits inline and is mostly
 * constexpr, while the longer static helpers are just declared here. Lengths come from
 * magnitude(), and normalized() tests that length against kEpsilon before it divides. No type here
 * owns memory or refers to another object, so values copy freely and keep no shared state.
 */
#pragma once
// Vectors in the engine's frame: x right, y up, z forward; float32 throughout.
#include <cmath>

namespace platform {

inline constexpr float kEpsilon = 1e-5f;          ///< below this a length counts as zero
// Multiply degrees by this to get radians: 90 * kDeg2Rad is about 1.5708. kRad2Deg is its inverse.
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;
inline constexpr float kPi = 3.14159265358979f;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor must not be zero; normalized() tests the length before it gets here.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares the components exactly, without kEpsilon, so two results that differ in the last
    // bit are unequal and a NaN component equals nothing, itself included.
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // (3, 4) has length 5 and gives (0.6, 0.8). A length of kEpsilon or less gives zero, and so
    // does a NaN length, because the comparison is then false.
    Vector2 normalized() const { float m = magnitude(); return m > kEpsilon ? *this / m : Vector2{}; }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    /// Unsigned angle in degrees; 0 when either vector is near zero.
    static float Angle(Vector2 a, Vector2 b);
    /// Signed angle in degrees, positive counter-clockwise.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta);
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
// Lets the factor stand on the left as well, so 2.0f * v and v * 2.0f give the same result.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 converts silently wherever a Vector3 is expected: x and y keep
    // their places and z becomes 0. A ground position held as x and z needs the three-value
    // constructor instead.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // Index 0 is x and 1 is y; every other index, such as 2, 7 or -1, yields z, so a wrong index
    // stays inside the struct but goes unnoticed.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root when lengths are just compared, but the limit must be squared too: a
    // threshold of 1e-8 here stands for a length of 1e-4.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector, or zero for a near-zero vector (never NaN).
    Vector3 normalized() const { float m = magnitude(); return m > kEpsilon ? *this / m : Vector3{}; }
    // Works in place; a near-zero vector becomes exactly zero instead of keeping its tiny length.
    void Normalize() { *this = normalized(); }
    // False as soon as one component is infinite or NaN. The navigation agent uses it to turn away
    // bad targets before they reach the mesh queries.
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    // Equals the product of both lengths and the cosine between them, so its sign tells same side
    // from opposite side: (1, 2, 3) with (4, 5, 6) gives 4 + 10 + 18 = 32.
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the operands flips the sign. In this frame up x forward gives
    // right: a = (0, 1, 0) and b = (0, 0, 1) yield x = 1 * 1 - 0 * 0 = 1. Parallel operands give
    // zero.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component, unlike Dot: (2, 4, 6) with (1, 0.5, 2) gives (2, 2, 12).
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    /// Unsigned angle in degrees (0..180); 0 when either vector is near zero.
    static float Angle(const Vector3& from, const Vector3& to);
    /// Angle in degrees, signed by the side of `axis` the rotation turns around.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
    /// Direction interpolated by angle, length linearly; t clamped.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // velocity is a non-const reference, so the caller has to supply a variable of its own for it;
    // a temporary won't compile.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = INFINITY);
    static Vector3 Min(const Vector3& a, const Vector3& b);
    static Vector3 Max(const Vector3& a, const Vector3& b);

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
};
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

/// Linear RGBA colour, components 0..1.
struct Color {
    // A default colour is opaque white, whereas the vectors here start at zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Scales alpha along with the rest, so white() * 0.5f is half transparent as well as darker.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure {1, 1, 0}: an exact comparison with that value fails.
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
};

/// Axis-aligned box by centre and half size.
struct Bounds {
    // Both members default to zero, so a default box is the single point at the origin, not an
    // empty box.
    Vector3 center;
    Vector3 extents;
    Vector3 size() const { return extents * 2.0f; }
    // With centre (1, 0, 0) and extents (2, 1, 1) this is (-1, -1, -1) and max() is (3, 1, 1).
    // Extents have to be non-negative, or the two corners change places.
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void Encapsulate(const Vector3& p);
    bool Contains(const Vector3& p) const;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    // The left and top-of-range edges are half-open: with x = 0 and width = 10, 0 is inside and 10
    // is not, so neighbours sharing an edge don't both claim a point on it. A zero or negative
    // width or height contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

}  // namespace platform
