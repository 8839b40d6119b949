/*
 * Carries calls on a body through to the Bullet rigid body that the scene's physics world owns. A
 * write is first checked for non-finite input, then gets the Bullet state through live(), which
 * lets the world bring stale mass properties up to date. Velocities and forces reach Bullet at
 * once, while moves wait in pendingMove and changed settings wait in plain fields for a sync.
 * Bullet keeps its pose at the centre of mass, so poses are converted to and from the object's
 * frame. Without a simulated body, reads fall back to the transform or zero, pushes are dropped
 * and moves go straight to the transform.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

namespace {

// The body's Bullet state when it is simulated, with its mass properties current; null otherwise.
Rigidbody::Impl* live(const Rigidbody& rb) {
    Rigidbody::Impl* b = rb.impl();
    if (!b || !b->registered) return nullptr;
    b->world->EnsureBuilt(*b);
    // Registration is tested again because EnsureBuilt may run a whole sync in between.
    return b->registered ? b : nullptr;
}

// A false result means the value was already counted and reported, so callers just return, before
// a NaN can reach the solver and spread.
bool accept(const Rigidbody& rb, const Vector3& v, const char* what) {
    if (v.isFinite()) return true;
    reportNonFinite(physicsSettings(), what, rb.gameObject());
    return false;
}

// Computes R * diag(I) * R^T, turning the principal moments into world axes. Bullet stores
// inverses, so 0.5 becomes a moment of 2; an inverse of 0 means an axis that cannot turn, and
// gives 0 instead of a division by zero.
btMatrix3x3 worldInertia(const btRigidBody& body) {
    btVector3 inv = body.getInvInertiaDiagLocal();
    auto moment = [](float i) { return i > 0 ? 1.0f / i : 0.0f; };
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    return r.scaled(btVector3(moment(inv.x()), moment(inv.y()), moment(inv.z()))) * r.transpose();
}

// The body frame is the object frame times com, so comInv undoes it: with an unrotated centre 1 m
// above the object's origin, a body at y = 5 gives an object at y = 4.
btTransform objectPose(const Rigidbody::Impl& b) { return b.body->getWorldTransform() * b.comInv; }

// A velocity written at or below the sleep threshold is rest: it neither wakes a sleeping body nor keeps
// a settling one awake (the drive damps a parked hull's drift every step). Faster ones wake it.
void wakeFor(btRigidBody& body, const btVector3& v, float threshold) {
    if (v.length2() > threshold * threshold) body.activate(true);
}

// The object's axes in the world, without going through a quaternion (torques are added every step).
Vector3 toWorld(const Rigidbody& rb, const Vector3& local) {
    const Rigidbody::Impl* b = rb.impl();
    if (!b || !b->registered) return rb.transform().rotation() * local;
    // Rotations only, right to left: object axes to body axes, then body axes to world.
    return fromBt(b->body->getWorldTransform().getBasis() * (b->comInv.getBasis() * toBt(local)));
}

}  // namespace

void Rigidbody::Awake() { PhysicsWorld::of(*this).bodyImpl(*this); }
void Rigidbody::OnEnable() { PhysicsWorld::of(*this).enableBody(*this); }
void Rigidbody::OnDisable() {
    // Goes through the stored world, not the current scene's, because that is where the body is
    // registered. A world being destroyed clears impl_, so a component that outlives it does
    // nothing here.
    if (impl_) impl_->world->disableBody(*this);
}
void Rigidbody::OnDestroy() {
    if (impl_) impl_->world->destroyBody(*this);
}

Vector3 Rigidbody::velocity() const {
    return impl_ && impl_->registered ? fromBt(impl_->body->getLinearVelocity()) : Vector3::zero();
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (!accept(*this, v, "velocity")) return;
    if (Impl* b = live(*this)) {
        b->body->setLinearVelocity(toBt(v));
        wakeFor(*b->body, b->body->getLinearVelocity(), b->body->getLinearSleepingThreshold());
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return impl_ && impl_->registered ? fromBt(impl_->body->getAngularVelocity()) : Vector3::zero();
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (!accept(*this, w, "angular velocity")) return;
    if (Impl* b = live(*this)) {
        b->body->setAngularVelocity(toBt(w));
        wakeFor(*b->body, b->body->getAngularVelocity(), b->body->getAngularSleepingThreshold());
    }
}

Vector3 Rigidbody::position() const {
    if (!impl_ || !impl_->registered) return transform().position();
    // A pose asked for by MovePosition does not show here while it is still pending.
    return fromBt(objectPose(*impl_).getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!impl_ || !impl_->registered) return transform().rotation();
    return fromBt(objectPose(*impl_).getRotation());
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Uses live() because the centre moves with the colliders and settings, so they must be
    // current first.
    if (Impl* b = live(*this)) return fromBt(b->body->getWorldTransform().getOrigin());
    return transform().TransformPoint(centerOfMass);
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    if (!accept(*this, local, "centre of mass")) return;
    automaticCenterOfMass = false;
    centerOfMass = local;
}

void Rigidbody::ResetCenterOfMass() {
    automaticCenterOfMass = true;
    centerOfMass = Vector3::zero();
}

// Both are applied, and the body woken, by the sync before the next step.
void Rigidbody::setConstraints(uint32_t c) { constraints = c & kFreezeAll; }
void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode m) { collisionDetectionMode = m; }

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!accept(*this, f, "force")) return;
    Impl* b = live(*this);
    if (!b || b->kinematic) return;
    btVector3 v = toBt(f);
    if (v.isZero()) return;  // a zero push leaves a body at rest asleep
    switch (mode) {
        case ForceMode::Force: b->body->applyCentralForce(v); break;
        // Bullet takes forces and impulses, so the mass is multiplied in to cancel its division:
        // at 2 kg an acceleration of 3 becomes a force of 6.
        case ForceMode::Acceleration: b->body->applyCentralForce(v * mass); break;
        case ForceMode::Impulse: b->body->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: b->body->applyCentralImpulse(v * mass); break;
    }
    // Bullet's apply calls do not wake a sleeping body, and a sleeping one would not move.
    b->body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    if (!accept(*this, f, "force")) return;
    AddForce(toWorld(*this, f), mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!accept(*this, t, "torque")) return;
    Impl* b = live(*this);
    if (!b || b->kinematic) return;
    btVector3 v = toBt(t);
    if (v.isZero()) return;
    switch (mode) {
        case ForceMode::Force: b->body->applyTorque(v); break;
        // The inertia plays the part mass has in AddForce: 3 rad/s² about an axis with moment 2
        // needs a torque of 6.
        case ForceMode::Acceleration: b->body->applyTorque(worldInertia(*b->body) * v); break;
        case ForceMode::Impulse: b->body->applyTorqueImpulse(v); break;
        case ForceMode::VelocityChange: b->body->applyTorqueImpulse(worldInertia(*b->body) * v); break;
    }
    b->body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) {
    if (!accept(*this, t, "torque")) return;
    AddTorque(toWorld(*this, t), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    if (!accept(*this, f, "force") || !accept(*this, worldPoint, "force position")) return;
    Impl* b = live(*this);
    if (!b || b->kinematic) return;
    btVector3 v = toBt(f);
    if (v.isZero()) return;
    // Bullet wants the lever arm from the centre of mass, in world axes, not the point itself.
    btVector3 r = toBt(worldPoint) - b->body->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force: b->body->applyForce(v, r); break;
        case ForceMode::Acceleration: b->body->applyForce(v * mass, r); break;
        case ForceMode::Impulse: b->body->applyImpulse(v, r); break;
        case ForceMode::VelocityChange: b->body->applyImpulse(v * mass, r); break;
    }
    b->body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwards, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwards) ||
        !accept(*this, center, "explosion centre")) {
        reportNonFinite(physicsSettings(), "explosion", gameObject());
        return;
    }
    Vector3 com = worldCenterOfMass();
    // The upwards modifier lowers the centre, so the push lifts the body.
    Vector3 from = center - Vector3::up() * upwards;
    Vector3 d = com - from;
    float dist = d.magnitude();
    if (radius > 0 && Vector3::Distance(com, center) > radius) return;
    // Range and falloff use the real centre; only the direction uses the lowered one. With the
    // centre at the origin, the body at (3, 0, 0), radius 10, force 100 and upwards 4, the falloff
    // is 0.7 and the direction (0.6, 0.8, 0), giving (42, 56, 0). A radius of 0 or less means full
    // force at any distance.
    float falloff = radius > 0 ? 1.0f - Vector3::Distance(com, center) / radius : 1.0f;
    Vector3 dir = dist > kEpsilon ? d / dist : Vector3::up();
    AddForce(dir * (force * falloff), mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!impl_ || !impl_->registered || !worldPoint.isFinite()) return Vector3::zero();
    const btRigidBody& body = *impl_->body;
    btVector3 r = toBt(worldPoint) - body.getWorldTransform().getOrigin();
    // The spin adds w x r: turning at 2 rad/s about y, a point 1 m along x gains -2 m/s along z.
    return fromBt(body.getLinearVelocity() + body.getAngularVelocity().cross(r));
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!accept(*this, p, "position")) return;
    Impl* b = live(*this);
    if (!b) {
        transform().setPosition(p);
        return;
    }
    // Starting from a move already pending lets MovePosition and MoveRotation combine in one step,
    // in either order.
    btTransform pose = b->pendingMove ? *b->pendingMove : objectPose(*b);
    pose.setOrigin(toBt(p));
    b->pendingMove = pose;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!q.isFinite()) {
        reportNonFinite(physicsSettings(), "rotation", gameObject());
        return;
    }
    Impl* b = live(*this);
    if (!b) {
        transform().setRotation(q);
        return;
    }
    btTransform pose = b->pendingMove ? *b->pendingMove : objectPose(*b);
    pose.setRotation(toBt(q.normalized()));
    b->pendingMove = pose;
}

bool Rigidbody::IsSleeping() const {
    return impl_ && impl_->inWorld && impl_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (impl_ && impl_->inWorld) impl_->body->activate(true);
}

void Rigidbody::Sleep() {
    if (!impl_ || !impl_->inWorld || impl_->kinematic) return;
    // Left in place, the old velocities would carry the body on when it next wakes.
    impl_->body->setLinearVelocity(btVector3(0, 0, 0));
    impl_->body->setAngularVelocity(btVector3(0, 0, 0));
    impl_->body->setActivationState(ISLAND_SLEEPING);
}

Vector3 Rigidbody::inertiaTensor() const {
    Impl* b = live(*this);
    if (!b) return Vector3::zero();
    // These moments are about the body frame's axes, not the world's; a locked axis reads as 0.
    btVector3 inv = b->body->getInvInertiaDiagLocal();
    auto moment = [](float i) { return i > 0 ? 1.0f / i : 0.0f; };
    return {moment(inv.x()), moment(inv.y()), moment(inv.z())};
}

}  // namespace platform
