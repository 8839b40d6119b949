#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

namespace {
// A body whose speed cap is 0 or whose angular drag is infinite cannot turn at all: the solver
// sees it with no angular freedom. Damping it only after the solve would let it roll within
// every step, so a standing wheel would creep downhill.
bool rotationLocked(float maxAngular, float angularDrag) { return maxAngular == 0.0f || std::isinf(angularDrag); }


// ---- engine module: one set of settings per engine, a world per scene ----

class PhysicsModule : public EngineModule {
public:
    PhysicsSettings settings;

    void PhysicsStep(Scene& scene, float dt) override {
        if (PhysicsWorld* w = scene.findService<PhysicsWorld>()) w->Step(dt);
    }

    // Persistent objects arrive from the old scene without their Bullet state: register them again.
    void SceneSwitched(Scene& scene) override {
        for (Component* c : scene.components()) {
            if (!c || !c->isActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && !rb->impl()) rb->OnEnable();
            else if (auto* col = dynamic_cast<Collider*>(c); col && !col->impl()) col->OnEnable();
            else if (auto* j = dynamic_cast<Joint*>(c); j && !j->impl()) j->OnEnable();
        }
    }
};

const bool moduleRegistered = [] {
    Engine::RegisterModule(10, [](Engine&) { return std::make_unique<PhysicsModule>(); });
    return true;
}();

PhysicsSettings& fallbackSettings() {
    static PhysicsSettings s;
    return s;
}

// ---- filtering: the broadphase per object, Bullet's compound algorithms per child shape ----

const Collider::Impl* colliderOfShape(const btCollisionShape* s) {
    return s ? static_cast<const Collider::Impl*>(s->getUserPointer()) : nullptr;
}

bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const Collider::Impl* ca = colliderOfShape(a);
    const Collider::Impl* cb = colliderOfShape(b);
    if (!ca || !cb) return true;
    if (!ca->world->settings().collide(ca->layer, cb->layer)) return false;
    return !ca->world->hasIgnoredPairs() || !ca->world->ignored(ca->id, cb->id);
}

const Collider::Impl* colliderOfWrap(const btCollisionObjectWrapper* w) {
    if (const Collider::Impl* c = colliderOfShape(w->getCollisionShape())) return c;
    const btCollisionObject* o = w->getCollisionObject();
    if (o->getUserIndex() == kObjStatic || o->getUserIndex() == kObjGhost)
        return static_cast<const Collider::Impl*>(o->getUserPointer());
    if (o->getUserIndex() == kObjBody) {
        auto* b = static_cast<const Rigidbody::Impl*>(o->getUserPointer());
        if (b->members.size() == 1) return b->members.front();
    }
    return nullptr;
}

float combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average: return 0.5f * (a + b);
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return 0.5f * (a + b);
}

const PhysicMaterial& materialOf(const Collider::Impl* c) {
    static const PhysicMaterial fallback;
    return c && c->self->material ? *c->self->material : fallback;
}

// Bullet keeps one friction coefficient per contact: the mean of static and dynamic stands for both.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    const PhysicMaterial& a = materialOf(colliderOfWrap(w0));
    const PhysicMaterial& b = materialOf(colliderOfWrap(w1));
    auto mode = [](PhysicMaterialCombine x, PhysicMaterialCombine y) { return std::max(x, y); };
    float fa = 0.5f * (a.staticFriction + a.dynamicFriction), fb = 0.5f * (b.staticFriction + b.dynamicFriction);
    cp.m_combinedFriction = std::max(0.0f, combine(fa, fb, mode(a.frictionCombine, b.frictionCombine)));
    cp.m_combinedRestitution = std::clamp(combine(a.bounciness, b.bounciness, mode(a.bounceCombine, b.bounceCombine)), 0.0f, 1.0f);
    return true;
}

bool kinematic(const btCollisionObject* o) { return o->isKinematicObject(); }

const Rigidbody::Impl* ghostBody(const btCollisionObject* o) {
    return static_cast<const Collider::Impl*>(o->getUserPointer())->body;
}

// Which object pairs are worth a narrowphase, before the layers.
bool kindsPair(const btCollisionObject* a, const btCollisionObject* b) {
    int ka = a->getUserIndex(), kb = b->getUserIndex();
    if (ka == kObjNone || kb == kObjNone) return true;
    if (ka > kb) {
        std::swap(a, b);
        std::swap(ka, kb);
    }
    // Now ka <= kb: body < static < ghost.
    if (ka == kObjBody && kb == kObjBody) return !kinematic(a) || !kinematic(b);
    if (ka == kObjBody && kb == kObjStatic) return !kinematic(a);
    if (ka == kObjBody && kb == kObjGhost) return ghostBody(b) != a->getUserPointer();
    if (ka == kObjStatic && kb == kObjGhost) return ghostBody(b) != nullptr;
    return false;  // static-static, ghost-ghost
}

const Collider::Impl* singleCollider(const btCollisionObject* o) {
    if (o->getUserIndex() == kObjStatic || o->getUserIndex() == kObjGhost)
        return static_cast<const Collider::Impl*>(o->getUserPointer());
    auto* b = static_cast<const Rigidbody::Impl*>(o->getUserPointer());
    return b->members.size() == 1 ? b->members.front() : nullptr;
}

class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(PhysicsWorld& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!kindsPair(a, b)) return false;
        if (world_.hasIgnoredPairs()) {
            const Collider::Impl* ca = singleCollider(a);
            const Collider::Impl* cb = singleCollider(b);
            if (ca && cb && world_.ignored(ca->id, cb->id)) return false;
        }
        return true;
    }

private:
    PhysicsWorld& world_;
};

// Swept-sphere clamp that honours the child layers, unlike the one Bullet runs itself.
class CcdSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    CcdSweep(const PhysicsWorld& w, btRigidBody* me, const btVector3& from, const btVector3& to, float allowed)
        : ClosestConvexResultCallback(from, to), world_(w), me_(me), allowed_(allowed) {
        m_collisionFilterGroup = me->getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = me->getBroadphaseHandle()->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == me_ || !other->hasContactResponse()) return false;
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask) || !(m_collisionFilterGroup & proxy->m_collisionFilterMask))
            return false;
        return kindsPair(me_, other) && me_->checkCollideWith(other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (!world_.ccdAllows(me_, r.m_hitCollisionObject, child)) return 1;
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

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  PhysicsWorld& owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

protected:
    // Predictive contacts would stop a shell on a child its layer ignores; our clamp replaces them.
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }

    void integrateTransforms(btScalar dt) override {
        owner_.afterSolve(dt);
        btTransform predicted;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            body->setHitFraction(1);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            body->predictIntegratedTransform(dt, predicted);
            btScalar motion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
            if (getDispatchInfo().m_useContinuous && body->getCcdSquareMotionThreshold() > 0 &&
                body->getCcdSquareMotionThreshold() < motion) {
                btSphereShape sphere(body->getCcdSweptSphereRadius());
                CcdSweep sweep(owner_, body, body->getWorldTransform().getOrigin(), predicted.getOrigin(),
                               getDispatchInfo().m_allowedCcdPenetration);
                btTransform to = predicted;
                to.setBasis(body->getWorldTransform().getBasis());
                convexSweepTest(&sphere, body->getWorldTransform(), to, sweep);
                if (sweep.hasHit() && sweep.m_closestHitFraction < 1) {
                    // Stop at the time of impact; the contact and its response come with the next step.
                    body->setHitFraction(sweep.m_closestHitFraction);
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

// ---- debug lines ----

class LineCollector : public btIDebugDraw {
public:
    std::vector<PhysicsDebugLine>* out = nullptr;
    int mode = DBG_DrawWireframe | DBG_DrawContactPoints | DBG_DrawConstraints;
    void drawLine(const btVector3& a, const btVector3& b, const btVector3& c) override {
        out->push_back({fromBt(a), fromBt(b), Color{c.x(), c.y(), c.z(), 1}});
    }
    void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int, const btVector3& c) override {
        drawLine(p, p + n * 0.2f, c);
    }
    void reportErrorWarning(const char* text) override { Log::Warning(std::string("physics: ") + text); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode = m; }
    int getDebugMode() const override { return mode; }
};

template <class T>
void eraseValue(std::vector<T*>& v, const T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

template <class T>
void eraseOwned(std::vector<std::unique_ptr<T>>& store, const T* x) {
    std::erase_if(store, [x](const std::unique_ptr<T>& p) { return p.get() == x; });
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

btVector3 freezeFactors(uint32_t c, int firstBit) {
    return btVector3((c >> firstBit) & 1u ? 0.0f : 1.0f, (c >> (firstBit + 1)) & 1u ? 0.0f : 1.0f,
                     (c >> (firstBit + 2)) & 1u ? 0.0f : 1.0f);
}

float radians(float deg) { return deg * kDeg2Rad; }

enum Phase { kEnter, kStay, kExit };

}  // namespace

// ---- settings ----

PhysicsSettings& physicsSettings() {
    if (Engine* e = Engine::current())
        if (auto* m = e->module<PhysicsModule>()) return m->settings;
    return fallbackSettings();
}

void reportNonFinite(PhysicsSettings& s, const std::string& what, const GameObject& go) {
    ++s.nonFiniteRepairs;
    Log::Warning("physics: '" + go.name() + "': bad " + what + " refused");
}

// ---- world lifetime ----

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), settings_(&physicsSettings()) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(), *this);
    filter_ = std::make_unique<LayerFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setForceUpdateAllAabbs(false);
    world_->getDispatchInfo().m_useContinuous = true;
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    gContactAddedCallback = &contactAdded;
    // Room for a battle's contacts up front, so steady steps do not grow them.
    solid_.reserve(2048);
    prevSolid_.reserve(2048);
    trig_.reserve(256);
    prevTrig_.reserve(256);
    points_.reserve(8192);
    event_.contacts.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& j : jointStore_) unbuildJoint(*j);
    for (auto& c : colliderStore_) removeObject(*c);
    for (auto& b : bodyStore_) removeBodyFromWorld(*b);
    // Components that outlive the scene (moved to the next one) must not point into this world.
    for (auto& j : jointStore_) if (Joint* self = j->ref.get()) self->impl_ = nullptr;
    for (auto& c : colliderStore_) if (Collider* self = c->ref.get()) self->impl_ = nullptr;
    for (auto& b : bodyStore_) if (Rigidbody* self = b->ref.get()) self->impl_ = nullptr;
    jointStore_.clear();
    colliderStore_.clear();
    bodyStore_.clear();
    world_.reset();
}

PhysicsWorld& PhysicsWorld::of(const Component& c) { return c.gameObject().scene().service<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::active() {
    Scene* s = Scene::active();
    return s ? &s->service<PhysicsWorld>() : nullptr;
}

// ---- registration ----

Rigidbody::Impl& PhysicsWorld::bodyImpl(Rigidbody& rb) {
    if (rb.impl_) return *rb.impl_;
    auto b = std::make_unique<Rigidbody::Impl>();
    b->self = &rb;
    b->ref = Ref<Rigidbody>(&rb);
    b->world = this;
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, b->empty.get(), btVector3(1, 1, 1));
    ci.m_startWorldTransform = objectFrame(rb.transform());
    b->body = std::make_unique<btRigidBody>(ci);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(kObjBody);
    b->body->setDamping(0, 0);  // drag is ours
    b->body->setCollisionFlags(b->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b->lastGood = b->body->getWorldTransform();
    b->mass = rb.mass;
    b->drag = rb.drag;
    b->angularDrag = rb.angularDrag;
    b->maxAngular = rb.maxAngularVelocity;
    rb.impl_ = b.get();
    bodyStore_.push_back(std::move(b));
    return *rb.impl_;
}

void PhysicsWorld::enableBody(Rigidbody& rb) {
    Rigidbody::Impl& b = bodyImpl(rb);
    if (b.registered) return;
    b.registered = true;
    b.needsRebuild = true;
    b.chainSig = ~0ull;
    bodies_.push_back(&b);
    bodyOf_[&rb.gameObject()] = &b;
    structureDirty_ = true;
}

void PhysicsWorld::disableBody(Rigidbody& rb) {
    Rigidbody::Impl* b = rb.impl_;
    if (!b || !b->registered) return;
    b->registered = false;
    // Its joints wait for it to come back; they keep their frames.
    std::vector<Joint::Impl*> joints = b->joints;
    for (Joint::Impl* j : joints) {
        unbuildJoint(*j);
        j->wantBuild = true;
    }
    removeBodyFromWorld(*b);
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
    b->body->setCollisionShape(b->empty.get());
    eraseValue(bodies_, b);
    if (auto it = bodyOf_.find(&rb.gameObject()); it != bodyOf_.end() && it->second == b) bodyOf_.erase(it);
    structureDirty_ = true;
}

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
    c.role = Role::None;
    colliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::disableCollider(Collider& col) {
    Collider::Impl* c = col.impl_;
    if (!c || !c->registered) return;
    c->registered = false;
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
    j->hinge = dynamic_cast<HingeJoint*>(&joint);
    joint.impl_ = j.get();
    jointStore_.push_back(std::move(j));
    return *joint.impl_;
}

void PhysicsWorld::enableJoint(Joint& joint) {
    Joint::Impl& j = jointImpl(joint);
    if (j.registered || j.broken) return;
    j.registered = true;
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

void PhysicsWorld::rebuildJoint(Joint& joint) {
    Joint::Impl* j = joint.impl_;
    if (!j) return;
    unbuildJoint(*j);
    j->framesKnown = false;
    j->wantBuild = true;
}

// ---- Bullet objects ----

void PhysicsWorld::addBodyToWorld(Rigidbody::Impl& b) {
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
    b.body->forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->setDeactivationTime(0);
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
        removeObject(c);
        c.object.reset();
    }
    if (c.body) eraseValue(c.body->ghosts, &c);
    c.body = nullptr;
    c.role = Role::None;
}

// ---- sync ----

void PhysicsWorld::applySettings() {
    if (seenMatrix_ != settings_->matrixVersion) {
        seenMatrix_ = settings_->matrixVersion;
        refilterAll();
    }
    if (seenWorld_ != settings_->worldVersion) {
        seenWorld_ = settings_->worldVersion;
        world_->setGravity(toBt(settings_->gravity));
        float v = std::sqrt(2.0f * settings_->sleepThreshold);
        for (Rigidbody::Impl* b : bodies_) {
            b->body->setSleepingThresholds(v, v);
            if (!b->gravity) b->body->setGravity(btVector3(0, 0, 0));
        }
    }
}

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
    seenStructure_ = scene_.structureVersion();
    for (Rigidbody::Impl* b : bodies_) b->depth = depthOf(b->self->transform());
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody::Impl* a, const Rigidbody::Impl* b) { return a->depth < b->depth; });
    for (Collider::Impl* c : colliders_) {
        Collider& col = *c->self;
        int layer = col.gameObject().layer();
        bool trigger = col.isTrigger;
        Rigidbody::Impl* owner = nullptr;
        for (const Transform* t = &col.transform(); t && !owner; t = t->parent())
            if (auto it = bodyOf_.find(&t->gameObject()); it != bodyOf_.end()) owner = it->second;
        if (owner && c->kind == ShapeKind::Terrain) {
            if (!c->warnedRole) {
                c->warnedRole = true;
                Log::Warning("physics: '" + col.name() + "': a heightfield cannot move with a body; it stays static");
            }
            owner = nullptr;
        }
        Role role = trigger ? Role::Ghost : (owner ? Role::Member : Role::Static);
        if (role != c->role || owner != c->body || trigger != c->trigger) {
            Rigidbody::Impl* old = c->role == Role::Member ? c->body : nullptr;
            removeFromRole(*c, false);
            if (old) old->needsRebuild = true;
            c->role = role;
            c->body = owner;
            c->trigger = trigger;
            c->layer = layer;
            if (owner) owner->needsRebuild = true;
            c->chainSig = ~0ull;
        } else if (layer != c->layer) {
            c->layer = layer;
            if (c->role == Role::Member) c->body->needsRebuild = true;
            else if (c->objectInWorld) {
                removeObject(*c);
                addObject(*c);
            }
        }
    }
    for (Rigidbody::Impl* b : bodies_) {
        b->members.clear();
        b->ghosts.clear();
    }
    for (Collider::Impl* c : colliders_) {
        if (c->role == Role::Member) c->body->members.push_back(c);
        else if (c->role == Role::Ghost && c->body) c->body->ghosts.push_back(c);
    }
}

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
        if (locked != wasLocked) {
            body.setAngularFactor(locked ? btVector3(0, 0, 0) : b.angularFactor);
            if (locked) body.setAngularVelocity(btVector3(0, 0, 0));
        }
        if (b.inWorld) body.activate(true);
    }
    if (rb.mass != b.mass) {
        float ratio = rb.mass / b.mass;
        b.mass = rb.mass;
        if (!b.kinematic && !b.needsRebuild) {
            btVector3 inv = body.getInvInertiaDiagLocal();
            auto inertia = [ratio](float i) { return i > 0 ? ratio / i : 0.0f; };
            body.setMassProps(b.mass, btVector3(inertia(inv.x()), inertia(inv.y()), inertia(inv.z())));
            body.updateInertiaTensor();
            if (b.inWorld) body.activate(true);
        }
    }
    if (rb.isKinematic != b.kinematic || rb.automaticCenterOfMass != b.autoCom ||
        (!rb.automaticCenterOfMass && !(rb.centerOfMass == b.comSetting)))
        b.needsRebuild = true;
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        int flags = body.getFlags();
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
        bool on = b.ccd != CollisionDetectionMode::Discrete && b.ccdRadius > 0;
        body.setCcdMotionThreshold(on ? b.ccdRadius : 0.0f);
        body.setCcdSweptSphereRadius(on ? b.ccdRadius : 0.0f);
    }
    // A pose written from outside teleports the body.
    Transform& t = rb.transform();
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
        btTransform pose = o * b.com;
        if (b.kinematic) {
            body.setWorldTransform(pose);  // Bullet derives the kinematic velocity from the move
        } else {
            body.setWorldTransform(pose);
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

void PhysicsWorld::syncCollider(Collider::Impl& c) {
    if (c.role == Role::None) return;
    Transform& t = c.self->transform();
    const Transform* stop = c.onBody() ? &c.body->self->transform() : nullptr;
    uint64_t sig = chainSignature(&t, stop);
    Vector3 centre = colliderCenter(c);
    bool poseChanged = sig != c.chainSig || !(centre == c.builtCenter) || (c.body && c.body->scaleChanged);
    Vector3 scale = poseChanged ? t.lossyScale() : c.builtScale;
    bool shapeChanged = shapeInputsChanged(c, scale);
    if (!poseChanged && !shapeChanged && (c.role == Role::Member || c.object || !c.shape)) return;
    c.chainSig = sig;
    c.builtCenter = centre;
    if (shapeChanged) {
        if (c.object) {
            removeObject(c);
            c.object.reset();
        }
        // A body's shape still points at the old one until the body is rebuilt below.
        if (c.role == Role::Member && c.shape) graveyard_.push_back(std::move(c.shape));
        buildShape(c, scale, c.role == Role::Member);
    }
    btTransform world = colliderWorld(c, t, scale);
    if (c.onBody()) c.inObject = objectFrame(c.body->self->transform()).inverse() * world;
    if (c.role == Role::Member) {
        Rigidbody::Impl& b = *c.body;
        if (shapeChanged || c.childIndex < 0 || !b.compound) {
            b.needsRebuild = true;
        } else {
            c.inBody = b.comInv * c.inObject;
            b.compound->updateChildTransform(c.childIndex, c.inBody, true);
            b.aabbDirty = true;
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
        flags |= (c.role == Role::Ghost && c.body) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        c.object->setCollisionFlags(flags);
        c.object->setUserIndex(c.role == Role::Ghost ? kObjGhost : kObjStatic);
        c.object->setWorldTransform(world);
        addObject(c);
    }
    if (c.onBody()) {
        c.inBody = c.body->comInv * c.inObject;
    } else {
        c.object->setWorldTransform(world);
        if (c.objectInWorld) world_->updateSingleAabb(c.object.get());
    }
}

void PhysicsWorld::rebuild(Rigidbody::Impl& b) {
    b.needsRebuild = false;
    if (!b.registered) return;
    Rigidbody& rb = *b.self;
    btRigidBody& body = *b.body;
    Transform& t = rb.transform();
    btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
    btVector3 oldCom = body.getWorldTransform().getOrigin();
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
    MassProperties mp = massProperties(b.mass, scratch_, b.autoCom, toBt(Vector3::Scale(b.comSetting, b.scale)));
    b.com = mp.com;
    b.comInv = mp.com.inverse();

    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    if (scratch_.empty()) {
        body.setCollisionShape(b.empty.get());
    } else if (scratch_.size() == 1 && b.autoCom) {
        scratch_.front()->inBody = btTransform::getIdentity();
        body.setCollisionShape(scratch_.front()->shape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(scratch_.size()));
        for (Collider::Impl* c : scratch_) {
            c->inBody = b.comInv * c->inObject;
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
    if (!b.kinematic) v += w.cross(pose.getOrigin() - oldCom);  // the new centre keeps its own motion
    body.setCenterOfMassTransform(pose);
    body.setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : v);
    body.setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : w);
    body.updateInertiaTensor();
    body.setLinearFactor(b.linearFactor);
    body.setAngularFactor(rotationLocked(b.maxAngular, b.angularDrag) ? btVector3(0, 0, 0) : b.angularFactor);
    float sleep = std::sqrt(2.0f * settings_->sleepThreshold);
    body.setSleepingThresholds(sleep, sleep);
    b.lastGood = pose;
    addBodyToWorld(b);
    for (Collider::Impl* g : b.ghosts) g->inBody = b.comInv * g->inObject;
    for (Joint::Impl* j : b.joints) updateJointFrames(*j);
    b.chainSig = chainSignature(&t, nullptr);
}

void PhysicsWorld::Sync() {
    if (stepping_) return;
    lastSyncFrame_ = Time::frameCount();
    applySettings();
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
        } else if (b->aabbDirty && b->inWorld) {
            world_->updateSingleAabb(b->body.get());
            b->body->activate();  // a parked tank turning its turret must feel the new contacts
        }
        b->aabbDirty = false;
    }
    graveyard_.clear();
    syncPoses();
    for (Joint::Impl* j : joints_) {
        if (j->wantBuild && !j->c) buildJoint(*j);
        if (j->c) pollJoint(*j);
    }
    int iterations = 0;
    for (Rigidbody::Impl* b : bodies_) iterations = std::max(iterations, b->self->solverIterations);
    world_->getSolverInfo().m_numIterations = iterations > 0 ? iterations : 6;
}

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

void PhysicsWorld::EnsureBuilt(Rigidbody::Impl& b) {
    if (b.needsRebuild || structureDirty_ || scene_.structureVersion() != seenStructure_) Sync();
}

void PhysicsWorld::PrepareQuery() {
    if (structureDirty_ || scene_.structureVersion() != seenStructure_ || Time::frameCount() != lastSyncFrame_) Sync();
}

// ---- joints ----

namespace {

btMatrix3x3 basisFromAxes(const Vector3& primary, const Vector3& secondary) {
    btVector3 x = toBt(primary);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = toBt(secondary);
    y -= x * x.dot(y);
    if (y.length2() < 1e-8f) {
        btVector3 z;
        btPlaneSpace1(x, y, z);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

void setMotion(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion m, float lo, float hi) {
    if (m == ConfigurableJointMotion::Locked) c.setLimit(axis, 0, 0);
    else if (m == ConfigurableJointMotion::Limited) c.setLimit(axis, lo, hi);
    else c.setLimit(axis, 1, -1);  // lower above upper: free
}

void setSpring(btGeneric6DofSpring2Constraint& c, int axis, float stiffness, float damping) {
    bool on = stiffness > 0 && std::isfinite(stiffness);
    c.enableSpring(axis, on);
    if (!on) return;
    c.setStiffness(axis, stiffness);
    c.setDamping(axis, std::isfinite(damping) ? std::max(0.0f, damping) : 0.0f);
    c.setEquilibriumPoint(axis, 0);
}

void configure(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    float lin = std::fabs(j.linearLimit.limit);
    ConfigurableJointMotion lm[3] = {j.xMotion, j.yMotion, j.zMotion};
    const JointDrive* ld[3] = {&j.xDrive, &j.yDrive, &j.zDrive};
    for (int i = 0; i < 3; ++i) {
        setMotion(c, i, lm[i], -lin, lin);
        // A limited axis with a spring is a sprung travel; a drive pulls toward the rest pose.
        float k = (lm[i] == ConfigurableJointMotion::Limited ? j.linearLimitSpring.spring : 0.0f) + ld[i]->positionSpring;
        float d = (lm[i] == ConfigurableJointMotion::Limited ? j.linearLimitSpring.damper : 0.0f) + ld[i]->positionDamper;
        setSpring(c, i, lm[i] == ConfigurableJointMotion::Locked ? 0.0f : k, d);
    }
    setMotion(c, 3, j.angularXMotion, -radians(j.highAngularXLimit.limit), -radians(j.lowAngularXLimit.limit));
    setMotion(c, 4, j.angularYMotion, -radians(std::fabs(j.angularYLimit.limit)), radians(std::fabs(j.angularYLimit.limit)));
    setMotion(c, 5, j.angularZMotion, -radians(std::fabs(j.angularZLimit.limit)), radians(std::fabs(j.angularZLimit.limit)));
    auto limitedSpring = [](ConfigurableJointMotion m, const SoftJointLimitSpring& s) {
        return m == ConfigurableJointMotion::Limited ? s : SoftJointLimitSpring{};
    };
    SoftJointLimitSpring ax = limitedSpring(j.angularXMotion, j.angularXLimitSpring);
    SoftJointLimitSpring ay = limitedSpring(j.angularYMotion, j.angularYZLimitSpring);
    SoftJointLimitSpring az = limitedSpring(j.angularZMotion, j.angularYZLimitSpring);
    auto locked = [](ConfigurableJointMotion m) { return m == ConfigurableJointMotion::Locked; };
    setSpring(c, 3, locked(j.angularXMotion) ? 0.0f : ax.spring + j.angularXDrive.positionSpring,
              ax.damper + j.angularXDrive.positionDamper);
    setSpring(c, 4, locked(j.angularYMotion) ? 0.0f : ay.spring + j.angularYZDrive.positionSpring,
              ay.damper + j.angularYZDrive.positionDamper);
    setSpring(c, 5, locked(j.angularZMotion) ? 0.0f : az.spring + j.angularYZDrive.positionSpring,
              az.damper + j.angularYZDrive.positionDamper);
}

}  // namespace

void PhysicsWorld::buildJoint(Joint::Impl& j) {
    Joint& joint = *j.self;
    GameObject& go = joint.gameObject();
    j.wantBuild = false;
    auto ownIt = bodyOf_.find(&go);
    if (ownIt == bodyOf_.end()) {
        if (!j.warned) {
            j.warned = true;
            Log::Warning("physics: joint on '" + go.name() + "' needs a Rigidbody on its object");
        }
        j.wantBuild = true;
        return;
    }
    Rigidbody::Impl* own = ownIt->second;
    Rigidbody* connected = joint.connectedBody.get();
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
    if (own->needsRebuild) rebuild(*own);
    if (conn && conn->needsRebuild) rebuild(*conn);
    if (!joint.anchor.isFinite() || !joint.axis.isFinite() || !joint.connectedAnchor.isFinite() ||
        std::isnan(joint.breakForce) || std::isnan(joint.breakTorque)) {
        reportNonFinite(*settings_, "joint anchor, axis or break force", go);
        return;
    }
    if (!j.framesKnown) {
        Transform& t = go.transform();
        Vector3 secondary = Vector3::up();
        if (auto* cj = dynamic_cast<ConfigurableJoint*>(&joint)) secondary = cj->secondaryAxis;
        else {
            btVector3 y, z, x = toBt(joint.axis.normalized());
            if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
            btPlaneSpace1(x, y, z);
            secondary = fromBt(y);
        }
        j.ownLocal = btTransform(basisFromAxes(joint.axis, secondary), toBt(Vector3::Scale(joint.anchor, t.lossyScale())));
        btTransform world = objectFrame(t) * j.ownLocal;
        if (conn) {
            Transform& ct = connected->transform();
            btTransform cframe = objectFrame(ct);
            if (joint.autoConfigureConnectedAnchor) {
                j.connLocal = cframe.inverse() * world;
                joint.connectedAnchor = ct.InverseTransformPoint(fromBt(world.getOrigin()));
            } else {
                j.connLocal = btTransform(cframe.getBasis().transpose() * world.getBasis(),
                                          toBt(Vector3::Scale(joint.connectedAnchor, ct.lossyScale())));
            }
        } else {
            if (joint.autoConfigureConnectedAnchor) {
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
    btTransform frameA = conn ? conn->comInv * j.connLocal : j.connLocal;
    btTransform frameB = own->comInv * j.ownLocal;
    j.c = std::make_unique<btGeneric6DofSpring2Constraint>(a, *own->body, frameA, frameB, RO_XYZ);
    btGeneric6DofSpring2Constraint& c = *j.c;
    for (int i = 0; i < 6; ++i) c.setLimit(i, 0, 0);
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&joint)) configure(c, *cj);
    j.applied.fill(NAN);
    j.threshold = -1;
    c.setJointFeedback(&j.feedback);
    world_->addConstraint(&c, !joint.enableCollision);
    j.inWorld = true;
    own->joints.push_back(&j);
    if (conn) conn->joints.push_back(&j);
    own->body->activate(true);
    if (conn) conn->body->activate(true);
    pollJoint(j);
}

void PhysicsWorld::unbuildJoint(Joint::Impl& j) {
    if (!j.c) return;
    if (j.inWorld) world_->removeConstraint(j.c.get());
    j.inWorld = false;
    if (j.own) eraseValue(j.own->joints, &j);
    if (j.conn) eraseValue(j.conn->joints, &j);
    j.c.reset();
}

void PhysicsWorld::updateJointFrames(Joint::Impl& j) {
    if (!j.c || !j.own) return;
    j.c->setFrames(j.conn ? j.conn->comInv * j.connLocal : j.connLocal, j.own->comInv * j.ownLocal);
}

void PhysicsWorld::pollJoint(Joint::Impl& j) {
    Joint& joint = *j.self;
    btGeneric6DofSpring2Constraint& c = *j.c;
    float limit = std::min(joint.breakForce, joint.breakTorque);
    if (std::isnan(limit)) limit = INFINITY;
    float threshold = std::isfinite(limit) ? std::max(0.0f, limit) * dt_ : SIMD_INFINITY;
    if (threshold != j.threshold) {
        j.threshold = threshold;
        c.setBreakingImpulseThreshold(threshold);
    }
    HingeJoint* h = j.hinge;
    if (!h) return;
    std::array<float, 16> now{h->useSpring ? 1.0f : 0.0f, h->spring.spring, h->spring.damper, h->spring.targetPosition,
                              h->useLimits ? 1.0f : 0.0f, h->limits.min, h->limits.max, h->limits.bounciness,
                              h->useMotor ? 1.0f : 0.0f, h->motor.targetVelocity, h->motor.force,
                              h->motor.freeSpin ? 1.0f : 0.0f, 0, 0, 0, 0};
    if (now == j.applied) return;
    for (float v : now) {
        if (!std::isfinite(v)) {
            reportNonFinite(*settings_, "hinge spring, limits or motor", joint.gameObject());
            h->spring = JointSpring{j.applied[1], j.applied[2], j.applied[3]};
            h->limits = JointLimits{j.applied[5], j.applied[6], j.applied[7]};
            h->motor = JointMotor{j.applied[9], j.applied[10], j.applied[11] != 0};
            return;
        }
    }
    j.applied = now;
    // Bullet measures the connected side turning against this one: our angles are its negatives.
    if (h->useLimits) {
        c.setLimit(3, -radians(h->limits.max), -radians(h->limits.min));
        c.setBounce(3, std::clamp(h->limits.bounciness, 0.0f, 1.0f));
    } else {
        c.setLimit(3, 1, -1);
    }
    c.enableSpring(3, h->useSpring);
    if (h->useSpring) {
        c.setStiffness(3, std::max(0.0f, h->spring.spring));
        c.setDamping(3, std::max(0.0f, h->spring.damper));
        c.setEquilibriumPoint(3, -radians(h->spring.targetPosition));
    }
    bool motor = h->useMotor && !h->motor.freeSpin;
    c.enableMotor(3, motor);
    if (motor) {
        c.setTargetVelocity(3, -radians(h->motor.targetVelocity));
        c.setMaxMotorForce(3, std::max(0.0f, h->motor.force) * dt_);
    }
    if (j.own) j.own->body->activate(true);
    if (j.conn) j.conn->body->activate(true);
}

// ---- step ----

void PhysicsWorld::afterSolve(float dt) {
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
        if (std::isfinite(cap)) {
            float w2 = w.length2();
            if (w2 > cap * cap) w = cap > 0 ? w * (cap / std::sqrt(w2)) : btVector3(0, 0, 0);
        }
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
    }
}

bool PhysicsWorld::ccdAllows(const btCollisionObject* self, const btCollisionObject* other, int childIndex) const {
    const Collider::Impl* hit = resolve(other, childIndex);
    if (!hit) return true;
    auto* b = static_cast<const Rigidbody::Impl*>(self->getUserPointer());
    for (const Collider::Impl* m : b->members) {
        if (!m->shape) continue;
        if (settings_->collide(m->layer, hit->layer) && (ignoredPairs_.empty() || !ignored(m->id, hit->id))) return true;
    }
    return false;
}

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

bool PhysicsWorld::ignored(uint64_t a, uint64_t b) const {
    return ignoredPairs_.count(a < b ? std::make_pair(a, b) : std::make_pair(b, a)) != 0;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    auto key = a.instanceId() < b.instanceId() ? std::make_pair(a.instanceId(), b.instanceId())
                                               : std::make_pair(b.instanceId(), a.instanceId());
    bool changed = ignore ? ignoredPairs_.insert(key).second : ignoredPairs_.erase(key) > 0;
    if (!changed) return;
    // Existing pairs keep their contacts until they are found again.
    for (Collider* c : {&a, &b}) {
        Collider::Impl* ci = c->impl();
        if (!ci) continue;
        if (ci->role == Role::Member && ci->body && ci->body->inWorld) {
            removeBodyFromWorld(*ci->body);
            addBodyToWorld(*ci->body);
        } else if (ci->objectInWorld) {
            removeObject(*ci);
            addObject(*ci);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    dt_ = dt;
    Sync();
    for (Rigidbody::Impl* b : bodies_) {
        b->preV = b->body->getLinearVelocity();
        b->preW = b->body->getAngularVelocity();
    }
    stepping_ = true;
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
            world_->updateSingleAabb(&body);
            b->moved = true;
        }
        b->lastGood = body.getWorldTransform();
        if (b->kinematic ? !b->moved : (!body.isActive() && !b->moved)) continue;
        b->moved = false;
        // Parents come first in bodies_, so a child's write does not drag along with its parent's.
        btTransform o = body.getWorldTransform() * b->comInv;
        Transform& t = b->self->transform();
        t.setPosition(fromBt(o.getOrigin()));
        t.setRotation(fromBt(o.getRotation()));
    }
    for (Rigidbody::Impl* b : bodies_) b->chainSig = chainSignature(&b->self->transform(), nullptr);
    for (Joint::Impl* j : joints_) {
        if (!j->c || j->c->isEnabled()) continue;
        float force = j->feedback.m_appliedForceBodyB.length();
        if (!(force > 0) || !std::isfinite(force)) force = std::min(j->self->breakForce, j->self->breakTorque);
        breaks_.push_back({j->ref, force});
        unbuildJoint(*j);
        j->broken = true;
    }
    syncPoses();
}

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
            if (pt.getDistance() > 0 && pt.getAppliedImpulse() <= 0) continue;
            if (!pair.c0) {
                Collider::Impl* ca = resolve(a, pt.m_index0);
                Collider::Impl* cb = resolve(b, pt.m_index1);
                if (!ca || !cb) break;
                bool swap = cb->id < ca->id;
                pair.c0 = swap ? cb : ca;
                pair.c1 = swap ? ca : cb;
                pair.k0 = pair.c0->id;
                pair.k1 = pair.c1->id;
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
            pair.impulse += normal * pt.getAppliedImpulse();
            ++pair.count;
        }
        if (pair.c0) solid_.push_back(pair);
    }
    auto sortUnique = [](std::vector<Pair>& v) {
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

void PhysicsWorld::sendTrigger(const Pair& p, int phase) {
    Collider* trig = p.r0.get();
    Collider* other = p.r1.get();
    if (!trig || !other || trig->impl() != p.c0 || other->impl() != p.c1) return;
    Ref<GameObject> target(&trig->gameObject());
    if (!target->activeInHierarchy()) return;
    const auto& comps = target->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->isDestroying()) continue;
        if (phase == kEnter) c->OnTriggerEnter(*other);
        else if (phase == kStay) c->OnTriggerStay(*other);
        else c->OnTriggerExit(*other);
        if (!target || !p.r0 || !p.r1) return;
    }
}

void PhysicsWorld::sendCollision(const Pair& p, bool toFirst, int phase) {
    Collider* self = (toFirst ? p.r0 : p.r1).get();
    Collider* other = (toFirst ? p.r1 : p.r0).get();
    Collider::Impl* si = toFirst ? p.c0 : p.c1;
    Collider::Impl* oi = toFirst ? p.c1 : p.c0;
    if (!self || !other || self->impl() != si || other->impl() != oi) return;
    Ref<GameObject> target(si->body ? &si->body->self->gameObject() : &self->gameObject());
    if (!target->activeInHierarchy()) return;
    btVector3 vs = si->body ? si->body->preV : btVector3(0, 0, 0);
    btVector3 vo = oi->body ? oi->body->preV : btVector3(0, 0, 0);
    event_.collider = other;
    event_.rigidbody = oi->body ? oi->body->self : nullptr;
    event_.gameObject = &other->gameObject();
    event_.thisCollider = self;
    event_.relativeVelocity = fromBt(vs - vo);
    event_.contacts.clear();
    event_.impulse = Vector3::zero();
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
        if (Joint* still = breaks_[i].joint.get()) Destroy(still);
    }
    breaks_.clear();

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
    std::swap(trig_, prevTrig_);
    std::swap(solid_, prevSolid_);
}

void PhysicsWorld::DebugLines(std::vector<PhysicsDebugLine>& out) {
    PrepareQuery();
    LineCollector lines;
    lines.out = &out;
    world_->setDebugDrawer(&lines);
    world_->debugDrawWorld();
    world_->setDebugDrawer(nullptr);
}

}  // namespace platform
