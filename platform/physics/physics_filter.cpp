// Filtering and continuous collision: which pairs meet, contact materials and the swept clamp.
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

// ---- filtering: the broadphase per object, Bullet's compound algorithms per child shape ----

const Collider::Impl* colliderOfShape(const btCollisionShape* s) {
    // Null for a missing shape and for one that carries no user pointer. Callers read null as "no
    // single collider known", not as an error.
    return s ? static_cast<const Collider::Impl*>(s->getUserPointer()) : nullptr;
}

// Bullet asks this for each pair of child shapes inside a compound, where the object-level filter
// cannot tell one collider from another. If either side has no collider the pair is kept, since
// there is no layer or id to refuse it by.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const Collider::Impl* ca = colliderOfShape(a);
    const Collider::Impl* cb = colliderOfShape(b);
    if (!ca || !cb) return true;
    if (!ca->world->settings().collide(ca->layer, cb->layer)) return false;
    // With no ignored pairs registered the set lookup is skipped.
    return !ca->world->hasIgnoredPairs() || !ca->world->ignored(ca->id, cb->id);
}

// Finds the collider behind one side of a contact. The shape is asked first, because for a
// compound the wrapper holds the child that was hit. A shape without a pointer, such as the
// temporary triangle Bullet makes for a mesh, falls back to the object that owns it.
const Collider::Impl* colliderOfWrap(const btCollisionObjectWrapper* w) {
    if (const Collider::Impl* c = colliderOfShape(w->getCollisionShape())) return c;
    const btCollisionObject* o = w->getCollisionObject();
    if (o->getUserIndex() == kObjStatic || o->getUserIndex() == kObjGhost)
        return static_cast<const Collider::Impl*>(o->getUserPointer());
    if (o->getUserIndex() == kObjBody) {
        auto* b = static_cast<const Rigidbody::Impl*>(o->getUserPointer());
        // Only a body with exactly one member gives a certain answer. With several the result is
        // null, and materialOf then supplies the default material.
        if (b->members.size() == 1) return b->members.front();
    }
    return nullptr;
}

// For 0.2 and 0.8 this gives 0.5 as Average, 0.2 as Minimum, 0.16 as Multiply and 0.8 as Maximum.
// A mode outside the enumerators is treated as Average.
float combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average: return 0.5f * (a + b);
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

// Returns a reference, so the fallback is static and outlives the call. It serves both an unknown
// collider and a collider with no material set.
const PhysicMaterial& materialOf(const Collider::Impl* c) {
    static const PhysicMaterial fallback;
    return c && c->self->material ? *c->self->material : fallback;
}

// Bullet keeps one friction coefficient per contact: the mean of static and dynamic stands for both.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    const PhysicMaterial& a = materialOf(colliderOfWrap(w0));
    const PhysicMaterial& b = materialOf(colliderOfWrap(w1));
    // When the two materials ask for different modes, the enumerator with the higher value wins.
    // The result therefore does not depend on which object Bullet passes first, but it does depend
    // on the order of the enum.
    auto mode = [](PhysicMaterialCombine x, PhysicMaterialCombine y) { return std::max(x, y); };
    // A material with static friction 0.6 and dynamic friction 0.4 enters the combination as 0.5.
    float fa = 0.5f * (a.staticFriction + a.dynamicFriction), fb = 0.5f * (b.staticFriction + b.dynamicFriction);
    // Friction is only kept from going negative and may exceed 1. Restitution is held to 0..1, as
    // more than 1 would add energy at each bounce.
    cp.m_combinedFriction = std::max(0.0f, combine(fa, fb, mode(a.frictionCombine, b.frictionCombine)));
    cp.m_combinedRestitution = std::clamp(combine(a.bounciness, b.bounciness, mode(a.bounceCombine, b.bounceCombine)), 0.0f, 1.0f);
    return true;
}

bool kinematic(const btCollisionObject* o) { return o->isKinematicObject(); }

// Valid only for objects of kind kObjGhost, whose user pointer is a collider. The result is null
// when that collider has no body.
const Rigidbody::Impl* ghostBody(const btCollisionObject* o) {
    return static_cast<const Collider::Impl*>(o->getUserPointer())->body;
}

// Which object pairs are worth a narrowphase, before the layers.
bool kindsPair(const btCollisionObject* a, const btCollisionObject* b) {
    int ka = a->getUserIndex(), kb = b->getUserIndex();
    // An object without a kind is not ruled by this table and is let through.
    if (ka == kObjNone || kb == kObjNone) return true;
    // Sorting the pair by kind means each combination is tested in one order only. The objects are
    // swapped along with their kinds, so a stays the one ka describes.
    if (ka > kb) {
        std::swap(a, b);
        std::swap(ka, kb);
    }
    // Now ka <= kb: body < static < ghost.
    if (ka == kObjBody && kb == kObjBody) return !kinematic(a) || !kinematic(b);
    // A kinematic body is not moved by contacts, so it has nothing to gain from meeting a static,
    // just as two kinematic bodies are refused above.
    if (ka == kObjBody && kb == kObjStatic) return !kinematic(a);
    // A ghost is kept from meeting the body its own collider belongs to, which it would otherwise
    // overlap all the time.
    if (ka == kObjBody && kb == kObjGhost) return ghostBody(b) != a->getUserPointer();
    if (ka == kObjStatic && kb == kObjGhost) return ghostBody(b) != nullptr;
    return false;  // static-static, ghost-ghost
}

// Null for a body with several members: ignoring one of its colliders must not refuse the whole
// body. Such pairs pass the broadphase and childPairAllowed decides child by child.
const Collider::Impl* singleCollider(const btCollisionObject* o) {
    if (o->getUserIndex() == kObjStatic || o->getUserIndex() == kObjGhost)
        return static_cast<const Collider::Impl*>(o->getUserPointer());
    auto* b = static_cast<const Rigidbody::Impl*>(o->getUserPointer());
    return b->members.size() == 1 ? b->members.front() : nullptr;
}

// Decides which pairs enter the pair cache at all. A pair refused here gets no narrowphase, so a
// test may only refuse when it holds for every collider of both objects.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(PhysicsWorld& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both directions must agree: each group has to be in the other's mask.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        // Bodies a joint keeps apart (a tank's wheels and arms against its hull, overlapping at every
        // step): refused here instead of by the dispatcher, and first, as it reads one object only.
        if (!a->checkCollideWith(b)) return false;
        if (!kindsPair(a, b)) return false;
        if (world_.hasIgnoredPairs()) {
            const Collider::Impl* ca = singleCollider(a);
            const Collider::Impl* cb = singleCollider(b);
            if (ca && cb && world_.ignored(ca->id, cb->id)) return false;
        }
        return true;
    }

private:
    // Borrowed, so the world must outlive the filter.
    PhysicsWorld& world_;
};

// Swept-sphere clamp that honours the child layers, unlike the one Bullet runs itself.
class CcdSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    // The body must already be in the world, since its broadphase handle is read here.
    CcdSweep(const PhysicsWorld& w, btRigidBody* me, const btVector3& from, const btVector3& to, float allowed)
        : ClosestConvexResultCallback(from, to), world_(w), me_(me), allowed_(allowed) {
        // Without these two lines the sweep would run with the default group and mask of Bullet's
        // callback and not with the layers of the body.
        m_collisionFilterGroup = me->getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = me->getBroadphaseHandle()->m_collisionFilterMask;
    }
    // Repeats the tests of LayerFilter for the sweep, which does not go through the pair cache.
    // The body itself is left out because the sweep starts inside it, and objects without contact
    // response must not stop anything.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == me_ || !other->hasContactResponse()) return false;
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask) || !(m_collisionFilterGroup & proxy->m_collisionFilterMask))
            return false;
        return kindsPair(me_, other) && me_->checkCollideWith(other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // For a child of a compound Bullet passes the child index in m_triangleIndex. A plain
        // convex shape comes without shape info, hence -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Returning 1 without calling the base class leaves the closest hit as it was, so a
        // refused child cannot hide a valid one behind it.
        if (!world_.ccdAllows(me_, r.m_hitCollisionObject, child)) return 1;
        // The normal may come in the space of the hit object and is turned into world space. Its
        // dot product with the motion is the distance travelled into the surface: 2 units straight
        // down onto a floor give -2, sliding along it gives 0. Only a value below -allowed_ counts
        // as an impact.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Motion along or away from the surface is not an impact.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -allowed_) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }

private:
    const PhysicsWorld& world_;
    btRigidBody* me_;
    float allowed_;
};

// Replaces Bullet's integration step so that the swept clamp goes through CcdSweep, with the
// layers and ignored pairs of the owner.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  PhysicsWorld& owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

protected:
    // Predictive contacts would stop a shell on a child its layer ignores; our clamp replaces them.
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }

    void integrateTransforms(btScalar dt) override {
        // Runs before the prediction, so any velocity it changes is already part of the motion
        // tested below.
        owner_.afterSolve(dt);
        btTransform predicted;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            // Clears the 0 that a clamp in an earlier step may have left.
            body->setHitFraction(1);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            body->predictIntegratedTransform(dt, predicted);
            // Squared length, compared with a squared threshold: at 10 units per second and a step
            // of 0.02 the body moves 0.2, so motion is 0.04. A threshold of 0 turns the sweep off
            // for that body.
            btScalar motion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
            if (getDispatchInfo().m_useContinuous && body->getCcdSquareMotionThreshold() > 0 &&
                body->getCcdSquareMotionThreshold() < motion) {
                btSphereShape sphere(body->getCcdSweptSphereRadius());
                CcdSweep sweep(owner_, body, body->getWorldTransform().getOrigin(), predicted.getOrigin(),
                               getDispatchInfo().m_allowedCcdPenetration);
                btTransform to = predicted;
                // Keeps the current rotation, so the sphere is swept along a straight line only.
                to.setBasis(body->getWorldTransform().getBasis());
                convexSweepTest(&sphere, body->getWorldTransform(), to, sweep);
                if (sweep.hasHit() && sweep.m_closestHitFraction < 1) {
                    // Stop at the time of impact; the contact and its response come with the next step.
                    body->setHitFraction(sweep.m_closestHitFraction);
                    // Predicts again over the shortened time. With a step of 0.02 and a hit at
                    // fraction 0.25 the body advances by 0.005 of motion time, rotation included.
                    // The fraction must be read here before the next line sets it to 0.
                    body->predictIntegratedTransform(dt * body->getHitFraction(), predicted);
                    body->setHitFraction(0);
                }
            }
            body->proceedToTransform(predicted);
        }
    }

private:
    PhysicsWorld& owner_;
};

}  // namespace

// The world borrows all the pointers it is given; the caller keeps them and the owner alive until
// it is destroyed.
std::unique_ptr<btDiscreteDynamicsWorld> makeDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b,
                                                           btConstraintSolver* s, btCollisionConfiguration* c,
                                                           PhysicsWorld& owner) {
    return std::make_unique<DynamicsWorld>(d, b, s, c, owner);
}

std::unique_ptr<btOverlapFilterCallback> makeLayerFilter(PhysicsWorld& w) { return std::make_unique<LayerFilter>(w); }

// The hooks are process-wide globals shared by all worlds, which is why childPairAllowed takes its
// world from the collider. Calling this again sets the same values.
void installContactCallbacks() {
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    // Bullet calls this one only if at least one of the two objects has the
    // CF_CUSTOM_MATERIAL_CALLBACK flag.
    gContactAddedCallback = &contactAdded;
}

// The swept sphere stands for the whole body, so one member that may touch the hit collider is
// enough to stop it. If members 5 and 6 meet collider 9 and only the pair 5 and 9 is ignored,
// member 6 still makes it an obstacle. The first argument must be a body.
bool PhysicsWorld::ccdAllows(const btCollisionObject* self, const btCollisionObject* other, int childIndex) const {
    const Collider::Impl* hit = resolve(other, childIndex);
    // A hit that cannot be traced to a collider counts as solid.
    if (!hit) return true;
    auto* b = static_cast<const Rigidbody::Impl*>(self->getUserPointer());
    for (const Collider::Impl* m : b->members) {
        if (!m->shape) continue;
        if (settings_->collide(m->layer, hit->layer) && (ignoredPairs_.empty() || !ignored(m->id, hit->id))) return true;
    }
    return false;
}

// Maps an object and a child index to the collider behind them. The index matters only for a body
// using its compound; out of range, it gives null. A body whose shape is used directly has the
// collider on that shape.
Collider::Impl* PhysicsWorld::resolve(const btCollisionObject* o, int childIndex) const {
    switch (o->getUserIndex()) {
        case kObjStatic:
        case kObjGhost: return static_cast<Collider::Impl*>(o->getUserPointer());
        case kObjBody: {
            auto* b = static_cast<Rigidbody::Impl*>(o->getUserPointer());
            const btCollisionShape* s = o->getCollisionShape();
            if (b->compound && s == b->compound.get()) {
                if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
                return static_cast<Collider::Impl*>(b->compound->getChildShape(childIndex)->getUserPointer());
            }
            return static_cast<Collider::Impl*>(s->getUserPointer());
        }
        default: return nullptr;
    }
}

// Pairs are stored with the smaller id first, so asking for (9, 4) or (4, 9) finds the same entry.
// IgnoreCollision must build its key the same way.
bool PhysicsWorld::ignored(uint64_t a, uint64_t b) const {
    return ignoredPairs_.count(a < b ? std::make_pair(a, b) : std::make_pair(b, a)) != 0;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    auto key = a.instanceId() < b.instanceId() ? std::make_pair(a.instanceId(), b.instanceId())
                                               : std::make_pair(b.instanceId(), a.instanceId());
    // True only if the set really changed. Repeating a call then costs no removal and re-adding.
    bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
    if (!changed) return;
    // Existing pairs keep their contacts until they are found again.
    for (Collider* c : {&a, &b}) {
        Collider::Impl* ci = c->impl();
        // The pair stays registered even if a collider has no implementation yet; there is just
        // nothing to refresh.
        if (!ci) continue;
        // A member has no object of its own in the world, so its whole body is taken out and put
        // back. That drops the cached pairs, and the filter judges them afresh with the new set.
        if (ci->role == Role::Member && ci->body && ci->body->inWorld) {
            removeBodyFromWorld(*ci->body);
            addBodyToWorld(*ci->body);
        } else if (ci->objectInWorld) {
            removeObject(*ci);
            addObject(*ci);
        }
    }
}
}  // namespace platform
