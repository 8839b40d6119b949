// Bodies: integration, drag, angular caps, freezes, forces, centre of mass, sleeping, bad input.
#include <cmath>

#include "physics_fixture.h"
#include "platform/core/clone.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace physics_test {
namespace {

using platform::ForceMode;
using platform::LogCapture;
using platform::LogLevel;
using platform::Physics;

// Moves bodies through 0.02 s steps and compares the result with values worked out by hand:
// speeds, distances, spins and centres of mass. Pushes that must act all the time are added
// through eachStep, which runs before the physics step, while single pushes are given once and
// read back after a step. Tests that loop over a table of cases reuse one engine and keep the
// cases apart by position, by destroying each body, or both. The bad-input tests compare a static
// repair counter with its earlier value and read the warnings from a LogCapture.
constexpr float kG = 9.81f;
// Must equal the step length the fixture passes to the engine, because the expected values below
// are computed from it.
constexpr float kDt = 0.02f;

using Bodies = PhysicsTest;

TEST_F(Bodies, free_fall_follows_gravity_for_one_second) {
    GameObject* ball = object("Ball", Vector3(0, 100, 0));
    sphere(ball, 0.5f);
    Rigidbody* rb = body(ball, 1);
    seconds(1.0f);
    // Fifty steps of 0.02 s add one full second of gravity, so the speed matches closely. The drop
    // depends on the order of integration: updating velocity first gives 5.003 m instead of 4.905,
    // within the 0.196 allowed below.
    EXPECT_NEAR(rb->velocity().y, -kG, 1e-3f);
    // One step of the integrator is the whole error against ½gt².
    EXPECT_NEAR(ball->transform().position().y, 100 - 0.5f * kG, kG * kDt * 1.0f);
    EXPECT_FLOAT_EQ(ball->transform().position().x, 0);
}

TEST_F(Bodies, projectile_from_a_muzzle_at_thirty_degrees_lands_within_one_percent_of_the_analytic_range) {
    ground(0, 1000);
    const float r = 0.1f, speed = 60, height = 1.5f, angle = 30 * platform::kDeg2Rad;
    GameObject* shell = object("Shell", Vector3(0, height, 0));
    sphere(shell, r);
    Rigidbody* rb = body(shell, 5);
    auto* hooks = shell->AddComponent<Hooks>();
    rb->setVelocity(Vector3(0, std::sin(angle), std::cos(angle)) * speed);
    // NaN marks a landing not yet seen, so the hook records the first contact and later bounces
    // cannot overwrite it.
    float landedZ = NAN;
    eachStep(shell, [&] {
        if (hooks->enters > 0 && std::isnan(landedZ)) landedZ = shell->transform().position().z;
    });
    seconds(8.0f);
    ASSERT_GE(hooks->enters, 1);
    float vy = speed * std::sin(angle), vz = speed * std::cos(angle);
    float drop = height - r;  // the centre lands one radius above the ground
    // This is the later root of the flight equation: vy is 30, so t = (30 + 30.45) / 9.81 = 6.16 s
    // and the range is about 320 m, which fits in the 8 s run and on the 1000 m ground. The 3.2 m
    // tolerance covers the step or so by which the hook reads the landing late, about 1 m at 52
    // m/s.
    float t = (vy + std::sqrt(vy * vy + 2 * kG * drop)) / kG;
    float range = vz * t;
    EXPECT_NEAR(landedZ, range, 0.01f * range);
}

struct DragCase {
    float drag;
    bool angular;
};

TEST_F(Bodies, drag_decays_velocity_by_one_over_one_plus_drag_dt_per_step) {
    const DragCase cases[] = {{0, false}, {1, false}, {150, false}, {INFINITY, false},
                              {0, true},  {1, true},  {150, true},  {INFINITY, true}};
    float x = 0;
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << (c.angular ? " angular" : " linear"));
        GameObject* go = object("Spinner", Vector3(x += 10, 50, 0));
        sphere(go, 0.5f);
        Rigidbody* rb = body(go, 2, false);
        // With the cap lifted, drag is the only thing that can slow the 10 rad/s spin.
        rb->maxAngularVelocity = INFINITY;
        if (c.angular) {
            rb->angularDrag = c.drag;
            rb->setAngularVelocity(Vector3(0, 10, 0));
        } else {
            rb->drag = c.drag;
            rb->setVelocity(Vector3(10, 0, 0));
        }
        seconds(1.0f);
        Vector3 v = c.angular ? rb->angularVelocity() : rb->velocity();
        float got = c.angular ? v.y : v.x;
        // At drag 1 each of the 50 steps divides by 1.02, leaving 10 / 2.69 = 3.72. At 150 each
        // step divides by 4, so the result is practically zero. Infinity is handled apart because
        // it must give exactly zero, without a NaN on the way.
        float expected = std::isinf(c.drag) ? 0.0f : 10.0f / std::pow(1.0f + c.drag * kDt, 50.0f);
        ASSERT_TRUE(v.isFinite());
        if (std::isinf(c.drag)) EXPECT_EQ(got, 0.0f);
        else EXPECT_NEAR(got, expected, 1e-3f * 10.0f);
        Destroy(go);
        steps(1);
    }
}

TEST_F(Bodies, infinite_angular_drag_holds_a_torqued_wheel_still) {
    GameObject* wheel = object("Wheel", Vector3(0, 10, 0));
    sphere(wheel, 0.3f);
    Rigidbody* rb = body(wheel, 20, false);
    rb->angularDrag = INFINITY;
    Quaternion start = wheel->transform().rotation();
    bool alwaysZero = true;
    eachStep(wheel, [&] {
        rb->AddRelativeTorque(Vector3(0, 5000, 0));
        Vector3 w = rb->angularVelocity();
        if (!(w.x == 0 && w.y == 0 && w.z == 0)) alwaysZero = false;
    });
    seconds(1.0f);
    EXPECT_TRUE(alwaysZero);
    EXPECT_EQ(rb->angularVelocity().magnitude(), 0.0f);
    EXPECT_LT(Quaternion::Angle(start, wheel->transform().rotation()), 1e-3f);
}

TEST_F(Bodies, a_torqued_wheel_never_exceeds_its_angular_speed_cap) {
    const float caps[] = {5, 26.67f, 0};
    float x = 0;
    for (float cap : caps) {
        SCOPED_TRACE(testing::Message() << "cap " << cap);
        GameObject* wheel = object("Wheel", Vector3(x += 5, 10, 0));
        sphere(wheel, 0.3f);
        Rigidbody* rb = body(wheel, 20, false);
        rb->maxAngularVelocity = cap;
        float highest = 0;
        eachStep(wheel, [&] {
            // A 20 kg sphere of radius 0.3 has an inertia of 0.4 * 20 * 0.09 = 0.72, so this
            // torque adds about 13.9 rad/s per step: a cap of 5 is reached in one step and 26.67
            // in two.
            rb->AddRelativeTorque(Vector3(0, 500, 0));
            highest = std::max(highest, rb->angularVelocity().magnitude());
        });
        seconds(2.0f);
        // The small absolute term keeps the bound usable for a cap of 0, where the relative part
        // vanishes.
        EXPECT_LE(highest, cap * 1.0001f + 1e-6f);
        EXPECT_NEAR(rb->angularVelocity().magnitude(), cap, cap * 1e-3f + 1e-6f);
        // The hook holds references to this pass's locals, so the wheel has to be gone before they
        // go out of scope.
        Destroy(wheel);
        steps(1);
    }
}

TEST_F(Bodies, freezes_hold_world_axes_while_a_body_slides_down_a_slope) {
    struct Case {
        const char* name;
        uint32_t freeze;
        bool spin;  // also torque about the vertical
    };
    const Case cases[] = {{"position x", platform::kFreezePositionX, false},
                          {"position z", platform::kFreezePositionZ, false},
                          {"rotation y", platform::kFreezeRotationY, true}};
    auto ice = std::make_shared<platform::PhysicMaterial>();
    // Zero friction on both surfaces, combined by the minimum, leaves gravity and the freeze to
    // shape the slide.
    ice->staticFriction = ice->dynamicFriction = 0;
    ice->frictionCombine = platform::PhysicMaterialCombine::Minimum;
    // Downhill runs along +x and +z together.
    Quaternion tilt = Quaternion::AngleAxis(25, Vector3(1, 0, -1));
    float offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offset += 100;
        GameObject* slope = object("Slope", Vector3(offset, 0, 0));
        slope->transform().setRotation(tilt);
        box(slope, Vector3(40, 1, 40))->material = ice;
        // One metre along the slope's normal is the two half thicknesses added, 0.5 + 0.5, so the
        // crate starts flush on the surface.
        GameObject* crate = object("Crate", Vector3(offset, 0, 0) + tilt * Vector3(0, 1.0f, 0));
        crate->transform().setRotation(tilt);
        box(crate, Vector3(1, 1, 1))->material = ice;
        Rigidbody* rb = body(crate, 10);
        rb->setConstraints(c.freeze);
        float maxYawRate = 0;
        eachStep(crate, [&] {
            if (c.spin) rb->AddTorque(Vector3(0, 200, 0));
            maxYawRate = std::max(maxYawRate, std::fabs(rb->angularVelocity().y));
        });
        Vector3 start = crate->transform().position();
        seconds(1.0f);
        Vector3 end = crate->transform().position();
        Vector3 moved = end - start;
        // Holding one axis makes the path shallower: along z alone the slope is about 18 degrees
        // instead of 25, and an ideal slide still drops about 0.48 m in the second.
        EXPECT_LT(end.y, start.y - 0.3f) << "it slides down";
        if (c.freeze == platform::kFreezePositionX) {
            EXPECT_NEAR(moved.x, 0, 1e-4f);
            EXPECT_GT(moved.z, 0.5f);
        } else if (c.freeze == platform::kFreezePositionZ) {
            EXPECT_NEAR(moved.z, 0, 1e-4f);
            EXPECT_GT(moved.x, 0.5f);
        } else {
            EXPECT_EQ(maxYawRate, 0.0f);
            EXPECT_GT(moved.x, 0.3f);
            rb->setConstraints(platform::kFreezeNone);  // clearing lifts every freeze
            seconds(0.2f);
            EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.1f);
        }
    }
}

TEST_F(Bodies, the_four_force_modes_change_velocity_by_their_own_rule) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // after one step for an input of 10 on a 2 kg body
    };
    // Force and acceleration act over one step and carry the factor dt, while impulse and velocity
    // change act at once; force and impulse also divide by the mass. For an input of 10 that gives
    // 0.1, 0.2, 5 and 10.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2 * kDt},
                          {ForceMode::Acceleration, 10.0f * kDt},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::VelocityChange, 10.0f}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* go = object("Block", Vector3(x += 10, 20, 0));
        box(go, Vector3(1, 1, 1));
        Rigidbody* rb = body(go, 2, false);
        rb->AddForce(Vector3(10, 0, 0), c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f);
        // The same rule in the body's own frame, turned a quarter about y: local +x is world -z.
        go->transform().setRotation(Quaternion::Euler(0, 90, 0));
        // Clearing the speed from the first half makes the next reading the change alone.
        rb->setVelocity(Vector3::zero());
        steps(1);
        rb->AddRelativeForce(Vector3(10, 0, 0), c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().z, -c.expectedDv, 1e-4f);
        EXPECT_NEAR(rb->velocity().x, 0, 1e-4f);
        Destroy(go);
        steps(1);
    }
}

TEST_F(Bodies, an_impulse_off_the_centre_spins_the_body_about_its_centre_of_mass) {
    GameObject* go = object("Plank", Vector3(0, 20, 0));
    box(go, Vector3(4, 0.2f, 0.2f));
    Rigidbody* rb = body(go, 4, false);
    // The impulse strikes the plank's end, 2 m from its centre. The speed gained is 2 / 4 = 0.5
    // wherever it strikes; only the spin depends on the distance.
    rb->AddForceAtPosition(Vector3(0, 0, 2), Vector3(2, 20, 0), ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-3f);
    // I about y = m (4² + 0.2²) / 12; L = r × J = (2,0,0) × (0,0,2) = (0,-4,0).
    float inertia = 4 * (16 + 0.04f) / 12;
    // Inertia is 4 * 16.04 / 12 = 5.35, which gives a spin of about -0.75 rad/s.
    EXPECT_NEAR(rb->angularVelocity().y, -4 / inertia, 0.02f);
    // At the centre of mass the lever arm is zero, so spin adds nothing and the plain velocity
    // must come back.
    EXPECT_NEAR(rb->GetPointVelocity(rb->worldCenterOfMass()).z, 0.5f, 1e-3f);
}

TEST_F(Bodies, centre_of_mass_comes_from_the_colliders_unless_set) {
    GameObject* hull = object("Hull", Vector3(0, 20, 0));
    box(hull, Vector3(2, 1, 2));                 // 4 m³ at the origin
    GameObject* lump = object("Lump", Vector3(3, 20, 0), 0, hull);
    box(lump, Vector3(2, 1, 2));                 // the same volume 3 m to the side
    Rigidbody* rb = body(hull, 100, false);
    steps(1);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.5f, 1e-3f);
    rb->setCenterOfMass(Vector3::zero());
    steps(1);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.0f, 1e-3f);
    EXPECT_NEAR(hull->transform().position().x, 0.0f, 1e-3f) << "moving the centre does not move the object";
    rb->ResetCenterOfMass();
    steps(1);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.5f, 1e-3f);
}

TEST_F(Bodies, writing_the_transform_teleports_the_body_before_the_next_step) {
    ground(0);
    GameObject* go = object("Crate", Vector3(0, 0.5f, 0));
    box(go, Vector3(1, 1, 1));
    Rigidbody* rb = body(go, 5);
    seconds(0.5f);
    go->transform().setPosition(Vector3(10, 5, 3));
    steps(1);
    EXPECT_NEAR(rb->position().x, 10, 1e-4f);
    EXPECT_NEAR(rb->position().z, 3, 1e-4f);
    // One step of gravity from rest drops it about 0.004 m, so the height must lie just under 5.
    EXPECT_LT(rb->position().y, 5.0f) << "it falls from the new place";
    EXPECT_GT(rb->position().y, 4.9f);
}

TEST_F(Bodies, a_body_added_to_a_child_leaves_the_parents_compound_and_moves_on_its_own) {
    ground(0);
    GameObject* hull = object("Hull", Vector3(0, 0.5f, 0));
    box(hull, Vector3(3, 1, 5));
    GameObject* turret = object("Turret", Vector3(0, 1.5f, 0), 0, hull);
    box(turret, Vector3(2, 1, 2));
    Rigidbody* hullBody = body(hull, 1000);
    seconds(1.0f);
    // Weighted by volume, 15 m³ at 0.5 and 4 m³ at 1.5 give a shared centre of 13.5 / 19 = 0.71.
    float comBefore = hullBody->worldCenterOfMass().y;
    EXPECT_GT(comBefore, 0.55f) << "the turret raises the hull's centre";
    Vector3 hullRest = hull->transform().position();

    Rigidbody* turretBody = body(turret, 200);
    // An impulse of 2000 on 200 kg is 10 m/s upward, so half a second later the turret is near 1.5
    // + 5 - 1.2 = 5.3 m.
    turretBody->AddForce(Vector3(0, 2000, 0), ForceMode::Impulse);
    seconds(0.5f);
    EXPECT_NEAR(hullBody->worldCenterOfMass().y, 0.5f, 0.02f) << "mass properties recomputed without the turret";
    EXPECT_GT(turret->transform().position().y, 3.0f) << "the turret flies off";
    EXPECT_LT(Vector3::Distance(hull->transform().position(), hullRest), 0.05f);
    // The hull's write-back must not drag the turret, nor the turret's drag the hull.
    hull->transform().setPosition(hullRest + Vector3(0, 0, 0));
    EXPECT_GT(turret->transform().position().y, 3.0f);
}

TEST_F(Bodies, a_parent_body_moving_does_not_drag_its_child_body) {
    GameObject* carrier = object("Carrier", Vector3(0, 20, 0));
    box(carrier, Vector3(1, 1, 1));
    Rigidbody* c = body(carrier, 10, false);
    GameObject* rider = object("Rider", Vector3(0, 25, 0), 0, carrier);
    box(rider, Vector3(1, 1, 1));
    body(rider, 10, false);
    c->setVelocity(Vector3(5, 0, 0));
    seconds(1.0f);
    EXPECT_NEAR(carrier->transform().position().x, 5, 0.01f);
    // The rider is still a child in the hierarchy, so for its world place to hold, its local
    // offset has to become -5 as the carrier moves to 5.
    EXPECT_NEAR(rider->transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(rider->transform().position().y, 25, 1e-3f);
}

TEST_F(Bodies, a_resting_body_falls_asleep_and_a_force_wakes_it) {
    Physics::setSleepThreshold(0.005f);
    ground(0);
    GameObject* go = object("Crate", Vector3(0, 0.5f, 0));
    box(go, Vector3(1, 1, 1));
    Rigidbody* rb = body(go, 5);
    seconds(4.0f);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 0, 10));
    // The wake is visible at once, before any step has applied the force.
    EXPECT_FALSE(rb->IsSleeping());
    steps(1);
    EXPECT_GT(rb->velocity().z, 0.0f);
}

TEST_F(Bodies, a_body_driven_every_step_never_sleeps) {
    Physics::setSleepThreshold(0.5f);  // the game's setting: ~1 m/s
    ground(0);
    GameObject* go = object("Crate", Vector3(0, 0.5f, 0));
    box(go, Vector3(1, 1, 1));
    Rigidbody* rb = body(go, 5);
    bool slept = false;
    eachStep(go, [&] {
        // This push adds at most 0.00004 m/s per step, far below the threshold, so it is being
        // pushed, not moving, that has to keep the body awake.
        rb->AddForce(Vector3(0, 0, 0.01f));
        slept = slept || rb->IsSleeping();
    });
    seconds(4.0f);
    EXPECT_FALSE(slept);
}

TEST_F(Bodies, non_finite_input_is_refused_with_a_warning_naming_the_object) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody&)> apply;
    };
    const float nan = NAN, inf = INFINITY;
    const Case cases[] = {
        {"velocity", [&](Rigidbody& rb) { rb.setVelocity(Vector3(nan, 0, 0)); }},
        {"angular velocity", [&](Rigidbody& rb) { rb.setAngularVelocity(Vector3(0, inf, 0)); }},
        {"force", [&](Rigidbody& rb) { rb.AddForce(Vector3(0, nan, 0)); }},
        {"torque", [&](Rigidbody& rb) { rb.AddRelativeTorque(Vector3(0, 0, nan), ForceMode::Impulse); }},
        {"force position", [&](Rigidbody& rb) { rb.AddForceAtPosition(Vector3(1, 0, 0), Vector3(nan, 0, 0)); }},
        {"position", [&](Rigidbody& rb) { rb.MovePosition(Vector3(inf, 0, 0)); }},
        {"mass", [&](Rigidbody& rb) { rb.mass = nan; }},
        {"drag", [&](Rigidbody& rb) { rb.drag = nan; }},
        {"maximum angular velocity", [&](Rigidbody& rb) { rb.maxAngularVelocity = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = object(std::string("Target_") + c.what, Vector3(0, 20, 0));
        box(go, Vector3(1, 1, 1));
        Rigidbody* rb = body(go, 3, false);
        steps(1);
        // The counter is static and keeps the repairs of earlier cases, so only its growth says
        // something.
        int repairs = Physics::nonFiniteRepairs();
        LogCapture log;
        c.apply(*rb);
        // Mass, drag and the spin cap are plain fields, so a bad value there can only be noticed
        // when the engine next reads them; the step gives it that chance.
        steps(1);
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "'Target_" + std::string(c.what) + "'"));
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, c.what));
        EXPECT_GT(Physics::nonFiniteRepairs(), repairs);
        EXPECT_TRUE(rb->velocity().isFinite());
        EXPECT_TRUE(rb->angularVelocity().isFinite());
        EXPECT_TRUE(go->transform().position().isFinite());
        EXPECT_TRUE(std::isfinite(rb->mass) && rb->mass > 0);
        EXPECT_FALSE(std::isnan(rb->drag));
        EXPECT_GE(rb->maxAngularVelocity, 0.0f);
        Destroy(go);
        steps(1);
    }
}

TEST_F(Bodies, a_body_that_blows_up_is_reset_to_its_last_finite_state) {
    GameObject* go = object("Runaway", Vector3(0, 20, 0));
    box(go, Vector3(1, 1, 1));
    Rigidbody* rb = body(go, 1, false);
    LogCapture log;
    int repairs = Physics::nonFiniteRepairs();
    // Each push is a finite float, so refusing bad input is not enough: two of them add up to
    // 6e38, beyond the float limit of about 3.4e38, and the overflow arises in the simulation
    // itself.
    eachStep(go, [&] { rb->AddForce(Vector3(3e38f, 0, 0), ForceMode::VelocityChange); });
    seconds(2.0f);
    EXPECT_GT(Physics::nonFiniteRepairs(), repairs);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "'Runaway'"));
    EXPECT_TRUE(go->transform().position().isFinite());
    EXPECT_TRUE(rb->velocity().isFinite());
}

TEST_F(Bodies, a_cloned_body_keeps_its_described_fields_and_simulates_on_its_own) {
    GameObject* go = object("Shell", Vector3(0, 20, 0));
    sphere(go, 0.25f);
    Rigidbody* rb = body(go, 7, false);
    rb->drag = 3;
    rb->collisionDetectionMode = platform::CollisionDetectionMode::ContinuousDynamic;
    GameObject* copy = platform::Instantiate(*go, Vector3(5, 20, 0), Quaternion::identity());
    auto* crb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(crb, nullptr);
    EXPECT_EQ(crb->mass, 7);
    EXPECT_EQ(crb->drag, 3);
    EXPECT_FALSE(crb->useGravity);
    EXPECT_EQ(crb->collisionDetectionMode, platform::CollisionDetectionMode::ContinuousDynamic);
    EXPECT_EQ(copy->GetComponent<SphereCollider>()->radius, 0.25f);
    crb->setVelocity(Vector3(0, 0, 1));
    steps(5);
    EXPECT_GT(copy->transform().position().z, 0.0f);
    // Only the clone was set moving, so the original staying at exactly 0 shows that the two share
    // no body.
    EXPECT_EQ(go->transform().position().z, 0.0f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(Bodies, a_bad_value_written_every_step_is_repaired_every_step_but_logged_once) {
    GameObject* go = object("Stubborn", Vector3(0, 20, 0));
    box(go, Vector3(1, 1, 1));
    Rigidbody* rb = body(go, 3, false);
    steps(1);
    LogCapture log;
    const int repairs = Physics::nonFiniteRepairs();
    for (int i = 0; i < 50; ++i) {
        rb->mass = -1;
        steps(1);
    }
    // One warning for fifty repairs: the message is held back while the same fault repeats on this
    // object, but the repair is not.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_GE(Physics::nonFiniteRepairs(), repairs + 50);
    EXPECT_GT(rb->mass, 0);
    EXPECT_TRUE(rb->position().isFinite());
}

}  // namespace
}  // namespace physics_test
