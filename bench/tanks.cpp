// N medium tanks driving full ahead on the DriveTest ground, headless: cost of a fixed step (the time
// column: one iteration is one frame of exactly one fixed step), simulated
// seconds per wall second and heap allocations per steady step, against raw Bullet stepping the same
// bodies and joints.
#include <benchmark/benchmark.h>
#include <bullet/btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/loader.h"
#include "platform/scene/scene_manager.h"
#include "support/alloc_counter.h"

namespace {

constexpr float kStep = 0.02f;

void addCounters(benchmark::State& state, uint64_t allocs) {
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStep, benchmark::Counter::kIsRate);
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void TanksDriving(benchmark::State& state) {
    platform::Log::SetEcho(false);
    platform::Engine engine;
    platform::Time::setFixedDeltaTime(kStep);
    if (!platform::SceneManager::LoadNow("DriveTest")) {
        state.SkipWithError("DriveTest does not load");
        return;
    }
    if (platform::GameObject* own = engine.scene().Find("MediumTank")) platform::DestroyImmediate(own);
    Varnak::Ostrak::Layer_Settings_CS::Layers_Collision_Settings();
    platform::GameObject* proto = platform::LoadTemplate("templates/tanks/medium");
    if (!proto) {
        state.SkipWithError("the medium tank does not load");
        return;
    }
    // N = 0 measures the ground alone: what the engine itself costs and allocates per step.
    const int n = static_cast<int>(state.range(0));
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
    bench::AllocationScope allocs;
    for (auto _ : state) engine.Frame(kStep);
    addCounters(state, allocs.count());
}
BENCHMARK(TanksDriving)->Arg(0)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

/// The medium tank's bodies and joints in plain Bullet: hull, 12 arms, 22 wheels, their hinges.
struct RawTank {
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btRigidBody*> wheels;
};

class RawWorld {
public:
    RawWorld() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 14;
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, &groundShape);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(ground.get());
    }
    ~RawWorld() {
        for (auto& t : tanks) {
            for (auto& j : t.joints) world.removeConstraint(j.get());
            for (auto& b : t.bodies) world.removeRigidBody(b.get());
        }
        world.removeRigidBody(ground.get());
    }
    btRigidBody* body(RawTank& t, btCollisionShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        shape.calculateLocalInertia(mass, inertia);
        auto b = std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        t.bodies.push_back(std::move(b));
        return t.bodies.back().get();
    }
    void hinge(RawTank& t, btRigidBody& a, btRigidBody& b, const btVector3& pivot) {
        btVector3 axis(1, 0, 0);
        auto h = std::make_unique<btHingeConstraint>(a, b, a.getWorldTransform().invXform(pivot),
                                                     b.getWorldTransform().invXform(pivot), axis, axis);
        world.addConstraint(h.get(), true);
        t.joints.push_back(std::move(h));
    }
    void addTank(const btVector3& at) {
        RawTank t;
        btRigidBody* hull = body(t, hullShape, 20000.0f, at + btVector3(0, 1.06f, 0));
        for (float side : {-1.0f, 1.0f}) {
            for (int i = 0; i < 6; ++i) {
                float z = (2.5f - static_cast<float>(i)) * 0.85f;
                btRigidBody* arm = body(t, armShape, 100.0f, at + btVector3(side * 1.0f, 0.56f, z + 0.47f));
                hinge(t, *hull, *arm, at + btVector3(side * 1.0f, 0.56f, z + 0.47f));
                btRigidBody* w = body(t, roadShape, 200.0f, at + btVector3(side * 1.35f, 0.39f, z));
                hinge(t, *arm, *w, at + btVector3(side * 1.35f, 0.39f, z));
                t.wheels.push_back(w);
            }
            for (float z : {2.95f, -2.95f, 1.5f, 0.0f, -1.5f}) {
                btRigidBody* w = body(t, z > 2.0f || z < -2.0f ? roadShape : supportShape, 200.0f,
                                      at + btVector3(side * 1.35f, z > 2.0f || z < -2.0f ? 0.7f : 1.06f, z));
                hinge(t, *hull, *w, w->getWorldTransform().getOrigin());
                t.wheels.push_back(w);
            }
        }
        tanks.push_back(std::move(t));
    }
    void step() {
        for (auto& t : tanks)
            for (btRigidBody* w : t.wheels) {
                w->applyTorque(btVector3(5000.0f, 0, 0));
                btVector3 omega = w->getAngularVelocity();
                if (omega.length() > 25.7f) w->setAngularVelocity(omega * (25.7f / omega.length()));
            }
        world.stepSimulation(kStep, 0, kStep);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape groundShape{btVector3(300, 0.5f, 300)};
    btBoxShape hullShape{btVector3(0.95f, 0.6f, 3.0f)};
    btSphereShape armShape{0.1f};
    btSphereShape roadShape{0.35f};
    btSphereShape supportShape{0.16f};
    std::unique_ptr<btRigidBody> ground;
    std::vector<RawTank> tanks;
};

void RawBulletTanks(benchmark::State& state) {
    RawWorld raw;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        raw.addTank(btVector3(-16.0f + 8.0f * static_cast<float>(i % 5), 0.0f, -250.0f + 20.0f * static_cast<float>(i / 5)));
    for (int i = 0; i < 150; ++i) raw.step();
    bench::AllocationScope allocs;
    for (auto _ : state) raw.step();
    addCounters(state, allocs.count());
}
BENCHMARK(RawBulletTanks)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
