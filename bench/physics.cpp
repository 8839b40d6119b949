// The physics step of a battle: 30 tanks of a box hull on 16 hinged sphere wheels, on a heightfield.
// Raw Bullet against the component layer (drag, caps, contact hooks), in one run, plus heap
// allocations per steady step of the component layer.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/bullet_reference.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 50.0f;
// At kDt this is 20 simulated seconds, after one second of warm-up.
constexpr int kSteps = 1000;
constexpr int kWarmup = 50;

// Full torque on every wheel of one tank, each fixed step (the drive control's job).
class Drive : public Component {
public:
    // Filled by buildField with the wheels of this tank; the pointers are borrowed, not owned.
    std::vector<Rigidbody*> wheels;
    float torque = 0;
    // The torque is about each wheel's own y axis, which buildField turns to lie across the hull
    // and also uses as the hinge axis.
    void FixedUpdate() override {
        for (Rigidbody* w : wheels) w->AddRelativeTorque(Vector3(0, torque, 0));
    }
};

// Listens to the hull's contacts the way shells and damage do.
class Listener : public Component {
public:
    int enters = 0;
    // Reads the contact list, and counts only the events that carry at least one contact.
    void OnCollisionEnter(const Collision& c) override { enters += static_cast<int>(c.contacts.size() > 0); }
};

// Builds the layout as scene objects, with hulls on layer 11 and wheels on layer 9. The two
// ignored pairs keep wheels from colliding with other wheels or with any hull; wheels against
// terrain and hull against hull are left as they were.
void buildField(Engine& engine, const TankFieldLayout& l) {
    Physics::IgnoreLayerCollision(9, 9, true);
    Physics::IgnoreLayerCollision(9, 11, true);
    Scene& s = engine.scene();
    GameObject* land = s.CreateGameObject("Terrain");
    land->AddComponent<TerrainCollider>()->setHeights(l.terrainSamples, l.terrainSamples, l.terrainCell, l.heights);
    for (size_t t = 0; t < l.tankPositions.size(); ++t) {
        GameObject* hull = s.CreateGameObject("Tank" + std::to_string(t));
        hull->setLayer(11);
        hull->transform().setPosition(l.tankPositions[t]);
        hull->AddComponent<BoxCollider>()->size = l.hullSize;
        // The hull's body is made before the wheels because each hinge below connects to it.
        auto* hb = hull->AddComponent<Rigidbody>();
        hb->mass = l.hullMass;
        hb->drag = 0;
        hb->angularDrag = l.angularDrag;
        hb->solverIterations = l.solverIterations;
        hull->AddComponent<Listener>();
        auto* drive = hull->AddComponent<Drive>();
        drive->torque = l.torque;
        for (const Vector3& o : l.wheelOffsets()) {
            GameObject* w = s.CreateGameObject("Wheel", &hull->transform());
            w->setLayer(9);
            w->transform().setLocalPosition(o);
            // A quarter turn about z lays the wheel's y axis along the hull's x axis. The hinge
            // axis and the drive torque both rely on this, so the three must change together.
            w->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));
            w->AddComponent<SphereCollider>()->radius = l.wheelRadius;
            auto* wb = w->AddComponent<Rigidbody>();
            wb->mass = l.wheelMass;
            wb->angularDrag = l.angularDrag;
            wb->maxAngularVelocity = l.maxAngularVelocity;
            wb->solverIterations = l.solverIterations;
            auto* hinge = w->AddComponent<HingeJoint>();
            hinge->connectedBody = hb;
            hinge->axis = Vector3(0, 1, 0);
            // Wheels listen too, so the contact hooks run for the parts that roll on the ground
            // and not just for the hull.
            w->AddComponent<Listener>();
            drive->wheels.push_back(wb);
        }
    }
}

// The baseline: the same layout stepped by Bullet directly, after the same warm-up and for the
// same number of steps as Components.
void RawBullet(benchmark::State& state) {
    TankFieldLayout l = TankFieldLayout::Make(30);
    BulletTankField field(l);
    for (int i = 0; i < kWarmup; ++i) field.Step(kDt);
    for (auto _ : state) field.Step(kDt);
    benchmark::DoNotOptimize(field.hullPosition(0));
}
BENCHMARK(RawBullet)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

void Components(benchmark::State& state) {
    TankFieldLayout l = TankFieldLayout::Make(30);
    Engine engine;
    buildField(engine, l);
    for (int i = 0; i < kWarmup; ++i) engine.Frame(kDt);
    bench::AllocationScope allocs;
    // Each frame advances by kDt, the time of one raw step.
    for (auto _ : state) engine.Frame(kDt);
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocs.count()) / state.iterations());
}
BENCHMARK(Components)->Iterations(kSteps)->Unit(benchmark::kMillisecond);

// Both in one run, stepped in alternating blocks so machine noise falls on both alike.
void ComponentsOverRawBullet(benchmark::State& state) {
    TankFieldLayout l = TankFieldLayout::Make(30);
    // Building and warm-up fall inside this loop, so the benchmark's own time includes them; the
    // counters hold the step times.
    for (auto _ : state) {
        BulletTankField raw(l);
        Engine engine;
        buildField(engine, l);
        for (int i = 0; i < kWarmup; ++i) {
            raw.Step(kDt);
            engine.Frame(kDt);
        }
        using Clock = std::chrono::steady_clock;
        Clock::duration rawTime{}, facadeTime{};
        uint64_t allocations = 0;
        // Ten blocks of 100 steps for each side. Keep kSteps a multiple of 100: with 1050 there
        // would still be 1000 steps, but the averages would divide by 1050.
        for (int block = 0; block < kSteps / 100; ++block) {
            auto t0 = Clock::now();
            for (int i = 0; i < 100; ++i) raw.Step(kDt);
            auto t1 = Clock::now();
            // Opened anew in each block, after the raw steps, so that only allocations made during
            // the component steps are added up.
            bench::AllocationScope allocs;
            for (int i = 0; i < 100; ++i) engine.Frame(kDt);
            allocations += allocs.count();
            auto t2 = Clock::now();
            rawTime += t1 - t0;
            facadeTime += t2 - t1;
        }
        // Mean milliseconds per step: 2000 ms over all blocks gives 2.
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / kSteps; };
        state.counters["raw_ms/step"] = ms(rawTime);
        state.counters["components_ms/step"] = ms(facadeTime);
        // A ratio of 1.25 means the component layer takes a quarter longer than raw Bullet.
        state.counters["ratio"] = ms(facadeTime) / ms(rawTime);
        state.counters["allocs/step"] = static_cast<double>(allocations) / kSteps;
        // Both fields did the same work: their tanks drove about as far.
        double rawTravel = 0, facadeTravel = 0;
        // Averages the straight-line distance from each tank's layout position, so the warm-up
        // steps count as well.
        for (int t = 0; t < l.tanks; ++t) {
            Vector3 start = l.tankPositions[static_cast<size_t>(t)];
            rawTravel += Vector3::Distance(raw.hullPosition(t), start) / l.tanks;
            // Finds the hull by the name buildField gave it; the result is used unchecked, so both
            // places must build the name alike.
            GameObject* hull = engine.scene().Find("Tank" + std::to_string(t));
            facadeTravel += Vector3::Distance(hull->transform().position(), start) / l.tanks;
        }
        state.counters["raw_travel_m"] = rawTravel;
        state.counters["components_travel_m"] = facadeTravel;
    }
}
// One pass is enough, as it runs all kSteps itself; a further pass would overwrite the counters.
BENCHMARK(ComponentsOverRawBullet)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
