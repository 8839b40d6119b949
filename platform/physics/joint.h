#pragma once
// Joints from this object's body to a connected body or the world.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace platform {

class Rigidbody;

struct JointSpring {
    float spring = 0;          ///< N·m per radian of error (hinge); N/m (linear)
    float damper = 0;          ///< N·m·s per radian
    float targetPosition = 0;  ///< degrees (hinge)
};
struct JointLimits {
    float min = 0;  ///< degrees
    float max = 0;  ///< degrees
    float bounciness = 0;
};
struct JointMotor {
    float targetVelocity = 0;  ///< degrees/s
    float force = 0;           ///< N·m
    bool freeSpin = false;
};

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;          ///< null: the world
    Vector3 anchor;                        ///< local to this object
    Vector3 axis{1, 0, 0};                 ///< local to this object
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor;               ///< local to the connected body; derived from the pose at creation
    float breakForce = INFINITY;           ///< N; breaks when the constraint force exceeds it
    float breakTorque = INFINITY;          ///< N·m
    bool enableCollision = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Rebuilds the constraint from the current poses (after changing anchors or bodies).
    void Rebuild();

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    friend class PhysicsWorld;
    Impl* impl_ = nullptr;
};

class HingeJoint : public Joint {
public:
    bool useSpring = false;
    JointSpring spring;
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;
    /// Current angle in degrees from the pose at creation.
    float angle() const;
    float velocity() const;  ///< degrees/s
};

enum class ConfigurableJointMotion { Locked, Limited, Free };

struct SoftJointLimit { float limit = 0; float bounciness = 0; };            ///< m or degrees
struct SoftJointLimitSpring { float spring = 0; float damper = 0; };
struct JointDrive { float positionSpring = 0; float positionDamper = 0; float maximumForce = INFINITY; };

class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;
    SoftJointLimitSpring linearLimitSpring;
    SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
    SoftJointLimitSpring angularXLimitSpring, angularYZLimitSpring;
    JointDrive xDrive, yDrive, zDrive, angularXDrive, angularYZDrive;
};

}  // namespace platform
