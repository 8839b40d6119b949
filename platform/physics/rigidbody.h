#pragma once
// A simulated body. Its colliders are those on its object and on descendants without a body of their own.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

/// World-axis freezes; combine with |.
enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 2, kFreezePositionY = 4, kFreezePositionZ = 8,
    kFreezeRotationX = 16, kFreezeRotationY = 32, kFreezeRotationZ = 64,
    kFreezePosition = 14, kFreezeRotation = 112, kFreezeAll = 126,
};

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

class Rigidbody : public Component {
public:
    float mass = 1;                    ///< kg
    float drag = 0;                    ///< linear damping: v <- v / (1 + drag dt); infinity locks
    float angularDrag = 0.05f;         ///< the same law on the angular velocity
    float maxAngularVelocity = 7;      ///< rad/s, enforced after every solve
    bool useGravity = true;
    bool isKinematic = false;
    uint32_t constraints = kFreezeNone;  ///< RigidbodyConstraints bits, world axes
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    int solverIterations = 6;          ///< the solver gives each island (bodies touching or jointed) the largest its bodies ask
    bool automaticCenterOfMass = true;
    Vector3 centerOfMass;              ///< local, used when automaticCenterOfMass is false

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    /// Body pose after the last step (no interpolation).
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;
    /// Principal moments of inertia, kg·m² (zero while the body is not simulated).
    Vector3 inertiaTensor() const;
    void setCenterOfMass(const Vector3& local);   ///< turns the automatic centre off
    void ResetCenterOfMass();
    void setConstraints(uint32_t c);              ///< replaces every freeze (0 clears all) and wakes the body
    void setCollisionDetectionMode(CollisionDetectionMode m);

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, const Vector3& center, float radius, float upwards = 0,
                           ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    /// Takes effect at the next step: a kinematic body moves there (with the velocity that implies),
    /// a dynamic one is placed there.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    friend class PhysicsWorld;
    Impl* impl_ = nullptr;  // owned by the scene's physics world
};

}  // namespace platform
