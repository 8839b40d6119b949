/*
 * Answers ray, sphere-cast and overlap queries on the active physics world and gives access to the
 * shared physics settings. A query refuses unusable input, gets its world through queryWorld,
 * which prepares it first, and hands Bullet a callback. The callback maps raw hits back to
 * colliders and filters them by layer and trigger setting. Overlaps travel as RaycastHit entries
 * too, so a sphere cast can merge them with its sweep. Result lists are sorted before they are
 * returned, because Bullet reports hits in its own order.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

namespace {

constexpr float kUnlimited = 1e5f;  // "no limit" as a ray length; float precision ends well before

Transform* transformOf(const RaycastHit& h) { return h.collider ? &h.collider->transform() : nullptr; }

// A collider without a shape is never found; a Ghost one is found only when the caller asked for
// triggers.
bool queryable(const Collider::Impl& c, bool triggers) { return c.shape && (triggers || c.role != Role::Ghost); }

// A member's pose is composed from its body, body pose first, so inBody is applied in the body's
// own frame. With an unrotated body at x = 10 and inBody at x = 2, the shape sits at x = 12.
// Swapping the factors would give wrong places as soon as the body turns.
btTransform shapePose(const Collider::Impl& c) {
    if (c.onBody() && c.role == Role::Member) return c.body->body->getWorldTransform() * c.inBody;
    if (c.object) return c.object->getWorldTransform();
    return c.body ? c.body->body->getWorldTransform() * c.inBody : btTransform::getIdentity();
}

// Coarse filter on whole collision objects, run before any shape is tested. One object can carry
// colliders of several layers, so passing here is not enough: the callbacks test each collider's
// own layer again.
bool objectPasses(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    int k = o->getUserIndex();
    if (k == kObjNone || (k == kObjGhost && !triggers)) return false;
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

RaycastHit makeHit(const Collider::Impl& c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = fromBt(point);
    // A zero normal stays zero, as normalising it would divide by zero. OverlapHits passes such a
    // normal on purpose.
    h.normal = fromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = c.self;
    h.rigidbody = c.body ? c.body->self : nullptr;
    return h;
}

// Ray hits per collider, filtered by the collider's own layer; a shape holding the origin is skipped.
class RayHits : public btCollisionWorld::RayResultCallback {
public:
    // With all false the list holds at most the nearest hit. It must then start empty, since a
    // leftover first entry would pass for a hit.
    RayHits(PhysicsWorld& w, const btVector3& from, const btVector3& to, float length, uint32_t mask, bool all,
            std::vector<RaycastHit>& out)
        : w_(w), from_(from), to_(to), length_(length), mask_(mask), all_(all), triggers_(w.settings().queriesHitTriggers),
          out_(out) {
        // Triangles facing away from the ray are not hit, so a ray starting behind a one-sided
        // surface passes through it.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return objectPasses(proxy, mask_, triggers_); }
    // The returned fraction tells Bullet how much of the ray still matters. A rejected hit returns
    // the current value unchanged, so a filtered collider never hides one behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound shape this index names the child that was hit; -1 means Bullet gave no
        // part.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider::Impl* c = w_.resolve(r.m_collisionObject, child);
        if (!c || !((mask_ >> c->layer) & 1u) || !queryable(*c, triggers_)) return m_closestHitFraction;
        if (containsPoint(*c, shapePose(*c), from_)) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs from 0 at the origin to 1 at the end: 0.25 on a 40 m ray gives a
        // distance of 10 m and a point a quarter of the way along.
        RaycastHit hit = makeHit(*c, from_.lerp(to_, r.m_hitFraction), n, r.m_hitFraction * length_);
        m_collisionObject = r.m_collisionObject;
        // The fraction is left at its starting value here, so Bullet goes on reporting hits beyond
        // this one.
        if (all_) {
            out_.push_back(hit);
            return m_closestHitFraction;
        }
        if (out_.empty()) out_.push_back(hit);
        else out_.front() = hit;
        // Shortening the ray to this hit makes Bullet drop anything farther, so a later call can
        // only bring a nearer hit.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

private:
    PhysicsWorld& w_;
    btVector3 from_, to_;
    float length_;
    uint32_t mask_;
    bool all_, triggers_;
    std::vector<RaycastHit>& out_;
};

// Every collider a swept sphere meets, its nearest time per collider.
class SweepHits : public btCollisionWorld::ConvexResultCallback {
public:
    SweepHits(PhysicsWorld& w, float length, uint32_t mask, std::vector<RaycastHit>& out)
        : w_(w), length_(length), mask_(mask), triggers_(w.settings().queriesHitTriggers), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return objectPasses(proxy, mask_, triggers_); }
    // Returns the unchanged fraction on every path, so the sweep is never cut short and colliders
    // behind the first are reported as well.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider::Impl* c = w_.resolve(r.m_hitCollisionObject, child);
        if (!c || !((mask_ >> c->layer) & 1u) || !queryable(*c, triggers_)) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float d = r.m_hitFraction * length_;
        // One collider can be reported several times, for example by different triangles of a
        // mesh. Reports at 4 m, 3 m and 5 m leave a single entry at 3 m.
        for (RaycastHit& h : out_) {
            if (h.collider == c->self) {
                if (d < h.distance) h = makeHit(*c, r.m_hitPointLocal, n, d);
                return m_closestHitFraction;
            }
        }
        out_.push_back(makeHit(*c, r.m_hitPointLocal, n, d));
        return m_closestHitFraction;
    }

private:
    PhysicsWorld& w_;
    float length_;
    uint32_t mask_;
    bool triggers_;
    std::vector<RaycastHit>& out_;
};

// Colliders a query object overlaps (touching or deeper).
class OverlapHits : public btCollisionWorld::ContactResultCallback {
public:
    OverlapHits(PhysicsWorld& w, const btCollisionObject* me, uint32_t mask, std::vector<RaycastHit>& out)
        : w_(w), me_(me), mask_(mask), triggers_(w.settings().queriesHitTriggers), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return objectPasses(proxy, mask_, triggers_); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports pairs with a small gap between them. A positive distance is such a
        // gap; 0 is touching and negative is penetration, and both count as overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe can arrive on either side of the pair, so the other object, its index and its
        // contact point are all picked from this flag.
        bool meFirst = w0->getCollisionObject() == me_;
        const btCollisionObjectWrapper* other = meFirst ? w1 : w0;
        // The shape's own user pointer names the collider directly; the object and part index are
        // used only when it is null.
        auto* c = static_cast<Collider::Impl*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = w_.resolve(other->getCollisionObject(), meFirst ? i1 : i0);
        if (!c || !((mask_ >> c->layer) & 1u) || !queryable(*c, triggers_)) return 0;
        for (const RaycastHit& h : out_) if (h.collider == c->self) return 0;
        // The zero normal and distance are placeholders. SphereCastAll replaces the normal, and
        // OverlapSphere reads only the collider.
        out_.push_back(makeHit(*c, meFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA(), btVector3(0, 0, 0), 0));
        return 0;
    }

private:
    PhysicsWorld& w_;
    const btCollisionObject* me_;
    uint32_t mask_;
    bool triggers_;
    std::vector<RaycastHit>& out_;
};

// Every query gets its world here, so PrepareQuery has always run before Bullet is asked. Null
// means no active world, which callers treat as finding nothing.
PhysicsWorld* queryWorld() {
    PhysicsWorld* w = PhysicsWorld::active();
    if (w) w->PrepareQuery();
    return w;
}

// Non-finite input is logged, but a zero direction or a negative length fails silently as an
// ordinary miss. An infinite length is allowed, being the default, which is why only NaN is tested
// for it.
bool validRay(const Vector3& origin, const Vector3& direction, float maxDistance, const char* what) {
    if (!origin.isFinite() || !direction.isFinite() || std::isnan(maxDistance)) {
        Log::Warning(std::string("physics: ") + what + " with a non-finite origin, direction or length refused");
        return false;
    }
    // The bound is on the squared length, so directions of about 1e-6 or shorter are refused; they
    // have no dependable heading to normalise.
    return direction.sqrMagnitude() > 1e-12f && maxDistance >= 0;
}

// Keeps the end point finite: an infinite length times a zero direction component would be NaN.
float limitLength(float d) { return std::min(d, kUnlimited); }

// Equal distances fall back to the instance id, so ties, such as several overlaps at 0, come out
// in a repeatable order. Each entry must have a collider.
void byDistance(std::vector<RaycastHit>& hits) {
    auto before = [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->instanceId() < b.collider->instanceId();
    };
    // A query meets a handful of colliders: a stable insertion sort in place needs no buffer, where
    // stable_sort takes one from the heap at every call.
    if (hits.size() > 48) {
        std::stable_sort(hits.begin(), hits.end(), before);
        return;
    }
    // Distances 5, 2, 3 become 2, 5, 3 after the first pass and 2, 3, 5 after the second. An entry
    // already in place is skipped without being copied.
    for (size_t i = 1; i < hits.size(); ++i) {
        if (!before(hits[i], hits[i - 1])) continue;
        RaycastHit moving = hits[i];
        size_t j = i;
        for (; j > 0 && before(moving, hits[j - 1]); --j) hits[j] = hits[j - 1];
        hits[j] = moving;
    }
}

// The probe lives on the stack and is never added to the world, so the query leaves no trace
// there. Hits are appended, so callers clear the list first. A radius of 0 is raised to 1e-4 m to
// give Bullet a real sphere.
void overlapSphere(PhysicsWorld& w, const btVector3& centre, float radius, uint32_t mask, std::vector<RaycastHit>& out) {
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    OverlapHits hits(w, &probe, mask, out);
    w.bt().contactTest(&probe, hits);
}

// Null means there is no running engine; the warning is already logged, so setters just return.
PhysicsSettings* settingsOrWarn(const char* what) {
    if (!Engine::current()) {
        Log::Warning(std::string("physics: ") + what + " needs a running engine");
        return nullptr;
    }
    return &physicsSettings();
}

}  // namespace

Transform* RaycastHit::transform() const { return transformOf(*this); }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// On false, hit keeps whatever the caller had in it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
    if (!validRay(origin, direction, maxDistance, "ray")) return false;
    PhysicsWorld* w = queryWorld();
    if (!w) return false;
    float length = limitLength(maxDistance);
    // The direction is normalised first, so the length is in metres whatever the caller's scale,
    // and fraction times length is a true distance.
    btVector3 from = toBt(origin), to = toBt(origin + direction.normalized() * length);
    // The nearest hit only: a scratch list kept between calls, so sight lines cost no allocation.
    static thread_local std::vector<RaycastHit> out;
    out.clear();
    RayHits cb(*w, from, to, length, static_cast<uint32_t>(layerMask), false, out);
    w->bt().rayTest(from, to, cb);
    if (out.empty()) return false;
    hit = out.front();
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, layerMask);
    return out;
}

void Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& out,
                         float maxDistance, int layerMask) {
    // Cleared before the checks, so a refused query leaves an empty list and not the previous
    // results.
    out.clear();
    if (!validRay(origin, direction, maxDistance, "ray")) return;
    PhysicsWorld* w = queryWorld();
    if (!w) return;
    float length = limitLength(maxDistance);
    btVector3 from = toBt(origin), to = toBt(origin + direction.normalized() * length);
    RayHits cb(*w, from, to, length, static_cast<uint32_t>(layerMask), true, out);
    w->bt().rayTest(from, to, cb);
    byDistance(out);
}

// Raycast normalises d, so the segment's length is passed separately: (0,0,0) to (0,3,4) casts 5
// m. Equal end points give a zero direction and return false without a warning.
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask) {
    Vector3 d = end - start;
    return Raycast(start, d, hit, d.magnitude(), layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask) {
    std::vector<RaycastHit> out;
    SphereCastAll(origin, radius, direction, out, maxDistance, layerMask);
    return out;
}

// Works in three steps: overlaps at the start, then the sweep, then a merge in which the overlaps
// win. A negative radius is treated as 0.
void Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction, std::vector<RaycastHit>& out,
                            float maxDistance, int layerMask) {
    out.clear();
    if (!validRay(origin, direction, maxDistance, "sphere cast") || !std::isfinite(radius)) return;
    PhysicsWorld* w = queryWorld();
    if (!w) return;
    uint32_t mask = static_cast<uint32_t>(layerMask);
    float r = std::max(radius, 0.0f);
    // Colliders the sphere already overlaps come first, at distance 0 (a scratch list kept between calls).
    static thread_local std::vector<RaycastHit> start;
    start.clear();
    overlapSphere(*w, toBt(origin), r, mask, start);
    Vector3 dir = direction.normalized();
    // Overlap entries arrive with a zero normal; they get the one facing back along the cast.
    for (RaycastHit& h : start) h.normal = -dir;
    float length = limitLength(maxDistance);
    // With no distance to travel there is nothing to sweep, and the overlaps are the whole answer.
    if (length > 0) {
        btSphereShape sphere(std::max(r, 1e-4f));
        btTransform from(btQuaternion::getIdentity(), toBt(origin));
        btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * length));
        SweepHits cb(*w, length, mask, out);
        w->bt().convexSweepTest(&sphere, from, to, cb);
    }
    // The sweep may also report a collider that overlaps the start. Its entry is replaced, keeping
    // one entry per collider at distance 0.
    for (const RaycastHit& s : start) {
        auto it = std::find_if(out.begin(), out.end(), [&](const RaycastHit& h) { return h.collider == s.collider; });
        if (it != out.end()) *it = s;
        else out.push_back(s);
    }
    byDistance(out);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask) {
    static thread_local std::vector<RaycastHit> all;
    SphereCastAll(origin, radius, direction, all, maxDistance, layerMask);
    if (all.empty()) return false;
    // The list is sorted, so a collider overlapping the start wins over anything met along the
    // way.
    hit = all.front();
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    std::vector<Collider*> out;
    if (!center.isFinite() || !std::isfinite(radius)) {
        Log::Warning("physics: overlap sphere with a non-finite centre or radius refused");
        return out;
    }
    // Unlike in a sphere cast, a negative radius finds nothing here.
    if (radius < 0) return out;
    PhysicsWorld* w = queryWorld();
    if (!w) return out;
    static thread_local std::vector<RaycastHit> hits;
    hits.clear();
    overlapSphere(*w, toBt(center), radius, static_cast<uint32_t>(layerMask), hits);
    out.reserve(hits.size());
    for (const RaycastHit& h : hits) out.push_back(h.collider);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
    return out;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The numbers are used as a row index and a shift count, so anything outside 0..31 would read
    // past the matrix or shift by an invalid amount.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("physics: layer pair (" + std::to_string(a) + ", " + std::to_string(b) + ") is outside 0..31");
        return;
    }
    PhysicsSettings* s = settingsOrWarn("IgnoreLayerCollision");
    if (!s) return;
    // Sets or clears one bit of one row and tells whether it really changed.
    auto set = [&](int row, int col) {
        uint32_t& r = s->collides[static_cast<size_t>(row)];
        uint32_t was = r;
        if (ignore) r &= ~(1u << col);
        else r |= 1u << col;
        return r != was;
    };
    bool changed = set(a, b);
    // Both halves are written to keep the matrix symmetric: (3, 5) touches bit 5 of row 3 and bit
    // 3 of row 5. The call stands left of the || so that short-circuiting cannot skip it.
    changed = set(b, a) || changed;
    if (changed) ++s->matrixVersion;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !physicsSettings().collide(a, b);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Colliders of different scenes are left alone without a warning; the pair is recorded in the
    // one world they share.
    if (&a.gameObject().scene() != &b.gameObject().scene()) return;
    PhysicsWorld::of(a).IgnoreCollision(a, b, ignore);
}

Vector3 Physics::gravity() { return physicsSettings().gravity; }

void Physics::setGravity(const Vector3& g) {
    if (!g.isFinite()) {
        Log::Warning("physics: non-finite gravity refused");
        return;
    }
    PhysicsSettings* s = settingsOrWarn("setGravity");
    if (!s) return;
    s->gravity = g;
    // Goes up even when the new value equals the old, unlike matrixVersion, which moves only on a
    // real change.
    ++s->worldVersion;
}

float Physics::sleepThreshold() { return physicsSettings().sleepThreshold; }

void Physics::setSleepThreshold(float e) {
    if (!std::isfinite(e) || e < 0) {
        Log::Warning("physics: sleep threshold " + std::to_string(e) + " refused");
        return;
    }
    PhysicsSettings* s = settingsOrWarn("setSleepThreshold");
    if (!s) return;
    s->sleepThreshold = e;
    ++s->worldVersion;
}

bool Physics::queriesHitTriggers() { return physicsSettings().queriesHitTriggers; }
// Needs no version counter: each query callback reads the flag when it is constructed, so the next
// query follows it.
void Physics::setQueriesHitTriggers(bool on) { physicsSettings().queriesHitTriggers = on; }
int Physics::nonFiniteRepairs() { return physicsSettings().nonFiniteRepairs; }

void PhysicsDebug::setEnabled(bool on) { physicsSettings().debugDraw = on; }
bool PhysicsDebug::enabled() { return physicsSettings().debugDraw; }

// Every call refills and returns the same static list, so a caller that needs the lines past the
// next call must copy them.
const std::vector<PhysicsDebugLine>& PhysicsDebug::Lines() {
    static std::vector<PhysicsDebugLine> lines;
    lines.clear();
    if (!enabled()) return lines;
    if (PhysicsWorld* w = PhysicsWorld::active()) w->DebugLines(lines);
    return lines;
}

}  // namespace platform
