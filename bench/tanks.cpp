// N medium tanks driving full ahead on the DriveTest ground, headless: cost of a fixed step (the time
// column: one iteration is one frame of exactly one fixed step), simulated seconds per wall second and
// heap allocations per steady step, against plain Bullet stepping a copy of the same world (bodies,
// colliders, joints, solver settings, wheel torques).
#include <benchmark/benchmark.h>
#include <bullet/BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <bullet/btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Drive_Wheel_Parent_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"
#include "support/alloc_counter.h"

namespace {

constexpr float kStep = 0.02f;

void addCounters(benchmark::State& state, uint64_t allocs) {
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStep, benchmark::Counter::kIsRate);
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

/// N medium tanks under way on the DriveTest ground: full ahead on both sides for two seconds.
struct Field {
    platform::Engine engine;
    platform::Scene& scene() { return engine.scene(); }

    bool Build(benchmark::State& state, int n) {
        platform::Log::SetEcho(false);
        platform::Time::setFixedDeltaTime(kStep);
        if (!platform::SceneManager::LoadNow("DriveTest")) {
            state.SkipWithError("DriveTest does not load");
            return false;
        }
        if (platform::GameObject* own = engine.scene().Find("MediumTank")) platform::DestroyImmediate(own);
        Varnak::Ostrak::Layer_Settings_CS::Layers_Collision_Settings();
        platform::GameObject* proto = platform::LoadTemplate("templates/tanks/medium");
        if (!proto) {
            state.SkipWithError("the medium tank does not load");
            return false;
        }
        std::vector<Varnak::Ostrak::Drive_Control_CS*> drives;
        for (int i = 0; i < n; ++i) {
            // Columns 8 m apart on the flat field, rows 20 m apart.
            platform::Vector3 at(-16.0f + 8.0f * static_cast<float>(i % 5), 0.0f, -250.0f + 20.0f * static_cast<float>(i / 5));
            platform::GameObject* tank = platform::Instantiate(*proto, at, platform::Quaternion::identity());
            drives.push_back(tank->transform().Find("MainBody")->gameObject().GetComponent<Varnak::Ostrak::Drive_Control_CS>());
        }
        engine.RunFor(1.0f, kStep);
        for (auto* d : drives) {
            d->L_Input_Rate = -1.0f;
            d->R_Input_Rate = 1.0f;
            d->Stop_Flag = false;
        }
        engine.RunFor(2.0f, kStep);  // under way: steady state
        return true;
    }
};

void TanksDriving(benchmark::State& state) {
    // N = 0 measures the ground alone: what the engine itself costs and allocates per step.
    Field field;
    if (!field.Build(state, static_cast<int>(state.range(0)))) return;
    bench::AllocationScope allocs;
    for (auto _ : state) field.engine.Frame(kStep);
    addCounters(state, allocs.count());
}
BENCHMARK(TanksDriving)->Arg(0)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

/// Bullet's solver giving each island the largest iteration count its bodies ask (kept in the user index),
/// as the facade's does.
class IslandSolver : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override {
        btContactSolverInfo own = info;
        own.m_numIterations = 0;
        for (int i = 0; i < numBodies; ++i) own.m_numIterations = std::max(own.m_numIterations, bodies[i]->getUserIndex());
        if (own.m_numIterations <= 0) own.m_numIterations = info.m_numIterations;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                               numConstraints, own, debugDrawer, dispatcher);
    }
};

/// The facade's Bullet world copied into a plain one: every collision object with the same shape, mass,
/// inertia, pose, material and filter, every joint (free axles on Bullet's hinge, the rest on the 6-DoF spring
/// constraint) with the same frames, limits, springs and motors, the same solver settings and iterations per
/// island. Its step applies the drive's wheel torques
/// and the wheels' drag and speed cap, then steps: what the facade asks of Bullet, without the facade.
class RawCopy {
public:
    explicit RawCopy(btDiscreteDynamicsWorld& from)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        // The facade's sphere-box pairs go through Bullet's closed-form test, its sphere-terrain pairs through
        // its own in-place triangle test.
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        terrainSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &sphereTerrain);
        dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &terrainSphere);
        world.setGravity(from.getGravity());
        world.getSolverInfo() = from.getSolverInfo();
        if (auto* dbvt = dynamic_cast<btDbvtBroadphase*>(from.getBroadphase())) broadphase.m_prediction = dbvt->m_prediction;
        btCollisionObjectArray& objects = from.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
            int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
            std::unique_ptr<btCollisionObject> copy;
            if (btRigidBody* b = btRigidBody::upcast(o)) {
                float mass = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
                btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->getCollisionShape(), b->getLocalInertia());
                info.m_startWorldTransform = b->getWorldTransform();
                auto rb = std::make_unique<btRigidBody>(info);
                rb->setCenterOfMassTransform(b->getCenterOfMassTransform());
                rb->setLinearVelocity(b->getLinearVelocity());
                rb->setAngularVelocity(b->getAngularVelocity());
                rb->setDamping(b->getLinearDamping(), b->getAngularDamping());
                rb->setLinearFactor(b->getLinearFactor());
                rb->setAngularFactor(b->getAngularFactor());
                rb->setSleepingThresholds(b->getLinearSleepingThreshold(), b->getAngularSleepingThreshold());
                rb->setFlags(b->getFlags());
                rb->setGravity(b->getGravity());
                copyObject(*o, *rb);
                if (b->getUserIndex() == platform::kObjBody)
                    rb->setUserIndex(static_cast<const platform::Rigidbody::Impl*>(b->getUserPointer())->iterations);
                world.addRigidBody(rb.get(), group, mask);
                bodies[b] = rb.get();
                copy = std::move(rb);
            } else {
                copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(o->getCollisionShape());
                copy->setWorldTransform(o->getWorldTransform());
                copyObject(*o, *copy);
                world.addCollisionObject(copy.get(), group, mask);
            }
            owned.push_back(std::move(copy));
        }
        for (int i = 0; i < from.getNumConstraints(); ++i) {
            btTypedConstraint* src = from.getConstraint(i);
            if (!src->isEnabled()) continue;
            btRigidBody& a = mapped(src->getRigidBodyA());
            btRigidBody& b = mapped(src->getRigidBodyB());
            std::unique_ptr<btTypedConstraint> j;
            if (auto* c = dynamic_cast<btGeneric6DofSpring2Constraint*>(src)) {
                auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, c->getFrameOffsetA(), c->getFrameOffsetB(),
                                                                             c->getRotationOrder());
                *six->getTranslationalLimitMotor() = *c->getTranslationalLimitMotor();
                for (int k = 0; k < 3; ++k) *six->getRotationalLimitMotor(k) = *c->getRotationalLimitMotor(k);
                j = std::move(six);
            } else if (auto* h = dynamic_cast<btHingeConstraint*>(src)) {
                auto axle = std::make_unique<btHingeConstraint>(a, b, h->getAFrame(), h->getBFrame(), false);
                axle->setUseFrameOffset(h->getUseFrameOffset());
                j = std::move(axle);
            } else {
                continue;
            }
            j->setBreakingImpulseThreshold(src->getBreakingImpulseThreshold());
            j->setOverrideNumSolverIterations(src->getOverrideNumSolverIterations());
            world.addConstraint(j.get(), true);
            joints.push_back(std::move(j));
        }
    }
    ~RawCopy() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& o : owned) world.removeCollisionObject(o.get());
    }

    /// A driven wheel: its torque about its own y axle, its angular drag and speed cap.
    struct Wheel {
        btRigidBody* body;
        float torque, drag, cap;
    };
    void addWheel(btRigidBody* facadeBody, float torque, float drag, float cap) {
        auto it = bodies.find(facadeBody);
        if (it != bodies.end()) wheels.push_back({it->second, torque, drag, cap});
    }

    void step() {
        for (Wheel& w : wheels) w.body->applyTorque(w.body->getWorldTransform().getBasis() * btVector3(0, w.torque, 0));
        world.stepSimulation(kStep, 0, kStep);
        for (Wheel& w : wheels) {
            btVector3 omega = w.body->getAngularVelocity() / (1 + w.drag * kStep);
            float len = omega.length();
            if (len > w.cap) omega *= w.cap / len;
            w.body->setAngularVelocity(omega);
        }
    }

    btDefaultCollisionConfiguration config;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    platform::SphereTerrainCreateFunc sphereTerrain, terrainSphere;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    IslandSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionObject>> owned;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::map<const btRigidBody*, btRigidBody*> bodies;
    std::vector<Wheel> wheels;

private:
    static void copyObject(const btCollisionObject& from, btCollisionObject& to) {
        to.setFriction(from.getFriction());
        to.setRollingFriction(from.getRollingFriction());
        to.setSpinningFriction(from.getSpinningFriction());
        to.setRestitution(from.getRestitution());
        to.setCollisionFlags(from.getCollisionFlags());
        to.setContactProcessingThreshold(from.getContactProcessingThreshold());
        to.setCcdMotionThreshold(from.getCcdMotionThreshold());
        to.setCcdSweptSphereRadius(from.getCcdSweptSphereRadius());
        to.forceActivationState(from.getActivationState());
    }
    btRigidBody& mapped(btRigidBody& facade) {
        auto it = bodies.find(&facade);
        return it != bodies.end() ? *it->second : btTypedConstraint::getFixedBody();
    }
};

// The same tanks under way, stepped by plain Bullet; in the same run the facade's whole frames are timed
// for as many steps, so `facade_over_raw` holds on any machine.
void RawBulletSameWork(benchmark::State& state) {
    Field field;
    if (!field.Build(state, static_cast<int>(state.range(0)))) return;
    RawCopy raw(platform::PhysicsWorld::active()->bt());
    for (auto* wheel : field.scene().FindObjectsOfType<Varnak::Ostrak::Drive_Wheel_CS>()) {
        platform::Rigidbody* body = wheel->This_Rigidbody.get();
        const Varnak::Ostrak::Drive_Wheel_Parent_CS* group = wheel->Parent_Script.get();
        if (!body || !body->impl() || !group) continue;
        raw.addWheel(body->impl()->body.get(), wheel->Is_Left ? group->Left_Torque : group->Right_Torque,
                     wheel->Is_Left ? group->Left_Angular_Drag : group->Right_Angular_Drag, group->Max_Angular_Velocity);
    }
    for (int i = 0; i < 50; ++i) raw.step();
    bench::AllocationScope allocs;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) raw.step();
    double rawWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    addCounters(state, allocs.count());
    auto t1 = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) field.engine.Frame(kStep);
    double facadeWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    state.counters["facade_over_raw"] = facadeWall / rawWall;
    state.counters["bodies"] = static_cast<double>(raw.bodies.size());
    state.counters["joints"] = static_cast<double>(raw.joints.size());
}
BENCHMARK(RawBulletSameWork)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
