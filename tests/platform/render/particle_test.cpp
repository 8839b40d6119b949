/*
 * Steps an engine through short simulated times and checks particle counts, ages, positions and
 * collision events against what rate, lifetime and speed predict. Tests get a system from
 * AddSystem, adjust its fields, and let Advance run the frames, moving the emitter if asked. For
 * collisions, HitRecorder sits on the system's own object and collects what the hook delivers.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/render_module.h"

using platform::Engine;
using platform::ParticleSystem;
using platform::Vector3;

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

// The batch lasts until the return, so a caller that changes fields afterwards does so on a system
// that is already awake. Zero start speed and a point shape let a test read the emitter's path
// from the particles' x positions.
ParticleSystem* AddSystem(Engine& engine, float perSecond, float perMetre, float lifetime) {
    // Set before the component wakes, as a data file would.
    platform::Scene::Batch batch(engine.scene());
    platform::GameObject* go = engine.scene().CreateGameObject("Exhaust");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = perSecond;
    ps->rateOverDistance = perMetre;
    ps->startLifetime = lifetime;
    ps->startSpeed = 0;
    ps->shape = platform::ParticleShape::Point;
    ps->seed = 7;
    return ps;
}

void Advance(Engine& e, float seconds, ParticleSystem* moving = nullptr, Vector3 velocity = {}) {
    // Rounding keeps float error from dropping a step: 0.5 s is 25 steps. The object moves before
    // Frame, so the frame sees its new position.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
        if (moving) moving->transform().setPosition(moving->transform().position() + velocity * kStep);
        e.Frame(kStep);
    }
}

}  // namespace

TEST(Particles, per_metre_emission_happens_only_while_the_emitter_moves) {
    Engine engine;
    ParticleSystem* ps = AddSystem(engine, 0, 10, 1.0f);
    Advance(engine, 0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    Advance(engine, 0.5f, ps, {4, 0, 0});  // 2 m
    EXPECT_NEAR(ps->particleCount(), 20, 1);
    // Left along the path, not in a clump where the emitter stands now.
    float lo = 1e9f, hi = -1e9f;
    for (auto& p : ps->particles()) {
        lo = std::min(lo, p.position.x);
        hi = std::max(hi, p.position.x);
    }
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 1.7f);
    int before = ps->particleCount();
    // The oldest particle is now about 0.8 s old, under the 1 s lifetime, so a changed count would
    // mean emission at rest.
    Advance(engine, 0.3f);
    EXPECT_EQ(ps->particleCount(), before);
}

TEST(Particles, they_die_after_their_lifetime_and_a_stopped_system_reports_stopped) {
    Engine engine;
    ParticleSystem* ps = AddSystem(engine, 50, 0, 0.5f);
    Advance(engine, 1.0f);
    EXPECT_NEAR(ps->particleCount(), 25, 2);  // about lifetime × rate alive at once
    for (auto& p : ps->particles()) EXPECT_LT(p.age, 0.5f + 1e-4f);
    ps->Stop();
    EXPECT_FALSE(ps->isStopped());  // the living ones finish first
    // Only particles born in the last 0.2 s before Stop are left after this; another 0.3 s takes
    // those past 0.5 s too.
    Advance(engine, 0.3f);
    EXPECT_GT(ps->particleCount(), 0);
    Advance(engine, 0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    Advance(engine, 0.2f);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST(Particles, a_one_shot_system_stops_by_itself_after_its_duration_and_lifetime) {
    Engine engine;
    ParticleSystem* ps = AddSystem(engine, 0, 0, 0.4f);
    ps->loop = false;
    ps->duration = 0.5f;
    ps->bursts = {{0, 30}, {0.2f, 10}};
    // Stopping and playing again starts a run under the new settings. At 0.1 s the first 30 are
    // out, at 0.3 s the 10 due at 0.2 s have joined them, at 0.6 s the duration is over, and by
    // 1.0 s the last have outlived 0.4 s.
    ps->Stop(true);
    ps->Play();
    Advance(engine, 0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    Advance(engine, 0.2f);
    EXPECT_EQ(ps->particleCount(), 40);
    Advance(engine, 0.3f);
    EXPECT_FALSE(ps->isEmitting());
    Advance(engine, 0.4f);
    EXPECT_TRUE(ps->isStopped());
}

TEST(Particles, nonsense_settings_neither_crash_nor_make_non_finite_particles) {
    Engine engine;
    ParticleSystem* ps = AddSystem(engine, 1e9f, NAN, INFINITY);
    ps->startSpeed = NAN;
    ps->startSize = -3;
    ps->gravityModifier = INFINITY;
    ps->shape = platform::ParticleShape::Cone;
    ps->shapeAngle = NAN;
    // A rate of 1e9 asks for 20 million particles in one 0.02 s step, so the cap decides the
    // count.
    ps->maxParticles = 500;
    Advance(engine, 0.1f, ps, {1e30f, 0, 0});
    EXPECT_LE(ps->particleCount(), 500);
    for (auto& p : ps->particles()) {
        EXPECT_TRUE(std::isfinite(p.lifetime));
        EXPECT_GE(p.size, 0);
    }
}

namespace {
// Records what the particle-collision hook reports, as the bullet's damage component does.
class HitRecorder : public platform::Component {
public:
    std::vector<std::string> others;
    std::vector<platform::ParticleCollisionEvent> events;
    void OnParticleCollision(platform::GameObject& other) override {
        others.push_back(other.name());
        std::vector<platform::ParticleCollisionEvent> now;
        // Needs a ParticleSystem on the same object. One call can bring several events, so the two
        // lists need not match index by index.
        GetComponent<ParticleSystem>()->GetCollisionEvents(other, now);
        events.insert(events.end(), now.begin(), now.end());
    }
};
}  // namespace

TEST(Particles, collisions_with_the_world_raise_the_hook_with_events_on_the_system_object) {
    Engine engine;
    platform::GameObject* ground = engine.scene().CreateGameObject("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<platform::BoxCollider>()->setSize({20, 1, 20});

    struct Case {
        const char* what;
        float bounce;
        float lifetimeLoss;
        bool survives;
    };
    const Case cases[] = {{"killed on impact", 0, 1, false}, {"bounces back up", 1, 0, true}};
    for (const Case& c : cases) {
        ParticleSystem* ps = AddSystem(engine, 0, 0, 2);
        ps->transform().setPosition({0, 2, 0});
        ps->transform().setEulerAngles({90, 0, 0});  // forward points down
        ps->startSpeed = 10;
        ps->collision = true;
        ps->bounce = c.bounce;
        ps->lifetimeLoss = c.lifetimeLoss;
        auto* rec = ps->gameObject().AddComponent<HitRecorder>();
        // Both rates are 0, so these five are the only particles. From y = 2 at 10 m/s they reach
        // the box top at y = 0 in about 0.2 s, leaving 0.1 s for a bounce.
        ps->Emit(5);
        Advance(engine, 0.3f);
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(rec->others.empty());
        EXPECT_EQ(rec->others[0], "Ground");
        ASSERT_FALSE(rec->events.empty());
        EXPECT_NEAR(rec->events[0].intersection.y, 0, 1e-3f);
        EXPECT_NEAR(rec->events[0].normal.y, 1, 1e-3f);
        EXPECT_LT(rec->events[0].velocity.y, -9);
        EXPECT_EQ(rec->events[0].colliderComponent, ground->GetComponent<platform::BoxCollider>());
        EXPECT_EQ(ps->particleCount() > 0, c.survives);
        for (auto& p : ps->particles()) EXPECT_GT(p.position.y, 0);  // never through the ground
        platform::DestroyImmediate(&ps->gameObject());
    }
}
