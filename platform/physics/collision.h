#pragma once
// What contacts and queries report.
#include <vector>

#include "platform/math/vector.h"

namespace platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;         ///< world, m
    Vector3 normal;        ///< world, unit, pointing from the other collider toward the receiver's
    float separation = 0;  ///< m, negative when the shapes overlap
};

struct Collision {
    Collider* collider = nullptr;        ///< the other collider
    Rigidbody* rigidbody = nullptr;      ///< the other body, or null
    GameObject* gameObject = nullptr;    ///< the other collider's object
    Collider* thisCollider = nullptr;    ///< own collider that touched
    Vector3 relativeVelocity;            ///< m/s: this body's velocity minus the other's, both before the step
    std::vector<ContactPoint> contacts;  ///< at least one (none on exit)
    Vector3 impulse;                     ///< N·s applied to this side in the step
};

struct RaycastHit {
    Vector3 point;                   ///< world, m
    Vector3 normal;                  ///< world, unit (a sphere cast's start overlaps: minus the direction)
    float distance = 0;              ///< m along the ray; 0 for a sphere cast's start overlaps
    Collider* collider = nullptr;    ///< the collider hit
    Rigidbody* rigidbody = nullptr;  ///< the body it moves with, or null
    Transform* transform() const;    ///< the hit collider's own transform
    GameObject* gameObject() const;  ///< the hit collider's own object
};

}  // namespace platform
