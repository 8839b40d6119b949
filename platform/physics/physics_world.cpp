#include "platform/physics/physics_world.h"

#include <cstdlib>

#include <algorithm>
#include <cmath>

#include "platform/core/block_pool.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

namespace {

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

}  // namespace

// ---- settings ----

PhysicsSettings& physicsSettings() {
    if (Engine* e = Engine::current())
        if (auto* m = e->module<PhysicsModule>()) return m->settings;
    return fallbackSettings();
}

void reportNonFinite(PhysicsSettings& s, const std::string& what, const GameObject& go) {
    ++s.nonFiniteRepairs;
    // Once per object and field: a value written wrong every step must not flood the log. The
    // field is the text without a trailing number ("mass -1" and "mass nan" are one field).
    std::string field = what;
    if (const size_t space = field.rfind(' '); space != std::string::npos) {
        const char* tail = field.c_str() + space + 1;
        char* end = nullptr;
        std::strtod(tail, &end);
        if (end != tail && *end == 0) field.resize(space);
    }
    if (!s.warnedFields.insert(std::to_string(go.instanceId()) + "/" + field).second) return;
    Log::Warning("physics: '" + go.name() + "': bad " + what + " refused (repeats are not logged)");
}

// ---- world lifetime ----

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), settings_(&physicsSettings()) {
    // Bullet's aligned allocator asks ours for the padded block and hands the same pointer back on
    // free, so blocks from before the switch still reach free() through Release.
    static const bool pooled = (btAlignedAllocSetCustom(&block_pool::Allocate, &block_pool::Release), true);
    (void)pooled;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = makeSolver();
    world_ = makeDynamicsWorld(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(), *this);
    filter_ = makeLayerFilter(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setForceUpdateAllAabbs(false);
    world_->getDispatchInfo().m_useContinuous = true;
    // Island by island, so a tank far from the view can ask fewer iterations than one near it.
    world_->getSolverInfo().m_minimumSolverBatchSize = 1;
    // A moving body's broadphase box reaches one half-size ahead of it, so a tank under way refits and
    // re-queries the tree every few steps instead of every step (pairs come a little earlier; contacts and
    // queries are decided by the shapes, not the boxes).
    broadphase_->m_prediction = 1;
    // A wheel on a box (a floor, a ramp, a crate) meets it through the closed-form sphere-box test instead
    // of the general convex one, which iterates: most of a step's narrow phase on box ground.
    sphereBox_.m_swapped = false;
    boxSphere_.m_swapped = true;
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox_);
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere_);
    // A wheel on terrain tests the triangles under it in place (physics_sphere_terrain.cpp).
    sphereTerrain_.m_swapped = false;
    terrainSphere_.m_swapped = true;
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &sphereTerrain_);
    dispatcher_->registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &terrainSphere_);
    installContactCallbacks();
    // Room for a battle's contacts up front, so steady steps do not grow them.
    solid_.reserve(2048);
    prevSolid_.reserve(2048);
    trig_.reserve(256);
    prevTrig_.reserve(256);
    points_.reserve(8192);
    event_.contacts.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodyStore_) removeBodyFromWorld(*b);  // first: the joints' removal then refreshes no pairs
    for (auto& j : jointStore_) unbuildJoint(*j);
    for (auto& c : colliderStore_) removeObject(*c);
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

void PhysicsWorld::DebugLines(std::vector<PhysicsDebugLine>& out) {
    PrepareQuery();
    LineCollector lines;
    lines.out = &out;
    world_->setDebugDrawer(&lines);
    world_->debugDrawWorld();
    world_->setDebugDrawer(nullptr);
}
}  // namespace platform
