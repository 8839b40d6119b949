/*
 * Builds and applies 4×4 transforms for column vectors: translation sits in column 3 and a product
 * applies its right-hand factor first. Factories start from the identity that a default matrix
 * holds and overwrite just the cells they need. Points and directions go through the Multiply
 * methods, which differ in whether they use translation and the bottom row. Bounds are transformed
 * through the same affine part, giving a box that is again axis-aligned.
 */
#include "platform/math/matrix.h"

#include <cmath>


namespace platform {

// Each cell is row of this times column of o, so (A * B) applied to a point gives the same as B
// first and then A. The result is built in a separate matrix, which lets either operand be the
// variable assigned to.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A point on the plane w = 0 would divide by zero. The replacement keeps the sign of a tiny
    // negative w, so the result stays on the same side.
    if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
    return {x / w, y / w, z / w};
}

// Skips row 3 and the division, so it matches MultiplyPoint just when the bottom row is 0, 0, 0,
// 1. Projection matrices need MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out column 3, so moving an object does not change its directions. The result keeps any
// scale and is not normalized.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// For a pure rotation this equals the inverse, at far less cost.
Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
}

// Expands along row 0. Its size is the volume factor of the transform: Scale(2, 3, 4) gives 24,
// and Scale(-1, 1, 1) gives -1.
float Matrix4x4::determinant3x3() const {
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion, column-major.
    const float* a = m;
    // Collects the adjugate, the transposed cofactors; dividing it by the determinant gives the
    // inverse. It must stay complete until the determinant is known.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the adjugate times column 0 of the matrix is the determinant, so the cofactors
    // above are reused.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The test depends on scale as well as on true singularity: a uniform scale of 1e-11 has
    // determinant 1e-33 and also yields the identity, as does one of 1e13, whose determinant
    // overflows a float.
    if (!std::isfinite(det) || std::fabs(det) < 1e-30f) return {};
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// The columns of a rotation matrix are the images of the three axes, so rotating each axis fills
// it. q should have unit length, as the vector product of Quaternion expects.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    Matrix4x4 r;
    Vector3 cx = q * Vector3::right(), cy = q * Vector3::up(), cz = q * Vector3::forward();
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) = cx[i];
        r.at(i, 1) = cy[i];
        r.at(i, 2) = cz[i];
    }
    return r;
}

// Same result as Translate * Rotate * Scale without two full products: scaling on the right just
// multiplies each column. A point is scaled, then rotated, then moved; with no rotation, s = 2 on
// each axis and t = (1, 0, 0), the point (1, 0, 0) lands on (3, 0, 0).
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Matrix4x4 r = Rotate(q);
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) *= s.x;
        r.at(i, 1) *= s.y;
        r.at(i, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// Needs a nonzero aspect, a field of view between 0 and 180 degrees and zNear different from zFar.
// With zNear = 1 and zFar = 3 the depth cells are -2 and -3: eye z = -1 gives -1 / 1 = -1, and z =
// -3 gives 3 / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDegrees * kDeg2Rad * 0.5f);
    Matrix4x4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.at(2, 3) = 2 * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, the distance ahead of the eye, so the later division shrinks far
    // things. The 1 that the identity left in the corner has to go as well.
    r.at(3, 2) = -1;
    r.at(3, 3) = 0;
    return r;
}

// Takes the edges of the box, and opposite edges must differ. With l = 0 and r = 4 the x scale is
// 0.5 and the offset -1, so 0 maps to -1 and 4 to 1. Depth is negated because the eye looks down
// -z.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 o;
    o.at(0, 0) = 2 / (r - l);
    o.at(1, 1) = 2 / (t - b);
    o.at(2, 2) = -2 / (f - n);
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    o.at(2, 3) = -(f + n) / (f - n);
    return o;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    Bounds b;
    b.center = m.MultiplyPoint3x4(local.center);
    // Absolute values add up the farthest reach of each local axis, whatever its sign, so the box
    // encloses all eight transformed corners. Extents of 1 turned 45 degrees about z become about
    // 1.414 in x and y.
    for (int i = 0; i < 3; ++i)
        b.extents[i] = std::fabs(m.at(i, 0)) * local.extents.x + std::fabs(m.at(i, 1)) * local.extents.y +
                       std::fabs(m.at(i, 2)) * local.extents.z;
    return b;
}

}  // namespace platform
