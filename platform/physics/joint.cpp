#include "platform/physics/joint.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

// The constraint is made by the sync before the next step, so fields written after the add count
// and the connected anchor comes from the poses of that moment.
void Joint::Start() {
    if (impl_ && !impl_->c && impl_->registered) impl_->wantBuild = true;
}
void Joint::OnEnable() { PhysicsWorld::of(*this).enableJoint(*this); }
void Joint::OnDisable() {
    if (impl_) impl_->world->disableJoint(*this);
}
void Joint::OnDestroy() {
    if (impl_) impl_->world->destroyJoint(*this);
}
void Joint::Rebuild() {
    if (impl_) impl_->world->rebuildJoint(*this);
}

float HingeJoint::angle() const {
    Impl* j = impl();
    if (!j || !j->c) return 0;
    // Bullet's sign is the connected side's turn.
    if (j->axle) return -j->axle->getHingeAngle() * kRad2Deg;
    j->six->calculateTransforms();
    return -j->six->getAngle(0) * kRad2Deg;
}

float HingeJoint::velocity() const {
    Impl* j = impl();
    if (!j || !j->c || !j->own) return 0;
    btVector3 axis = j->own->body->getWorldTransform().getBasis() *
                     (j->axle ? j->axle->getBFrame().getBasis().getColumn(2) : j->six->getFrameOffsetB().getBasis().getColumn(0));
    btVector3 w = j->own->body->getAngularVelocity();
    if (j->conn) w -= j->conn->body->getAngularVelocity();
    return w.dot(axis) * kRad2Deg;
}

}  // namespace platform
