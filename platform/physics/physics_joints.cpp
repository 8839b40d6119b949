// Joints: the constraint built from a joint component (a plain hinge for a free axle, the 6-dof spring
// constraint otherwise), its drives and its break.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

namespace {

float radians(float deg) { return deg * kDeg2Rad; }

/// A hinge with nothing on its axis: Bullet's own hinge holds it for much less work per step than the
/// 6-dof constraint with five locked axes.
bool freeAxle(const HingeJoint* h) { return h && !h->useSpring && !h->useLimits && !h->useMotor; }

/// Our joint frames turn about their X axis; Bullet's hinge turns about the frame's Z.
const btTransform& xToZ() {
    // A quarter turn about Y carries Z onto X, so a frame multiplied by this has its Z along the
    // old X. It is applied on the right of both frames, which leaves the anchors in place.
    static const btTransform t(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    return t;
}

}  // namespace

// ---- joints ----

namespace {

// Builds a right-handed orthonormal frame with X along the primary axis. Primary (0, 0, 2) and
// secondary (0, 1, 0) give X (0, 0, 1), Y (0, 1, 0) and Z (-1, 0, 0). A primary axis of zero
// length becomes (1, 0, 0).
btMatrix3x3 basisFromAxes(const Vector3& primary, const Vector3& secondary) {
    btVector3 x = toBt(primary);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = toBt(secondary);
    // Removes the part of the secondary axis that lies along X, which works only because X is
    // already normalized.
    y -= x * x.dot(y);
    // Nothing left means the secondary axis was zero or parallel to the primary; any perpendicular
    // will do, and normalizing a near-zero vector is avoided.
    if (y.length2() < 1e-8f) {
        btVector3 z;
        btPlaneSpace1(x, y, z);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    // The constructor takes its values row by row, so each axis is written down a column.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Axes 0 to 2 are the linear ones and 3 to 5 the angular ones, in radians. The range lo..hi is
// used only for Limited.
void setMotion(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion m, float lo, float hi) {
    if (m == ConfigurableJointMotion::Locked) c.setLimit(axis, 0, 0);
    else if (m == ConfigurableJointMotion::Limited) c.setLimit(axis, lo, hi);
    else c.setLimit(axis, 1, -1);  // lower above upper: free
}

void setSpring(btGeneric6DofSpring2Constraint& c, int axis, float stiffness, float damping) {
    // Zero, negative, NaN and infinite stiffness all switch the spring off, and its damping goes
    // with it.
    bool on = stiffness > 0 && std::isfinite(stiffness);
    c.enableSpring(axis, on);
    if (!on) return;
    c.setStiffness(axis, stiffness);
    c.setDamping(axis, std::isfinite(damping) ? std::max(0.0f, damping) : 0.0f);
    // Zero is the pose in which the two joint frames coincide.
    c.setEquilibriumPoint(axis, 0);
}

void configure(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    // A negative limit is read as its size, so the range -lin..lin never comes out inverted and by
    // that free.
    float lin = std::fabs(j.linearLimit.limit);
    ConfigurableJointMotion lm[3] = {j.xMotion, j.yMotion, j.zMotion};
    const JointDrive* ld[3] = {&j.xDrive, &j.yDrive, &j.zDrive};
    for (int i = 0; i < 3; ++i) {
        setMotion(c, i, lm[i], -lin, lin);
        // A limited axis with a spring is a sprung travel; a drive pulls toward the rest pose.
        float k = (lm[i] == ConfigurableJointMotion::Limited ? j.linearLimitSpring.spring : 0.0f) + ld[i]->positionSpring;
        // The two sources add up: a limit spring of 100 and a drive of 50 give 150 on a limited
        // axis, but only 50 on a free one.
        float d = (lm[i] == ConfigurableJointMotion::Limited ? j.linearLimitSpring.damper : 0.0f) + ld[i]->positionDamper;
        setSpring(c, i, lm[i] == ConfigurableJointMotion::Locked ? 0.0f : k, d);
    }
    // Bullet's angle runs opposite to ours, so the limits are negated and change places: low -20
    // and high 45 become -45 to 20 degrees. Y and Z are symmetric and need no swap.
    setMotion(c, 3, j.angularXMotion, -radians(j.highAngularXLimit.limit), -radians(j.lowAngularXLimit.limit));
    setMotion(c, 4, j.angularYMotion, -radians(std::fabs(j.angularYLimit.limit)), radians(std::fabs(j.angularYLimit.limit)));
    setMotion(c, 5, j.angularZMotion, -radians(std::fabs(j.angularZLimit.limit)), radians(std::fabs(j.angularZLimit.limit)));
    // Gives an empty spring unless the axis is limited, so a leftover limit spring does not act on
    // a free axis.
    auto limitedSpring = [](ConfigurableJointMotion m, const SoftJointLimitSpring& s) {
        return m == ConfigurableJointMotion::Limited ? s : SoftJointLimitSpring{};
    };
    SoftJointLimitSpring ax = limitedSpring(j.angularXMotion, j.angularXLimitSpring);
    SoftJointLimitSpring ay = limitedSpring(j.angularYMotion, j.angularYZLimitSpring);
    SoftJointLimitSpring az = limitedSpring(j.angularZMotion, j.angularYZLimitSpring);
    auto locked = [](ConfigurableJointMotion m) { return m == ConfigurableJointMotion::Locked; };
    // The stiffness is the sum of limit spring and drive, or 0 on a locked axis, which makes
    // setSpring turn it off. Y and Z share both their limit spring and their drive.
    setSpring(c, 3, locked(j.angularXMotion) ? 0.0f : ax.spring + j.angularXDrive.positionSpring,
              ax.damper + j.angularXDrive.positionDamper);
    setSpring(c, 4, locked(j.angularYMotion) ? 0.0f : ay.spring + j.angularYZDrive.positionSpring,
              ay.damper + j.angularYZDrive.positionDamper);
    setSpring(c, 5, locked(j.angularZMotion) ? 0.0f : az.spring + j.angularYZDrive.positionSpring,
              az.damper + j.angularYZDrive.positionDamper);
}

}  // namespace

// Finds the two bodies, fixes the joint frames on the first build, creates the constraint and
// hands over to pollJoint for the live settings. On an early return no constraint is made; whether
// the build is tried again depends on wantBuild.
void PhysicsWorld::buildJoint(Joint::Impl& j) {
    Joint& joint = *j.self;
    GameObject& go = joint.gameObject();
    // Cleared first and set again only where waiting can help. The other early returns give up
    // until something else asks for a build.
    j.wantBuild = false;
    auto ownIt = bodyOf_.find(&go);
    if (ownIt == bodyOf_.end()) {
        if (!j.warned) {
            // The build is retried while the body is missing, so the warning is limited to one per
            // joint.
            j.warned = true;
            Log::Warning("physics: joint on '" + go.name() + "' needs a Rigidbody on its object");
        }
        j.wantBuild = true;
        return;
    }
    Rigidbody::Impl* own = ownIt->second;
    Rigidbody* connected = joint.connectedBody.get();
    // A joint first built to a partner is not rebuilt without it or with another one. Going on
    // would tie the body to the world, or use frames measured for a different partner.
    if (j.framesKnown && j.connected && (!connected || connected != j.connRef.get())) return;  // partner gone
    Rigidbody::Impl* conn = nullptr;
    if (connected) {
        conn = connected->impl();
        if (!conn || !conn->registered) {
            j.wantBuild = true;  // waits for the partner to be enabled
            return;
        }
        if (conn == own) {
            Log::Warning("physics: joint on '" + go.name() + "' is connected to its own body");
            return;
        }
    }
    // The bodies and their comInv are read below, so pending rebuilds have to come first.
    if (own->needsRebuild) rebuild(*own);
    if (conn && conn->needsRebuild) rebuild(*conn);
    // Break values are tested for NaN only, since infinity is a valid way to say unbreakable.
    if (!joint.anchor.isFinite() || !joint.axis.isFinite() || !joint.connectedAnchor.isFinite() ||
        std::isnan(joint.breakForce) || std::isnan(joint.breakTorque)) {
        reportNonFinite(*settings_, "joint anchor, axis or break force", go);
        return;
    }
    // The frames are measured once, from the pose at the first build. Later builds reuse them, so
    // a joint rebuilt while its bodies are displaced keeps its original rest pose.
    if (!j.framesKnown) {
        Transform& t = go.transform();
        Vector3 secondary = Vector3::up();
        if (auto* cj = dynamic_cast<ConfigurableJoint*>(&joint)) secondary = cj->secondaryAxis;
        else {
            // Without a secondary axis to follow, one perpendicular to the joint axis is picked.
            // btPlaneSpace1 needs a unit vector, hence the fallback for a zero axis.
            btVector3 y, z, x = toBt(joint.axis.normalized());
            if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
            btPlaneSpace1(x, y, z);
            secondary = fromBt(y);
        }
        // A btTransform holds no scale, so the anchor is scaled beforehand: 0.5 on an object
        // scaled by 2 lies 1 unit from its origin.
        j.ownLocal = btTransform(basisFromAxes(joint.axis, secondary), toBt(Vector3::Scale(joint.anchor, t.lossyScale())));
        btTransform world = objectFrame(t) * j.ownLocal;
        if (conn) {
            Transform& ct = connected->transform();
            btTransform cframe = objectFrame(ct);
            if (joint.autoConfigureConnectedAnchor) {
                // The same world frame seen from the partner, so both sides coincide at the start.
                // The anchor found is also written back to the component.
                j.connLocal = cframe.inverse() * world;
                joint.connectedAnchor = ct.InverseTransformPoint(fromBt(world.getOrigin()));
            } else {
                // With an explicit anchor only the rotation comes from the current pose, the
                // transpose being the inverse of a rotation. The two anchors may then start apart,
                // and the constraint draws them together.
                j.connLocal = btTransform(cframe.getBasis().transpose() * world.getBasis(),
                                          toBt(Vector3::Scale(joint.connectedAnchor, ct.lossyScale())));
            }
        } else {
            if (joint.autoConfigureConnectedAnchor) {
                // With no partner the connected frame is kept directly in world space.
                j.connLocal = world;
                joint.connectedAnchor = fromBt(world.getOrigin());
            } else {
                j.connLocal = btTransform(world.getBasis(), toBt(joint.connectedAnchor));
            }
        }
        j.framesKnown = true;
        j.connected = conn != nullptr;
        j.connRef = Ref<Rigidbody>(connected);
    }
    j.own = own;
    j.conn = conn;
    // The connected side is Bullet's A (the fixed body for the world).
    btRigidBody& a = conn ? *conn->body : btTypedConstraint::getFixedBody();
    // The stored frames are relative to the objects, while Bullet wants them relative to the
    // centre of mass; comInv converts. The fixed body needs no conversion.
    btTransform frameA = conn ? conn->comInv * j.connLocal : j.connLocal;
    btTransform frameB = own->comInv * j.ownLocal;
    // Exactly one of these two is set below, and the other code tells the kinds apart by it.
    j.six = nullptr;
    j.axle = nullptr;
    if (freeAxle(j.hinge)) {
        auto axle = std::make_unique<btHingeConstraint>(a, *own->body, frameA * xToZ(), frameB * xToZ(), false);
        // The classic rows (each body's own lever arm), as the 6-dof constraint builds them.
        axle->setUseFrameOffset(false);
        // The typed pointer is taken before ownership moves into j.c, and is valid only as long as
        // j.c is.
        j.axle = axle.get();
        j.c = std::move(axle);
    } else {
        auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, *own->body, frameA, frameB, RO_XYZ);
        btGeneric6DofSpring2Constraint& c = *six;
        // Everything starts locked. That is already right for a rigid connection; a
        // ConfigurableJoint opens its axes in configure, and a hinge opens axis 3 in pollJoint.
        for (int i = 0; i < 6; ++i) c.setLimit(i, 0, 0);
        if (auto* cj = dynamic_cast<ConfigurableJoint*>(&joint)) configure(c, *cj);
        j.six = six.get();
        j.c = std::move(six);
    }
    btTypedConstraint& c = *j.c;
    j.applied = {};
    // A computed threshold is at least 0, so -1 makes pollJoint write it to the new constraint.
    j.threshold = -1;
    // Bullet keeps this address, so j must not move in memory while the constraint exists.
    c.setJointFeedback(&j.feedback);
    // The second argument switches off collision between the two bodies, which LayerFilter later
    // sees through checkCollideWith.
    world_->addConstraint(&c, !joint.enableCollision);
    j.inWorld = true;
    // The broadphase refuses the pair from now on; one found before the joint existed goes too.
    if (!joint.enableCollision && conn && own->body->getBroadphaseHandle() && conn->body->getBroadphaseHandle())
        world_->getPairCache()->removeOverlappingPair(own->body->getBroadphaseHandle(), conn->body->getBroadphaseHandle(),
                                                      dispatcher_.get());
    own->joints.push_back(&j);
    if (conn) conn->joints.push_back(&j);
    own->body->activate(true);
    if (conn) conn->body->activate(true);
    // Applies the break threshold and the hinge drive before the first step. The constraint was
    // just chosen by freeAxle, so this call does not rebuild it again.
    pollJoint(j);
}

// Undoes buildJoint and does nothing on a joint that is not built. The frames stay known, so a
// later build restores the same rest pose.
void PhysicsWorld::unbuildJoint(Joint::Impl& j) {
    if (!j.c) return;
    btRigidBody& a = j.c->getRigidBodyA();
    btRigidBody& b = j.c->getRigidBodyB();
    // Has to be read before the constraint is removed, because the removal is what lifts the ban.
    // It is asked again afterwards, so the proxy is refreshed only if the bodies may really meet
    // now.
    const bool apart = !b.checkCollideWith(&a);
    if (j.inWorld) world_->removeConstraint(j.c.get());
    // Bodies the joint kept apart meet again at once, not only when one of them next leaves its box.
    if (apart && b.checkCollideWith(&a) && a.getBroadphaseHandle() && b.getBroadphaseHandle())
        world_->refreshBroadphaseProxy(&b);
    j.inWorld = false;
    if (j.own) eraseValue(j.own->joints, &j);
    if (j.conn) eraseValue(j.conn->joints, &j);
    // Destroyed only after it has left the world and the joint lists of both bodies. The two typed
    // pointers point into it and are cleared with it.
    j.c.reset();
    j.six = nullptr;
    j.axle = nullptr;
}

// Recomputes the constraint frames from the current comInv, for when a centre of mass has shifted.
// The stored local frames do not change, so the joint stays at the same place on both objects.
void PhysicsWorld::updateJointFrames(Joint::Impl& j) {
    if (!j.c || !j.own) return;
    const btTransform frameA = j.conn ? j.conn->comInv * j.connLocal : j.connLocal;
    const btTransform frameB = j.own->comInv * j.ownLocal;
    if (j.axle) j.axle->setFrames(frameA * xToZ(), frameB * xToZ());
    else j.six->setFrames(frameA, frameB);
}

// Carries changed component values over to the constraint. The joint must be built, as j.c is used
// without a test.
void PhysicsWorld::pollJoint(Joint::Impl& j) {
    Joint& joint = *j.self;
    if (j.hinge && freeAxle(j.hinge) != (j.axle != nullptr)) {
        // A spring, limits or a motor switched on (or all off): the other kind of constraint, same frames.
        unbuildJoint(j);
        // buildJoint ends with its own poll, so nothing is left to do here.
        buildJoint(j);
        return;
    }
    btTypedConstraint& tc = *j.c;
    // Bullet has a single breaking impulse per constraint, so the smaller of force and torque
    // decides. Limits of 500 and 200 with a step of 0.02 give an impulse of 4.
    float limit = std::min(joint.breakForce, joint.breakTorque);
    if (std::isnan(limit)) limit = INFINITY;
    // A negative limit becomes 0, and an infinite one Bullet's own infinity.
    float threshold = std::isfinite(limit) ? std::max(0.0f, limit) * dt_ : SIMD_INFINITY;
    if (threshold != j.threshold) {
        j.threshold = threshold;
        tc.setBreakingImpulseThreshold(threshold);
    }
    HingeJoint* h = j.hinge;
    // A free axle has no drive to update, and other joints got their axes in configure.
    if (!h || !j.six) return;
    btGeneric6DofSpring2Constraint& c = *j.six;
    Joint::Impl::HingeDrive& a = j.applied;
    // Field by field, so a step whose drive did not change costs a few compares.
    if (h->useSpring == a.useSpring && h->spring.spring == a.spring.spring && h->spring.damper == a.spring.damper &&
        h->spring.targetPosition == a.spring.targetPosition && h->useLimits == a.useLimits &&
        h->limits.min == a.limits.min && h->limits.max == a.limits.max && h->limits.bounciness == a.limits.bounciness &&
        h->useMotor == a.useMotor && h->motor.targetVelocity == a.motor.targetVelocity &&
        h->motor.force == a.motor.force && h->motor.freeSpin == a.motor.freeSpin)
        return;
    for (float v : {h->spring.spring, h->spring.damper, h->spring.targetPosition, h->limits.min, h->limits.max,
                    h->limits.bounciness, h->motor.targetVelocity, h->motor.force}) {
        if (!std::isfinite(v)) {
            reportNonFinite(*settings_, "hinge spring, limits or motor", joint.gameObject());
            // The last applied numbers are put back into the component. The bad values are thus
            // gone by the next poll and are not reported each step.
            h->spring = a.spring;
            h->limits = a.limits;
            h->motor = a.motor;
            return;
        }
    }
    // Stored only after the check, so the record never holds a non-finite number.
    a = {h->useSpring, h->useLimits, h->useMotor, h->spring, h->limits, h->motor};
    // Bullet measures the connected side turning against this one: our angles are its negatives.
    if (h->useLimits) {
        // Limits of -30 and 90 degrees become -90 to 30, which is about -1.571 to 0.524 radians.
        c.setLimit(3, -radians(h->limits.max), -radians(h->limits.min));
        c.setBounce(3, std::clamp(h->limits.bounciness, 0.0f, 1.0f));
    } else {
        c.setLimit(3, 1, -1);
    }
    c.enableSpring(3, h->useSpring);
    if (h->useSpring) {
        c.setStiffness(3, std::max(0.0f, h->spring.spring));
        c.setDamping(3, std::max(0.0f, h->spring.damper));
        // Negated like the limits: a target of 45 degrees is set as about -0.785 radians.
        c.setEquilibriumPoint(3, -radians(h->spring.targetPosition));
    }
    // With freeSpin the motor is left off, so it does not brake the axle either.
    bool motor = h->useMotor && !h->motor.freeSpin;
    c.enableMotor(3, motor);
    if (motor) {
        c.setTargetVelocity(3, -radians(h->motor.targetVelocity));
        c.setMaxMotorForce(3, std::max(0.0f, h->motor.force) * dt_);
    }
    // A sleeping body would not react to the new drive until something else woke it.
    if (j.own) j.own->body->activate(true);
    if (j.conn) j.conn->body->activate(true);
}
}  // namespace platform
