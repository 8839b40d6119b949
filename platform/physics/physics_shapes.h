#pragma once
// Conversions, collider shapes and mass properties. Private to platform/physics.
#include <vector>

#include "platform/physics/physics_world.h"

namespace platform {

inline btVector3 toBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool finite(const btTransform& t);

/// World pose of a transform without its scale.
btTransform objectFrame(const Transform& t);
/// Sum of the transform versions from `from` up to (not including) `stop`; a change means a pose write.
uint64_t chainSignature(const Transform* from, const Transform* stop);

ShapeKind shapeKindOf(const Collider& c);
/// The collider's centre in its object's local frame.
Vector3 colliderCenter(const Collider::Impl& c);
/// World pose of the collider's shape: its object, moved by the scaled centre (and a heightfield's offset).
btTransform colliderWorld(const Collider::Impl& c, const Transform& t, const Vector3& scale);
/// Whether the fields the shape was built from (or the scale) changed since.
bool shapeInputsChanged(const Collider::Impl& c, const Vector3& scale);
/// Takes the current size fields as the values a bad write falls back to.
void rememberInputs(Collider::Impl& c);
/// Rebuilds the shape from the fields; a bad field is refused with a warning and the old value restored.
/// The shape is null for degenerate sizes (zero radius or thickness): such a collider touches nothing.
void buildShape(Collider::Impl& c, const Vector3& scale, bool onBody);
/// A box that only changed size or scale takes its new extents in place (a growing sensor must not make
/// a shape and a collision object every step); false when it needs `buildShape`.
bool resizeBoxInPlace(Collider::Impl& c, const Vector3& scale);

/// Whether a world point lies strictly inside the collider (surfaces such as meshes contain nothing).
bool containsPoint(const Collider::Impl& c, const btTransform& world, const btVector3& p);
/// Closest point of the collider's shape at `world` to `p`; `p` itself when inside.
btVector3 closestPoint(const Collider::Impl& c, const btTransform& world, const btVector3& p);

struct MassProperties {
    btTransform com = btTransform::getIdentity();  ///< body frame in the object's unscaled frame
    btVector3 inertia{1, 1, 1};                    ///< principal moments, kg·m²
};
/// Mass shared by volume; centre from the colliders (or `comPoint`), inertia about principal axes.
MassProperties massProperties(float mass, const std::vector<Collider::Impl*>& members, bool autoCom,
                              const btVector3& comPoint);

}  // namespace platform
