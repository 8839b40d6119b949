// Registration of the components and their sync into Bullet: structure, shapes, bodies and poses.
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

// A body whose speed cap is 0 or whose angular drag is infinite cannot turn at all: the solver
// sees it with no angular freedom. Damping it only after the solve would let it roll within
// every step, so a standing wheel would creep downhill.
bool rotationLocked(float maxAngular, float angularDrag) { return maxAngular == 0.0f || std::isinf(angularDrag); }

// A root gives 0 and its child 1. syncStructure sorts bodies by this, so a body is polled and
// rebuilt before the bodies nested beneath it.
int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// More than a millimetre or about a twentieth of a degree from where it was.
bool movedFrom(const btTransform& was, const btTransform& now) {
    const btMatrix3x3& a = was.getBasis();
    const btMatrix3x3& b = now.getBasis();
    // For a small turn of r radians the squared row differences add up to about 2*r*r, so the
    // limit of 1e-6 is reached near 0.0007 radians, or 0.04 degrees. The distance is compared
    // squared too: 0.001 * 0.001 is 1e-6.
    float turn = (a[0] - b[0]).length2() + (a[1] - b[1]).length2() + (a[2] - b[2]).length2();
    return (was.getOrigin() - now.getOrigin()).length2() > 1e-6f || turn > 1e-6f;
}

// Three consecutive bits from firstBit stand for x, y and z, and a set bit turns that axis's
// factor to 0. With c = 4 and firstBit = 1, bit 2 is set, so the result is (1, 0, 1). pollBody
// reads the linear axes from bit 1 and the angular ones from bit 4.
btVector3 freezeFactors(uint32_t c, int firstBit) {
    return btVector3((c >> firstBit) & 1u ? 0.0f : 1.0f, (c >> (firstBit + 1)) & 1u ? 0.0f : 1.0f,
                     (c >> (firstBit + 2)) & 1u ? 0.0f : 1.0f);
}

}  // namespace

// ---- registration ----

Rigidbody::Impl& PhysicsWorld::bodyImpl(Rigidbody& rb) {
    // The Impl is made on first use and outlives disabling; destroyBody is what frees it.
    // bodyStore_ owns it, while rb.impl_, bodies_ and Bullet's user pointer are plain pointers to
    // it.
    if (rb.impl_) return *rb.impl_;
    auto b = std::make_unique<Rigidbody::Impl>();
    b->self = &rb;
    b->xf = &rb.transform();
    b->ref = Ref<Rigidbody>(&rb);
    b->world = this;
    b->empty = std::make_unique<btEmptyShape>();
    // Mass 1 and unit inertia are placeholders over the empty shape. enableBody asks for a
    // rebuild, which puts in the real shape, mass and inertia.
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, b->empty.get(), btVector3(1, 1, 1));
    ci.m_startWorldTransform = objectFrame(rb.transform());
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(b.get());
    // The index tells what the user pointer refers to: a Rigidbody::Impl here, a Collider::Impl
    // for the ghost and static objects made in syncCollider.
    b->body->setUserIndex(kObjBody);
    b->body->setDamping(0, 0);  // drag is ours
    b->body->setCollisionFlags(b->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b->lastGood = b->body->getWorldTransform();
    // These copies are the values last accepted. pollBody compares the component's fields with
    // them to find changes and falls back to them when a field holds something unusable.
    b->mass = rb.mass;
    b->drag = rb.drag;
    b->angularDrag = rb.angularDrag;
    b->maxAngular = rb.maxAngularVelocity;
    rb.impl_ = b.get();
    bodyStore_.push_back(std::move(b));
    return *rb.impl_;
}

// Only registers the body and marks it. The next Sync gives it members, a shape and a place in the
// world.
void PhysicsWorld::enableBody(Rigidbody& rb) {
    Rigidbody::Impl& b = bodyImpl(rb);
    if (b.registered) return;
    b.registered = true;
    b.needsRebuild = true;
    // All ones serves as "no signature yet", so the next pollBody sees a difference and takes the
    // pose from the transform.
    b.chainSig = ~0ull;
    bodies_.push_back(&b);
    bodyOf_[&rb.gameObject()] = &b;
    structureDirty_ = true;
}

// Takes the body out of simulation but keeps its Impl and btRigidBody, so enabling it again
// resumes with the same objects.
void PhysicsWorld::disableBody(Rigidbody& rb) {
    Rigidbody::Impl* b = rb.impl_;
    if (!b || !b->registered) return;
    b->registered = false;
    // Its joints wait for it to come back; they keep their frames.
    std::vector<Joint::Impl*> joints = b->joints;
    // The loop runs over a copy, so b->joints may change underneath it while joints are taken
    // apart.
    for (Joint::Impl* j : joints) {
        unbuildJoint(*j);
        j->wantBuild = true;
    }
    removeBodyFromWorld(*b);
    // With the role back at None, syncStructure will see a difference for each of these colliders
    // and assign it anew: to a body further up the hierarchy if there is one, otherwise as static.
    for (Collider::Impl* c : b->members) {
        c->body = nullptr;
        c->role = Role::None;
        c->childIndex = -1;
    }
    for (Collider::Impl* c : b->ghosts) {
        removeObject(*c);
        c->object.reset();
        c->body = nullptr;
        c->role = Role::None;
    }
    b->members.clear();
    b->ghosts.clear();
    b->compound.reset();
    // The btRigidBody holds a raw shape pointer, so once the compound is gone it must point at the
    // empty shape, which lives as long as the Impl.
    b->body->setCollisionShape(b->empty.get());
    eraseValue(bodies_, b);
    // The map holds one body per game object. The entry goes only if it still names this body, so
    // another that took the slot stays registered.
    if (auto it = bodyOf_.find(&rb.gameObject()); it != bodyOf_.end() && it->second == b) bodyOf_.erase(it);
    structureDirty_ = true;
}

// Disabling comes first, while the Impl is still whole. Then every stored joint, enabled or not,
// drops its pointer to this body before the memory is released.
void PhysicsWorld::destroyBody(Rigidbody& rb) {
    Rigidbody::Impl* b = rb.impl_;
    if (!b) return;
    disableBody(rb);
    for (auto& j : jointStore_) {
        if (j->own == b) j->own = nullptr;
        if (j->conn == b) j->conn = nullptr;
    }
    rb.impl_ = nullptr;
    eraseOwned(bodyStore_, b);
}

// Made once per collider and kept in colliderStore_ until destroyCollider, so disabling and
// enabling again finds the same Impl.
Collider::Impl& PhysicsWorld::colliderImpl(Collider& col) {
    if (col.impl_) return *col.impl_;
    auto c = std::make_unique<Collider::Impl>();
    c->self = &col;
    c->ref = Ref<Collider>(&col);
    c->world = this;
    c->kind = shapeKindOf(col);
    c->id = col.instanceId();
    rememberInputs(*c);
    col.impl_ = c.get();
    colliderStore_.push_back(std::move(c));
    return *col.impl_;
}

void PhysicsWorld::enableCollider(Collider& col) {
    Collider::Impl& c = colliderImpl(col);
    if (c.registered) return;
    c.registered = true;
    c.shapeDirty = true;
    // None differs from whatever role syncStructure works out, so the collider is certain to go
    // through role assignment there.
    c.role = Role::None;
    colliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::disableCollider(Collider& col) {
    Collider::Impl* c = col.impl_;
    if (!c || !c->registered) return;
    c->registered = false;
    // Rebuilds the body at once instead of waiting for Sync, because destroyCollider frees the
    // shape straight after this returns.
    removeFromRole(*c, true);
    eraseValue(colliders_, c);
    structureDirty_ = true;
}

void PhysicsWorld::destroyCollider(Collider& col) {
    Collider::Impl* c = col.impl_;
    if (!c) return;
    disableCollider(col);
    col.impl_ = nullptr;
    eraseOwned(colliderStore_, c);
}

Joint::Impl& PhysicsWorld::jointImpl(Joint& joint) {
    if (joint.impl_) return *joint.impl_;
    auto j = std::make_unique<Joint::Impl>();
    j->self = &joint;
    j->ref = Ref<Joint>(&joint);
    j->world = this;
    // Stays null for joints of other types, so this pointer doubles as the test for a hinge.
    j->hinge = dynamic_cast<HingeJoint*>(&joint);
    joint.impl_ = j.get();
    jointStore_.push_back(std::move(j));
    return *joint.impl_;
}

void PhysicsWorld::enableJoint(Joint& joint) {
    Joint::Impl& j = jointImpl(joint);
    // A broken joint is refused here, so switching the component off and on does not mend it.
    if (j.registered || j.broken) return;
    j.registered = true;
    // Building waits for Sync, which does it after the bodies have their final shapes and centres
    // of mass.
    j.wantBuild = true;
    joints_.push_back(&j);
}

void PhysicsWorld::disableJoint(Joint& joint) {
    Joint::Impl* j = joint.impl_;
    if (!j || !j->registered) return;
    j->registered = false;
    unbuildJoint(*j);
    eraseValue(joints_, j);
}

void PhysicsWorld::destroyJoint(Joint& joint) {
    Joint::Impl* j = joint.impl_;
    if (!j) return;
    disableJoint(joint);
    joint.impl_ = nullptr;
    eraseOwned(jointStore_, j);
}

// Unlike disableBody, which leaves the joint's frames as they are, this drops them so that they
// are worked out again at the next build.
void PhysicsWorld::rebuildJoint(Joint& joint) {
    Joint::Impl* j = joint.impl_;
    if (!j) return;
    unbuildJoint(*j);
    j->framesKnown = false;
    j->wantBuild = true;
}

// ---- Bullet objects ----

void PhysicsWorld::addBodyToWorld(Rigidbody::Impl& b) {
    // Bullet filters a body as a whole, so its group and mask are the union over its members that
    // have a shape. Members on layers 2 and 5 give the group 4 | 32 = 36. A body without shapes
    // gets 0 for both.
    if (b.inWorld) return;
    b.layers = 0;
    b.collideMask = 0;
    for (Collider::Impl* c : b.members) {
        if (!c->shape) continue;
        b.layers |= 1u << c->layer;
        b.collideMask |= settings_->collides[static_cast<size_t>(c->layer)];
    }
    world_->addRigidBody(b.body.get(), static_cast<int>(b.layers), static_cast<int>(b.collideMask));
    b.inWorld = true;
    // A kinematic body is kept from falling asleep. Any other starts awake with its sleep timer at
    // zero, so each re-add, including those from refilterAll and rebuild, wakes it.
    b.body->forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->setDeactivationTime(0);
    // Adding a body can hand it the world's gravity, so the zero has to be set after the add.
    if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::removeBodyFromWorld(Rigidbody::Impl& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::addObject(Collider::Impl& c) {
    if (!c.object || c.objectInWorld) return;
    int group = static_cast<int>(1u << c.layer);
    int mask = static_cast<int>(settings_->collides[static_cast<size_t>(c.layer)]);
    world_->addCollisionObject(c.object.get(), group, mask);
    c.objectInWorld = true;
    // Objects that do not move are kept asleep; a ghost on a body mirrors its body each sync.
    c.object->forceActivationState(c.role == Role::Ghost && c.body ? ACTIVE_TAG : ISLAND_SLEEPING);
}

void PhysicsWorld::removeObject(Collider::Impl& c) {
    if (!c.object || !c.objectInWorld) return;
    world_->removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

// Leaves the collider with no body, no Bullet object and role None, but keeps its shape.
// syncStructure passes false for rebuildNow because the same Sync rebuilds the marked body later.
void PhysicsWorld::removeFromRole(Collider::Impl& c, bool rebuildNow) {
    if (c.role == Role::Member && c.body) {
        Rigidbody::Impl* b = c.body;
        eraseValue(b->members, &c);
        c.body = nullptr;
        c.childIndex = -1;
        b->needsRebuild = true;
        // The shape may be freed right after; the body must stop using it first.
        if (rebuildNow) rebuild(*b);
    }
    if (c.object) {
        // The world keeps a raw pointer to the object, so it must be taken out before it is freed.
        removeObject(c);
        c.object.reset();
    }
    if (c.body) eraseValue(c.body->ghosts, &c);
    c.body = nullptr;
    c.role = Role::None;
}

// ---- sync ----

void PhysicsWorld::applySettings() {
    // The settings carry version counters, so an unchanged frame costs two comparisons.
    if (seenMatrix_ != settings_->matrixVersion) {
        seenMatrix_ = settings_->matrixVersion;
        refilterAll();
    }
    if (seenWorld_ != settings_->worldVersion) {
        seenWorld_ = settings_->worldVersion;
        world_->setGravity(toBt(settings_->gravity));
        // The threshold is energy per unit of mass, and v*v/2 = E gives v = sqrt(2E). A threshold
        // of 0.005 gives a speed of 0.1, used for both linear and angular motion.
        float v = std::sqrt(2.0f * settings_->sleepThreshold);
        for (Rigidbody::Impl* b : bodies_) {
            b->body->setSleepingThresholds(v, v);
            // Setting the world's gravity can also reach its bodies, so those that opted out are
            // put back to zero.
            if (!b->gravity) b->body->setGravity(btVector3(0, 0, 0));
        }
    }
}

// Bullet takes group and mask when an object is added, so a changed matrix takes effect by
// removing and adding each one again.
void PhysicsWorld::refilterAll() {
    for (Rigidbody::Impl* b : bodies_) {
        if (!b->inWorld) continue;
        removeBodyFromWorld(*b);
        addBodyToWorld(*b);
    }
    for (Collider::Impl* c : colliders_) {
        if (!c->objectInWorld) continue;
        removeObject(*c);
        addObject(*c);
    }
}

void PhysicsWorld::syncStructure() {
    structureDirty_ = false;
    // Recorded so that Sync, EnsureBuilt and PrepareQuery can tell later whether the hierarchy has
    // changed since this pass.
    seenStructure_ = scene_.structureVersion();
    for (Rigidbody::Impl* b : bodies_) b->depth = depthOf(*b->xf);
    auto shallower = [](const Rigidbody::Impl* a, const Rigidbody::Impl* b) { return a->depth < b->depth; };
    // stable_sort takes a heap buffer at every call; an object made or moved mid-battle rarely
    // changes the order.
    if (!std::is_sorted(bodies_.begin(), bodies_.end(), shallower))
        std::stable_sort(bodies_.begin(), bodies_.end(), shallower);
    for (Collider::Impl* c : colliders_) {
        Collider& col = *c->self;
        int layer = col.gameObject().layer();
        bool trigger = col.isTrigger;
        Rigidbody::Impl* owner = nullptr;
        // The search starts at the collider's own object and climbs, so the nearest registered
        // body wins over those higher up.
        for (const Transform* t = &col.transform(); t && !owner; t = t->parent())
            if (auto it = bodyOf_.find(&t->gameObject()); it != bodyOf_.end()) owner = it->second;
        if (owner && c->kind == ShapeKind::Terrain) {
            if (!c->warnedRole) {
                c->warnedRole = true;
                Log::Warning("physics: '" + col.name() + "': a heightfield cannot move with a body; it stays static");
            }
            owner = nullptr;
        }
        // Being a trigger takes precedence: a trigger under a body becomes a ghost that follows it
        // and adds nothing to the body's shape or mass. A ghost without an owner stands on its
        // own.
        Role role = trigger ? Role::Ghost : (owner ? Role::Member : Role::Static);
        if (role != c->role || owner != c->body || trigger != c->trigger) {
            // removeFromRole clears c->body, so the former owner has to be read before the call.
            Rigidbody::Impl* old = c->role == Role::Member ? c->body : nullptr;
            removeFromRole(*c, false);
            if (old) old->needsRebuild = true;
            c->role = role;
            c->body = owner;
            c->trigger = trigger;
            c->layer = layer;
            if (owner) owner->needsRebuild = true;
            // Forces syncCollider to work out the pose afresh, since it is now measured against a
            // different owner or against none.
            c->chainSig = ~0ull;
        } else if (layer != c->layer) {
            c->layer = layer;
            // A member's layer is part of its body's combined group and mask, which the rebuild
            // gathers again. A separate object is just removed and added under its new filter.
            if (c->role == Role::Member) c->body->needsRebuild = true;
            else if (c->objectInWorld) {
                removeObject(*c);
                addObject(*c);
            }
        }
    }
    // Both lists are refilled from the roles, so they cannot hold a stale entry. They must be
    // right before pollBody and rebuild use them.
    for (Rigidbody::Impl* b : bodies_) {
        b->members.clear();
        b->ghosts.clear();
    }
    for (Collider::Impl* c : colliders_) {
        if (c->role == Role::Member) c->body->members.push_back(c);
        else if (c->role == Role::Ghost && c->body) c->body->ghosts.push_back(c);
    }
}

// Compares the component's fields and pose with the copies in the Impl. Cheap changes go straight
// to Bullet; those that alter the shape, the centre of mass or the kinematic state set
// needsRebuild for later in Sync.
void PhysicsWorld::pollBody(Rigidbody::Impl& b) {
    Rigidbody& rb = *b.self;
    GameObject& go = rb.gameObject();
    btRigidBody& body = *b.body;
    b.scaleChanged = false;
    // Plain fields may have been written directly: take what is sound, refuse the rest.
    if (!(rb.mass > 0) || !std::isfinite(rb.mass)) {
        reportNonFinite(*settings_, "mass " + std::to_string(rb.mass), go);
        rb.mass = b.mass;
    }
    // Infinity passes this test and the one for angular drag, where it means that rotation is
    // locked.
    if (std::isnan(rb.drag) || rb.drag < 0) {
        reportNonFinite(*settings_, "drag", go);
        rb.drag = b.drag;
    }
    if (std::isnan(rb.angularDrag) || rb.angularDrag < 0) {
        reportNonFinite(*settings_, "angular drag", go);
        rb.angularDrag = b.angularDrag;
    }
    if (std::isnan(rb.maxAngularVelocity) || rb.maxAngularVelocity < 0) {
        reportNonFinite(*settings_, "maximum angular velocity", go);
        rb.maxAngularVelocity = b.maxAngular;
    }
    if (!rb.centerOfMass.isFinite()) {
        reportNonFinite(*settings_, "centre of mass", go);
        rb.centerOfMass = b.comSetting;
    }
    if (rb.solverIterations < 1) rb.solverIterations = 1;
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || rb.maxAngularVelocity != b.maxAngular) {
        bool wasLocked = rotationLocked(b.maxAngular, b.angularDrag);
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.maxAngular = rb.maxAngularVelocity;
        bool locked = rotationLocked(b.maxAngular, b.angularDrag);
        // The factor changes only when the lock itself flips. Locking also clears the spin, which
        // the solver could no longer take away; unlocking brings back the factor from the
        // constraints.
        if (locked != wasLocked) {
            body.setAngularFactor(locked ? btVector3(0, 0, 0) : b.angularFactor);
            if (locked) body.setAngularVelocity(btVector3(0, 0, 0));
        }
        if (b.inWorld) body.activate(true);
    }
    if (rb.mass != b.mass) {
        // Inertia grows in proportion to mass when the shape stays the same. Bullet stores the
        // inverse, so going from mass 2 to 6 gives ratio 3, and an inverse of 0.5 becomes an
        // inertia of 3 / 0.5 = 6, three times the former 2. An inverse of 0 stays 0.
        float ratio = rb.mass / b.mass;
        b.mass = rb.mass;
        // A kinematic body has mass 0 in Bullet and must keep it, and a pending rebuild computes
        // mass and inertia itself.
        if (!b.kinematic && !b.needsRebuild) {
            btVector3 inv = body.getInvInertiaDiagLocal();
            auto inertia = [ratio](float i) { return i > 0 ? ratio / i : 0.0f; };
            body.setMassProps(b.mass, btVector3(inertia(inv.x()), inertia(inv.y()), inertia(inv.z())));
            body.updateInertiaTensor();
            if (b.inWorld) body.activate(true);
        }
    }
    // Each of these changes the body frame or the mass setup. A new centreOfMass value counts only
    // while the automatic centre is off.
    if (rb.isKinematic != b.kinematic || rb.automaticCenterOfMass != b.autoCom ||
        (!rb.automaticCenterOfMass && !(rb.centerOfMass == b.comSetting)))
        b.needsRebuild = true;
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        int flags = body.getFlags();
        // The flag stops Bullet from giving the body the world's gravity again; the call below
        // sets the value it has now.
        body.setFlags(b.gravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.gravity ? toBt(settings_->gravity) : btVector3(0, 0, 0));
        if (b.inWorld) body.activate(true);
    }
    if (rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        b.linearFactor = freezeFactors(b.constraints, 1);
        b.angularFactor = freezeFactors(b.constraints, 4);
        body.setLinearFactor(b.linearFactor);
        body.setAngularFactor(rotationLocked(b.maxAngular, b.angularDrag) ? btVector3(0, 0, 0) : b.angularFactor);
        if (b.inWorld) body.activate(true);
    }
    if (rb.collisionDetectionMode != b.ccd) {
        b.ccd = rb.collisionDetectionMode;
        // ccdRadius comes from the shape in rebuild and is 0 for a body without shapes. A motion
        // threshold of 0 switches continuous collision off in Bullet.
        bool on = b.ccd != CollisionDetectionMode::Discrete && b.ccdRadius > 0;
        body.setCcdMotionThreshold(on ? b.ccdRadius : 0.0f);
        body.setCcdSweptSphereRadius(on ? b.ccdRadius : 0.0f);
    }
    // A pose written from outside teleports the body.
    Transform& t = rb.transform();
    // The signature covers the whole chain up to the root, so moving a parent teleports the body
    // as well.
    uint64_t sig = chainSignature(&t, nullptr);
    if (sig != b.chainSig || b.pendingMove) {
        b.chainSig = sig;
        Vector3 s = t.lossyScale();
        if (!(s == b.scale)) {
            b.scale = s;
            b.scaleChanged = true;
            b.needsRebuild = true;
        }
        btTransform o = b.pendingMove ? *b.pendingMove : objectFrame(t);
        // Bullet places a body by its centre of mass, not by the object's origin. With no
        // rotation, an object at (0, 2, 0) whose centre lies at (0, 0.5, 0) gives a body at (0,
        // 2.5, 0).
        btTransform pose = o * b.com;
        if (b.kinematic) {
            body.setWorldTransform(pose);  // Bullet derives the kinematic velocity from the move
        } else {
            body.setWorldTransform(pose);
            // The interpolation pose has to jump too, or a teleported dynamic body would be
            // blended from its old place.
            body.setInterpolationWorldTransform(pose);
        }
        b.moved = b.pendingMove.has_value();
        b.pendingMove.reset();
        b.lastGood = pose;
        if (b.inWorld) {
            body.activate(true);
            world_->updateSingleAabb(&body);
        }
    }
}

// Brings one collider's shape and pose up to date. A member passes its new pose to the compound or
// asks for a rebuild; a ghost or static collider has a btCollisionObject of its own, made here on
// first need.
void PhysicsWorld::syncCollider(Collider::Impl& c) {
    if (c.role == Role::None) return;
    Transform& t = c.self->transform();
    // For a collider on a body the signature stops at the body, so driving the body about does not
    // count as moving the collider within it. Scale changes from above arrive through scaleChanged
    // instead.
    const Transform* stop = c.onBody() ? c.body->xf : nullptr;
    uint64_t sig = chainSignature(&t, stop);
    Vector3 centre = colliderCenter(c);
    bool poseChanged = sig != c.chainSig || !(centre == c.builtCenter) || (c.body && c.body->scaleChanged);
    Vector3 scale = poseChanged ? t.lossyScale() : c.builtScale;
    bool shapeChanged = shapeInputsChanged(c, scale);
    if (!poseChanged && !shapeChanged && (c.role == Role::Member || c.object || !c.shape)) return;
    c.chainSig = sig;
    c.builtCenter = centre;
    // Resizing in place keeps the same shape object, so the collision object that points at it can
    // stay.
    if (shapeChanged && c.object && resizeBoxInPlace(c, scale)) {
        shapeChanged = false;
    } else if (shapeChanged) {
        if (c.object) {
            removeObject(c);
            c.object.reset();
        }
        // A body's shape still points at the old one until the body is rebuilt below.
        if (c.role == Role::Member && c.shape) graveyard_.push_back(std::move(c.shape));
        buildShape(c, scale, c.role == Role::Member);
    }
    btTransform world = colliderWorld(c, t, scale);
    if (c.onBody()) c.inObject = objectFrame(*c.body->xf).inverse() * world;
    if (c.role == Role::Member) {
        Rigidbody::Impl& b = *c.body;
        // A body with a single direct shape has no compound, so any movement of its collider
        // within the body ends in a rebuild.
        if (shapeChanged || c.childIndex < 0 || !b.compound) {
            b.needsRebuild = true;
        } else if (btTransform inBody = b.comInv * c.inObject; !(inBody == c.inBody)) {
            c.inBody = inBody;
            // The compound's box is summed once per body after all its children moved (Sync below).
            b.compound->updateChildTransform(c.childIndex, c.inBody, false);
            b.aabbDirty = true;
            // Only a real move wakes the body: a gun held on its aim is re-posed by micrometres each
            // frame as the hull settles, which would keep a parked tank awake for ever.
            if (movedFrom(c.wakePose, inBody)) {
                // The reference moves only when the limit is passed, so slow drift adds up. At 0.3
                // mm a frame the body wakes on the fourth frame, at 1.2 mm.
                c.wakePose = inBody;
                b.childMoved = true;
            }
        }
        return;
    }
    if (!c.shape) return;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserPointer(&c);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.role == Role::Ghost) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A ghost on a body is moved with it and so is kinematic to Bullet; everything else here
        // is static.
        flags |= (c.role == Role::Ghost && c.body) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        c.object->setCollisionFlags(flags);
        c.object->setUserIndex(c.role == Role::Ghost ? kObjGhost : kObjStatic);
        c.object->setWorldTransform(world);
        addObject(c);
    }
    if (c.onBody()) {
        // Only the offset is stored here. syncPoses combines it with the body's pose once all
        // rebuilds are done.
        c.inBody = c.body->comInv * c.inObject;
    } else {
        c.object->setWorldTransform(world);
        if (c.objectInWorld) world_->updateSingleAabb(c.object.get());
    }
}

// Recomputes centre of mass, shape, mass and filter from the members, keeping the motion of a
// dynamic body. It relies on each member's inObject being current, since that is where the
// children's poses come from.
void PhysicsWorld::rebuild(Rigidbody::Impl& b) {
    b.needsRebuild = false;
    if (!b.registered) return;
    Rigidbody& rb = *b.self;
    btRigidBody& body = *b.body;
    Transform& t = rb.transform();
    btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
    btVector3 oldCom = body.getWorldTransform().getOrigin();
    // Shape, mass and flags change while the body is out of the world; addBodyToWorld at the end
    // registers it with the new values.
    removeBodyFromWorld(b);

    b.kinematic = rb.isKinematic;
    b.autoCom = rb.automaticCenterOfMass;
    b.comSetting = rb.centerOfMass;
    b.mass = rb.mass;
    b.scale = t.lossyScale();
    scratch_.clear();
    for (Collider::Impl* c : b.members) {
        c->childIndex = -1;
        if (c->shape) scratch_.push_back(c);
    }
    // A manual centre is given in the object's unscaled space: (0, 1, 0) at scale 2 becomes (0, 2,
    // 0).
    MassProperties mp = massProperties(b.mass, scratch_, b.autoCom, toBt(Vector3::Scale(b.comSetting, b.scale)));
    b.com = mp.com;
    b.comInv = mp.com.inverse();

    // The old compound stays alive until the body points at its new shape.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    if (scratch_.empty()) {
        body.setCollisionShape(b.empty.get());
    } else if (scratch_.size() == 1 && b.autoCom) {
        // A single shape is used directly, without a compound. This relies on mp.com being that
        // collider's own frame, which makes its offset the identity.
        scratch_.front()->inBody = btTransform::getIdentity();
        body.setCollisionShape(scratch_.front()->shape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(scratch_.size()));
        for (Collider::Impl* c : scratch_) {
            c->inBody = b.comInv * c->inObject;
            c->wakePose = c->inBody;
            c->childIndex = b.compound->getNumChildShapes();
            b.compound->addChildShape(c->inBody, c->shape.get());
        }
        body.setCollisionShape(b.compound.get());
    }
    old.reset();

    // Swept-sphere radius for continuous collision: about the body's thinnest half extent.
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    // Half extents of 1, 0.5 and 2 give 0.8 * 0.5 = 0.4. The sphere thus stays inside the body's
    // box.
    b.ccdRadius = scratch_.empty() ? 0.0f : 0.8f * std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
    bool ccdOn = b.ccd != CollisionDetectionMode::Discrete && b.ccdRadius > 0;
    body.setCcdMotionThreshold(ccdOn ? b.ccdRadius : 0.0f);
    body.setCcdSweptSphereRadius(ccdOn ? b.ccdRadius : 0.0f);

    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(b.mass, mp.inertia);
    }
    btTransform pose = objectFrame(t) * b.com;
    // The velocity of a point on a turning body is v + w x r. With w = (0, 0, 2) and the centre
    // shifted by (1, 0, 0), the new centre gains (0, 2, 0).
    if (!b.kinematic) v += w.cross(pose.getOrigin() - oldCom);  // the new centre keeps its own motion
    body.setCenterOfMassTransform(pose);
    body.setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : v);
    body.setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : w);
    // The world-space inertia depends on the orientation, so this follows both the mass and the
    // new pose.
    body.updateInertiaTensor();
    body.setLinearFactor(b.linearFactor);
    body.setAngularFactor(rotationLocked(b.maxAngular, b.angularDrag) ? btVector3(0, 0, 0) : b.angularFactor);
    float sleep = std::sqrt(2.0f * settings_->sleepThreshold);
    body.setSleepingThresholds(sleep, sleep);
    b.lastGood = pose;
    addBodyToWorld(b);
    // Ghost offsets and joint frames are relative to the centre of mass, so they must follow when
    // it moves.
    for (Collider::Impl* g : b.ghosts) g->inBody = b.comInv * g->inObject;
    for (Joint::Impl* j : b.joints) updateJointFrames(*j);
    // Marks the pose as already taken, so the next pollBody does not treat it as a teleport.
    b.chainSig = chainSignature(&t, nullptr);
}

// The order matters: roles first, then bodies, whose scaleChanged the colliders read, then
// rebuilds, and last the ghosts and joints, which need the final centres of mass. A call during a
// step returns without doing anything.
void PhysicsWorld::Sync() {
    if (stepping_) return;
    lastSyncFrame_ = Time::frameCount();
    applySettings();
    // isTrigger is a plain field that can be written without notice, so it is compared here on
    // each Sync.
    for (Collider::Impl* c : colliders_)
        if (c->self->isTrigger != c->trigger) structureDirty_ = true;
    if (structureDirty_ || scene_.structureVersion() != seenStructure_) syncStructure();
    for (Rigidbody::Impl* b : bodies_) pollBody(*b);
    for (Collider::Impl* c : colliders_) syncCollider(*c);
    for (Rigidbody::Impl* b : bodies_) {
        if (b->needsRebuild) {
            // Members need their pose in the object frame before the rebuild reads it.
            for (Collider::Impl* c : b->members) {
                if (c->chainSig == ~0ull) syncCollider(*c);
            }
            rebuild(*b);
        } else if (b->aabbDirty) {
            // Child moves in syncCollider skipped this sum, so a compound with several moved
            // children pays for it once.
            if (b->compound) b->compound->recalculateLocalAabb();
            if (b->inWorld) {
                world_->updateSingleAabb(b->body.get());
                if (b->childMoved) b->body->activate();  // a parked tank turning its turret must feel the new contacts
            }
        }
        b->aabbDirty = false;
        b->childMoved = false;
    }
    // Bodies that used these replaced shapes have been rebuilt by now, so nothing in their shapes
    // points here any more.
    graveyard_.clear();
    syncPoses();
    for (Joint::Impl* j : joints_) {
        if (j->wantBuild && !j->c) buildJoint(*j);
        if (j->c) pollJoint(*j);
    }
    // The solver takes each island's largest ask; the world's count is the largest of all.
    int iterations = 0;
    for (Rigidbody::Impl* b : bodies_) {
        b->iterations = std::max(1, b->self->solverIterations);
        iterations = std::max(iterations, b->iterations);
    }
    // Bodies asking for 4 and 10 iterations give the world 10; with no bodies registered it falls
    // back to 6.
    world_->getSolverInfo().m_numIterations = iterations > 0 ? iterations : 6;
}

// Places each ghost at its body's pose times its stored offset and copies whether the body is
// awake, so that a ghost sleeps and wakes with its body.
void PhysicsWorld::syncPoses() {
    for (Rigidbody::Impl* b : bodies_) {
        for (Collider::Impl* g : b->ghosts) {
            if (!g->object) continue;
            g->object->setWorldTransform(b->body->getWorldTransform() * g->inBody);
            g->object->forceActivationState(b->body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
            if (g->objectInWorld) world_->updateSingleAabb(g->object.get());
        }
    }
}

// Lets a caller use a body's Bullet state before the next regular Sync. The whole world is synced,
// not just this body.
void PhysicsWorld::EnsureBuilt(Rigidbody::Impl& b) {
    if (b.needsRebuild || structureDirty_ || scene_.structureVersion() != seenStructure_) Sync();
}

void PhysicsWorld::PrepareQuery() {
    // Queries share one Sync per frame unless the structure has changed since, so several in a row
    // do not repeat the work.
    if (structureDirty_ || scene_.structureVersion() != seenStructure_ || Time::frameCount() != lastSyncFrame_) Sync();
}
}  // namespace platform
