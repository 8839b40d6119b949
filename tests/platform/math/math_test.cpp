/*
 * Pins down the conventions the math helpers must keep: rotation order and sign, angle ranges,
 * curve sampling and random bounds. Expected values are worked out by hand and compared with a
 * tolerance where rounding enters, exactly where a helper returns a fixed fallback. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/curve.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"

using namespace platform;

namespace {
void expectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Euler, positive_yaw_turns_forward_toward_right_and_positive_pitch_turns_it_down) {
    expectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right(), 1e-5f);
    expectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down(), 1e-5f);
    // Roll first, then pitch, then yaw, about parent axes.
    Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
    // A quaternion and its negation are the same rotation, so the dot product may come out near 1
    // or near -1; taking fabs accepts both.
    EXPECT_GT(std::fabs(Quaternion::Dot(composed, Quaternion::Euler(20, 30, 10))), 0.99999f);
}

TEST(Euler, getters_round_trip_into_0_to_360) {
    struct Case { Vector3 in, out; };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 270}, {0, 0, 270}},
        {{0, 370, 0}, {0, 10, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // x decomposes from [-90, 90]
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compared as an angle difference, so a getter returning 359.9999 where 0 is expected
            // still passes; a plain subtraction would see an error of almost 360.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 1e-3f);
        }
    }
}

TEST(GuardedHelpers, zero_vectors_never_give_nan) {
    Vector3 z;
    EXPECT_EQ(z.normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::Angle(z, Vector3::up()), 0.0f);
    EXPECT_EQ(Vector3::SignedAngle(z, Vector3::up(), Vector3::right()), 0.0f);
    EXPECT_TRUE(Quaternion::LookRotation(z).isFinite());
    EXPECT_EQ(Quaternion::LookRotation(z), Quaternion::identity());
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::up(), Vector3::up()).isFinite());
    EXPECT_EQ(Quaternion::AngleAxis(30, z), Quaternion::identity());
    EXPECT_TRUE(Vector3::Slerp(z, Vector3::up(), 0.5f).isFinite());
    EXPECT_EQ(Vector3::Project(Vector3::up(), z), Vector3::zero());
    // Both ends are equal, so the usual (5 - 2) / (2 - 2) would divide by zero; the helper answers
    // 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
    float v = 0;
    // With a time step of 0 the value has to stay at its current 1 and not become NaN from a
    // division by the step.
    EXPECT_EQ(Mathf::SmoothDamp(1, 2, v, 0.3f, 0.0f), 1.0f);
}

TEST(Angles, delta_and_move_towards_angle_take_the_short_way) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);  // (-180, 180]
    // The short way from 350 to 10 is +20 through 360, so a step of 5 goes up to 355 and not down
    // to 345.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);  // the target itself, not wrapped
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-4f);
}

TEST(Curve, samples_keys_between_keys_and_outside_the_range) {
    Curve c{{0, 0, 1, 1}, {1, 1, 0, 0}};
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    // At the midpoint the values contribute 0.5 and the slopes (1 - 0) / 8 = 0.125, which gives
    // 0.625.
    EXPECT_NEAR(c.Evaluate(0.5f), 0.625f, 1e-6f);  // Hermite with slopes 1 and 0
    EXPECT_FLOAT_EQ(c.Evaluate(-3), 0);            // clamped
    EXPECT_FLOAT_EQ(c.Evaluate(7), 1);
    c.postWrapMode = WrapMode::Loop;
    EXPECT_NEAR(c.Evaluate(1.5f), c.Evaluate(0.5f), 1e-6f);
    c.postWrapMode = WrapMode::PingPong;
    // 1.25 lies 0.25 past the last key, and the reflected pass reads it at 1 - 0.25 = 0.75.
    EXPECT_NEAR(c.Evaluate(1.25f), c.Evaluate(0.75f), 1e-6f);
    EXPECT_FLOAT_EQ(Curve{}.Evaluate(0.3f), 0);
    EXPECT_FLOAT_EQ((Curve{{0.2f, 4, 0, 0}}).Evaluate(9), 4);
    EXPECT_EQ(c.length(), 2);
}

TEST(Random, ranges_respect_their_bounds_and_reversed_bounds) {
    Random r(42);
    for (int i = 0; i < 2000; ++i) {
        float f = r.Range(-1.0f, 2.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 2.0f);
        float g = r.Range(5.0f, 3.0f);
        EXPECT_GE(g, 3.0f);
        EXPECT_LE(g, 5.0f);
        int k = r.Range(0, 3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
        // The first integer bound stays inclusive and the second exclusive even when reversed, so
        // 3 can come up and 0 cannot.
        int m = r.Range(3, 0);  // (0, 3]
        EXPECT_GT(m, 0);
        EXPECT_LE(m, 3);
    }
    EXPECT_EQ(r.Range(4, 4), 4);
    // Equal seeds must give equal sequences, which lets a run be replayed from its seed.
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
}
