/*
 * Fires an artillery battery inside a small engine and checks how many shells fall, where they
 * first appear and which calls are refused. A test places a battery and a target, runs one frame,
 * calls Fire and then advances time with run, which looks for new shells after each frame.
 * Sightings add up in the fixture across the barrages of one test, and gtest builds a new fixture
 * for the next test, so counts start again from zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "kit/weapons/Artillery_Fire_CS.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"

using namespace Varnak::Ostrak;
using platform::GameObject;
using platform::Vector3;

namespace {

class ArtilleryTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    GameObject* make(const std::string& name, GameObject* parent = nullptr, Vector3 at = {}) {
        GameObject* go = engine.scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go->transform().setLocalPosition(at);
        return go;
    }
    /// Runs frames and records where each new shell first appeared.
    void run(float seconds) {
        // Time is stepped in whole frames: 1.0 s is about 50 frames of 0.02 s, and float rounding
        // may add one. Expectations therefore leave slack around interval limits.
        for (float t = 0; t < seconds; t += kFrame) {
            engine.Frame(kFrame);
            collect();
        }
    }
    void collect() {
        for (Bullet_Control_CS* s : engine.scene().FindObjectsOfType<Bullet_Control_CS>())
            if (s->name() == "Artillery_Shell" && !seen.count(s->instanceId())) {
                // The position is copied at first sight, so checks on seen need no live shell,
                // while those on shells do.
                seen[s->instanceId()] = s->transform().position();
                shells.push_back(s);
            }
    }
    Artillery_Fire_CS* battery() {
        auto* a = make("Battery")->AddComponent<Artillery_Fire_CS>();
        a->Radius = 5;
        a->Height = 64;
        return a;
    }

    platform::Engine engine;
    std::map<uint64_t, Vector3> seen;
    std::vector<Bullet_Control_CS*> shells;
};

}  // namespace

TEST_F(ArtilleryTest, fire_with_zero_drops_one_shell_and_a_call_while_firing_is_ignored) {
    Artillery_Fire_CS* a = battery();
    GameObject* target = make("Target", nullptr, {0, 0, 0});
    engine.Frame(kFrame);
    a->Fire(&target->transform(), 0);
    EXPECT_TRUE(a->isFiring);
    a->Fire(&target->transform(), 5);  // ignored
    run(1.0f);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(a->isFiring);
    // Afterwards a new barrage is accepted: num + 1 shells.
    a->Fire(&target->transform(), 2);
    run(2.0f);
    // One shell from the first barrage plus 2 + 1 from this one; had the ignored call counted,
    // there would be more.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ArtilleryTest, a_shell_is_an_he_body_tagged_and_layered_as_a_shell_dropped_above_the_target) {
    Artillery_Fire_CS* a = battery();
    a->Mass = 25;
    a->Attack_Point = 321;
    GameObject* target = make("Target", nullptr, {30, 2, -40});
    engine.Frame(kFrame);
    a->Fire(&target->transform(), 0);
    run(1.0f);
    ASSERT_EQ(shells.size(), 1u);
    Bullet_Control_CS* s = shells[0];
    const Vector3 p = seen[s->instanceId()];
    // Target height 2 plus Height 64. The tolerance is tight because the position is recorded in
    // the frame where the shell appears, before it has noticeably fallen.
    EXPECT_NEAR(p.y, 66, 1e-3f);
    EXPECT_LE(std::fabs(p.x - 30), 5.0f + 1e-3f);
    EXPECT_LE(std::fabs(p.z + 40), 5.0f + 1e-3f);
    EXPECT_EQ(s->Type, 1);
    EXPECT_FLOAT_EQ(s->Attack_Point, 321);
    EXPECT_EQ(s->gameObject().tag(), "Finish");
    EXPECT_EQ(s->gameObject().layer(), 12);
    auto* body = s->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 25);
    EXPECT_LT(body->velocity().y, 0.0f);  // falling from rest
    EXPECT_NEAR(body->velocity().x, 0, 1e-3f);
}

TEST_F(ArtilleryTest, shells_fall_around_the_first_position_of_a_target_that_disappeared) {
    Artillery_Fire_CS* a = battery();
    a->Interval_Min = 0.05f;
    a->Interval_Max = 0.1f;
    GameObject* target = make("Target", nullptr, {100, 0, 100});
    engine.Frame(kFrame);
    a->Fire(&target->transform(), 9);
    run(0.1f);
    platform::DestroyImmediate(target);
    // Ten shells at most 0.1 s apart need about 1 s, so most of the barrage falls after the target
    // is gone.
    run(2.0f);
    ASSERT_EQ(seen.size(), 10u);
    for (auto& [id, p] : seen) {
        EXPECT_LE(std::fabs(p.x - 100), 5.0f + 1e-3f);
        EXPECT_LE(std::fabs(p.z - 100), 5.0f + 1e-3f);
    }
}

TEST_F(ArtilleryTest, a_target_with_a_body_in_its_tree_is_aimed_at_through_that_body) {
    Artillery_Fire_CS* a = battery();
    a->Radius = 1;
    GameObject* tank = make("Tank", nullptr, {0, 0, 0});
    GameObject* hull = make("MainBody", tank, {200, 0, 0});
    hull->AddComponent<platform::Rigidbody>()->useGravity = false;
    engine.Frame(kFrame);
    a->Fire(&tank->transform(), 0);
    run(1.0f);
    ASSERT_EQ(seen.size(), 1u);
    // The root stays at x = 0 and the body is at 200; with a Radius of 1 the two aiming points
    // cannot be confused.
    EXPECT_NEAR(seen.begin()->second.x, 200, 1.0f + 1e-3f);
}

TEST_F(ArtilleryTest, reversed_intervals_work_and_a_missing_target_is_refused) {
    Artillery_Fire_CS* a = battery();
    a->Interval_Min = 0.2f;
    a->Interval_Max = 0.1f;
    GameObject* target = make("Target");
    engine.Frame(kFrame);
    a->Fire(&target->transform(), 3);
    run(0.06f);
    EXPECT_TRUE(seen.empty());  // no interval is shorter than 0.1 s
    run(1.5f);
    // Gaps of at most 0.2 s put the fourth shell at about 0.8 s, well inside the time run.
    EXPECT_EQ(seen.size(), 4u);

    // Capturing starts only now, so the count covers the refused call alone.
    platform::LogCapture log;
    a->Fire(nullptr, 3);
    EXPECT_FALSE(a->isFiring);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}
