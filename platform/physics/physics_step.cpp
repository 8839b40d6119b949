// The step: drag and caps after the solve, write-back, joint breaks, contacts and their hooks.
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

enum Phase { kEnter, kStay, kExit };

}  // namespace

// ---- step ----

void PhysicsWorld::afterSolve(float dt) {
    // Only awake dynamic bodies are touched. Dividing by 1 + drag * dt can slow a body but never
    // reverse it, however large the drag: drag 2 over 0.5 s halves the speed.
    for (Rigidbody::Impl* b : bodies_) {
        if (!b->inWorld || b->kinematic) continue;
        btRigidBody& body = *b->body;
        if (!body.isActive()) continue;
        btVector3 v = body.getLinearVelocity() * b->linearFactor;
        btVector3 w = body.getAngularVelocity() * b->angularFactor;
        // v <- v / (1 + drag dt); an infinite drag stops it exactly (never inf * 0).
        if (std::isinf(b->drag)) v.setZero();
        else if (b->drag > 0) v /= 1 + b->drag * dt;
        if (std::isinf(b->angularDrag)) w.setZero();
        else if (b->angularDrag > 0) w /= 1 + b->angularDrag * dt;
        float cap = b->maxAngular;
        // A cap that is not finite means no limit.
        if (std::isfinite(cap)) {
            float w2 = w.length2();
            // Comparing squares saves the root for bodies below the cap. A spin of 10 with cap 7
            // is scaled by 0.7, and a cap of zero stops it.
            if (w2 > cap * cap) w = cap > 0 ? w * (cap / std::sqrt(w2)) : btVector3(0, 0, 0);
        }
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
    }
}

// The order matters: Sync runs before the simulation, poses are written back before contacts are
// gathered, and hooks run last, once stepping_ is false and the contact lists are complete.
void PhysicsWorld::Step(float dt) {
    // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    dt_ = dt;
    Sync();
    // The solver removes the approach speed, so it is saved here for the relative velocity that
    // collision hooks receive.
    for (Rigidbody::Impl* b : bodies_) {
        b->preV = b->body->getLinearVelocity();
        b->preW = b->body->getAngularVelocity();
    }
    stepping_ = true;
    // Zero substeps makes Bullet take exactly one step of dt, without splitting or interpolation.
    world_->stepSimulation(dt, 0, dt);
    afterStep();
    collectContacts();
    stepping_ = false;
    dispatchEvents();
}

void PhysicsWorld::afterStep() {
    for (Rigidbody::Impl* b : bodies_) {
        if (!b->inWorld) continue;
        btRigidBody& body = *b->body;
        if (!finite(body.getWorldTransform()) || !finite(body.getLinearVelocity()) || !finite(body.getAngularVelocity())) {
            // Reset to the last finite pose, at rest.
            body.setCenterOfMassTransform(b->lastGood);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.clearForces();
            ++settings_->nonFiniteRepairs;
            Log::Warning("physics: '" + b->self->gameObject().name() + "' went non-finite and was reset");
            // The broadphase box may come from the bad pose, so it is recomputed from the restored
            // one.
            world_->updateSingleAabb(&body);
            // Makes the write-back below run even if the body is asleep.
            b->moved = true;
        }
        // Taken after the repair, so the stored pose is finite.
        b->lastGood = body.getWorldTransform();
        // Sleeping or unmoved bodies leave their transforms alone, so their versions do not change
        // for nothing.
        if (b->kinematic ? !b->moved : (!body.isActive() && !b->moved)) continue;
        b->moved = false;
        // Parents come first in bodies_, so a child's write does not drag along with its parent's.
        btTransform o = body.getWorldTransform() * b->comInv;
        // Bullet moves the body's mass frame; multiplying by comInv gives the pose of the object
        // itself.
        b->xf->SetPositionAndRotation(fromBt(o.getOrigin()), fromBt(o.getRotation()));
    }
    // A separate pass, because a parent's write also changes its children's sums. With the sums
    // taken last, the writes above do not look like pose changes from outside.
    for (Rigidbody::Impl* b : bodies_) b->chainSig = chainSignature(b->xf, nullptr);
    for (Joint::Impl* j : joints_) {
        // Bullet disables a constraint when its breaking limit is passed, so a built but disabled
        // one has just broken.
        if (!j->c || j->c->isEnabled()) continue;
        float force = j->feedback.m_appliedForceBodyB.length();
        // When the feedback holds no usable force, the smaller of the two limits is reported
        // instead.
        if (!(force > 0) || !std::isfinite(force)) force = std::min(j->self->breakForce, j->self->breakTorque);
        breaks_.push_back({j->ref, force});
        unbuildJoint(*j);
        j->broken = true;
    }
    syncPoses();
}

// Turns Bullet's manifolds into sorted lists of collider pairs: solid_ with its points in points_,
// and trig_ with none.
void PhysicsWorld::collectContacts() {
    solid_.clear();
    trig_.clear();
    points_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        int ka = a->getUserIndex(), kb = b->getUserIndex();
        if (ka == kObjNone || kb == kObjNone) continue;
        if (ka == kObjGhost || kb == kObjGhost) {
            bool ghostFirst = ka == kObjGhost;
            for (int p = 0; p < np; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // A positive distance means near but apart. One overlapping point is enough for a
                // trigger, so the loop stops after it.
                if (pt.getDistance() > 0) continue;
                Collider::Impl* trig = resolve(ghostFirst ? a : b, -1);
                Collider::Impl* other = resolve(ghostFirst ? b : a, ghostFirst ? pt.m_index1 : pt.m_index0);
                if (trig && other) {
                    Pair pair;
                    pair.k0 = trig->id;
                    pair.k1 = other->id;
                    pair.c0 = trig;
                    pair.c1 = other;
                    trig_.push_back(pair);
                }
                break;
            }
            continue;
        }
        Pair pair;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // A point with a gap still counts if the solver pushed on it during this step.
            if (pt.getDistance() > 0 && pt.getAppliedImpulse() <= 0) continue;
            if (!pair.c0) {
                Collider::Impl* ca = resolve(a, pt.m_index0);
                Collider::Impl* cb = resolve(b, pt.m_index1);
                if (!ca || !cb) break;
                // Ordering by id gives a pair the same key whichever way Bullet lists it, and
                // matching against the last step depends on that.
                bool swap = cb->id < ca->id;
                pair.c0 = swap ? cb : ca;
                pair.c1 = swap ? ca : cb;
                pair.k0 = pair.c0->id;
                pair.k1 = pair.c1->id;
                // Points of one manifold are appended together, so begin and count are enough to
                // find them again.
                pair.begin = static_cast<uint32_t>(points_.size());
                pair.impulse.setZero();
            }
            // Bullet's normal points from body1 toward body0; ours toward c0.
            bool c0IsA = pair.c0 == resolve(a, pt.m_index0);
            btVector3 normal = c0IsA ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            ContactPoint cp;
            cp.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = fromBt(normal);
            cp.separation = pt.getDistance();
            points_.push_back(cp);
            // Normals point toward c0, so the sum is the push c0 receives; the other side gets its
            // negative.
            pair.impulse += normal * pt.getAppliedImpulse();
            ++pair.count;
        }
        if (pair.c0) solid_.push_back(pair);
    }
    auto sortUnique = [](std::vector<Pair>& v) {
        // The merge in dispatchEvents needs sorted lists, and a pair found in two manifolds must
        // not send two events.
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.k0 == y.k0 && x.k1 == y.k1; }),
                v.end());
        for (Pair& p : v) {
            p.r0 = p.c0->ref;
            p.r1 = p.c1->ref;
        }
    };
    sortUnique(solid_);
    sortUnique(trig_);
}

// Calls the hooks on the trigger's own object. A collider that was destroyed or has another impl
// by now ends the call, so such a pair sends no exit.
void PhysicsWorld::sendTrigger(const Pair& p, int phase) {
    Collider* trig = p.r0.get();
    Collider* other = p.r1.get();
    if (!trig || !other || trig->impl() != p.c0 || other->impl() != p.c1) return;
    if (!(trig->gameObject().componentHooks() & kHookTrigger)) return;  // nobody there listens
    Ref<GameObject> target(&trig->gameObject());
    if (!target->activeInHierarchy()) return;
    const auto& comps = target->components();
    // Indexed, with the size read each time, because a hook may add components and invalidate
    // iterators.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->isDestroying()) continue;
        if (phase == kEnter) c->OnTriggerEnter(*other);
        else if (phase == kStay) c->OnTriggerStay(*other);
        else c->OnTriggerExit(*other);
        // A hook may destroy the object or either collider, so this is checked before the list is
        // touched again.
        if (!target || !p.r0 || !p.r1) return;
    }
}

void PhysicsWorld::sendCollision(const Pair& p, bool toFirst, int phase) {
    Collider* self = (toFirst ? p.r0 : p.r1).get();
    Collider* other = (toFirst ? p.r1 : p.r0).get();
    Collider::Impl* si = toFirst ? p.c0 : p.c1;
    Collider::Impl* oi = toFirst ? p.c1 : p.c0;
    if (!self || !other || self->impl() != si || other->impl() != oi) return;
    // Collisions go to the object that carries the body, which may be a parent of the collider's;
    // without a body, to the collider's own object.
    GameObject& receiver = si->body ? si->body->self->gameObject() : self->gameObject();
    if (!(receiver.componentHooks() & kHookCollision)) return;  // nobody there listens
    Ref<GameObject> target(&receiver);
    if (!target->activeInHierarchy()) return;
    btVector3 vs = si->body ? si->body->preV : btVector3(0, 0, 0);
    btVector3 vo = oi->body ? oi->body->preV : btVector3(0, 0, 0);
    // One event object is refilled for each call, so a hook must copy whatever it wants to keep.
    event_.collider = other;
    event_.rigidbody = oi->body ? oi->body->self : nullptr;
    event_.gameObject = &other->gameObject();
    event_.thisCollider = self;
    // A ball falling at 5 onto static ground receives (0, -5, 0), and the ground receives (0, 5,
    // 0).
    event_.relativeVelocity = fromBt(vs - vo);
    event_.contacts.clear();
    event_.impulse = Vector3::zero();
    // An ended pair comes from the previous step and its begin and count refer to points since
    // overwritten, so they must not be read.
    if (phase != kExit) {
        float sign = toFirst ? 1.0f : -1.0f;
        for (uint32_t k = p.begin; k < p.begin + p.count; ++k) {
            ContactPoint cp = points_[k];
            cp.normal = cp.normal * sign;
            event_.contacts.push_back(cp);
        }
        event_.impulse = fromBt(p.impulse * sign);
    }
    const auto& comps = target->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->isDestroying()) continue;
        if (phase == kEnter) c->OnCollisionEnter(event_);
        else if (phase == kStay) c->OnCollisionStay(event_);
        else c->OnCollisionExit(event_);
        if (!target || !p.r0 || !p.r1) return;
    }
}

// Joint breaks go out first, then triggers, then solid contacts.
void PhysicsWorld::dispatchEvents() {
    for (size_t i = 0; i < breaks_.size(); ++i) {
        Joint* j = breaks_[i].joint.get();
        if (!j) continue;
        Ref<GameObject> go(&j->gameObject());
        float force = breaks_[i].force;
        const auto& comps = go->components();
        for (size_t k = 0; k < comps.size() && go; ++k) {
            Component* c = comps[k].get();
            if (!c->isDestroying()) c->OnJointBreak(force);
        }
        // The hook may already have destroyed the joint, so the reference is asked again.
        if (Joint* still = breaks_[i].joint.get()) Destroy(still);
    }
    breaks_.clear();

    // Walks two sorted lists at once. Current {1, 3} against previous {1, 2} sends stay for 1,
    // exit for 2 and enter for 3.
    auto merge = [](const std::vector<Pair>& cur, const std::vector<Pair>& prev, auto&& send) {
        size_t i = 0, k = 0;
        while (i < cur.size() || k < prev.size()) {
            if (k == prev.size() || (i < cur.size() && cur[i] < prev[k])) send(cur[i++], kEnter);
            else if (i == cur.size() || prev[k] < cur[i]) send(prev[k++], kExit);
            else {
                send(cur[i++], kStay);
                ++k;
            }
        }
    };
    merge(trig_, prevTrig_, [this](const Pair& p, int phase) { sendTrigger(p, phase); });
    merge(solid_, prevSolid_, [this](const Pair& p, int phase) {
        sendCollision(p, true, phase);
        sendCollision(p, false, phase);
    });
    // This step's pairs become the previous ones. The old lists left behind are cleared by the
    // next collectContacts, which reuses their memory.
    std::swap(trig_, prevTrig_);
    std::swap(solid_, prevSolid_);
}
}  // namespace platform
