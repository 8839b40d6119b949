#pragma once
// 4×4 matrices, column-major as GL reads them.
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< m[column * 4 + row]

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// Full product with the perspective division (w of 0 is treated as a tiny positive w).
    Vector3 MultiplyPoint(const Vector3& p) const;
    /// Affine part only: rotation, scale and translation.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    /// Rotation and scale only.
    Vector3 MultiplyVector(const Vector3& v) const;
    /// General inverse; the identity for a singular matrix (never NaN).
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    /// Determinant of the upper 3×3 (negative for a mirroring transform).
    float determinant3x3() const;

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Scale(const Vector3& s);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    /// GL clip space from GL eye space (looking down -z); fov vertical in degrees.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    /// GL clip space from GL eye space for a box of the given half sizes.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

/// World-space box around `local` after the transform `m`.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

}  // namespace platform
