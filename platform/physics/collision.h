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
    Vector3 point;   ///< world
    Vector3 normal;  ///< world, unit
    float separation = 0;
};

struct Collision {
    Collider* collider = nullptr;        ///< the other collider
    Rigidbody* rigidbody = nullptr;      ///< the other body, or null
    GameObject* gameObject = nullptr;    ///< the other collider's object
    Collider* thisCollider = nullptr;    ///< own collider that touched
    Vector3 relativeVelocity;            ///< from the velocities before the step
    std::vector<ContactPoint> contacts;  ///< at least one
    Vector3 impulse;
};

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform() const;
    GameObject* gameObject() const;
};

}  // namespace platform
