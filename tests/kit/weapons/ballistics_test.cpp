// Physical outcomes of laying: a drag-free shell fired at the ballistic elevation lands on the
// aimed point, and a straight shot along a leading turret meets a crossing target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

// Adds to WeaponsTest a shell that the physics itself flies, so a computed elevation is judged by
// where a body really goes and not by repeating the formula.
class GunBallistics : public WeaponsTest {
protected:
    /// Flies a drag-free shell from `start` at `velocity` until it is `beyond` m past the target
    /// horizontally; returns the closest distance of its path to `target`.
    float Fly(const Vector3& start, const Vector3& velocity, const Vector3& target) {
        GameObject* shell = scene().CreateGameObject("Shell");
        shell->transform().setPosition(start);
        auto* body = shell->AddComponent<platform::Rigidbody>();
        body->mass = 10;
        // Both drags must stay zero: the flight is then a plain parabola, which is what the
        // elevation is solved for.
        body->drag = 0;
        body->angularDrag = 0;
        shell->AddComponent<platform::SphereCollider>()->setRadius(0.05f);
        body->setVelocity(velocity);
        // Distance flown is measured along the shell's own horizontal heading, so a shot that
        // misses sideways still ends. A purely vertical velocity has no such heading and would run
        // to the step cap.
        const Vector3 flat(velocity.x, 0, velocity.z);
        const float range = Vector3::Dot(target - start, flat.normalized());
        float closest = (start - target).magnitude();
        Vector3 previous = start;
        for (int i = 0; i < 20000; ++i) {
            Steps(1);
            Vector3 now = shell->transform().position();
            // Closest point of this step's segment.
            Vector3 seg = now - previous;
            // The fraction of the segment at which the target lies nearest, by projection. At 250
            // m/s a step of 0.02 s would cover 5 m, so comparing positions alone could report up
            // to 2.5 m for a direct hit. A shell that has not moved gives a zero length, hence the
            // guard against dividing by it.
            float u = seg.sqrMagnitude() > 0 ? Vector3::Dot(target - previous, seg) / seg.sqrMagnitude() : 0;
            // Without the clamp the point could lie on the segment's extension, nearer to the
            // target than the shell ever came.
            u = platform::Mathf::Clamp01(u);
            closest = std::min(closest, (previous + seg * u - target).magnitude());
            previous = now;
            // With a target 300 m out the flight ends once the shell is more than 320 m along its
            // heading.
            if (Vector3::Dot(now - start, flat.normalized()) > range + 20) break;
        }
        platform::Destroy(shell);
        return closest;
    }
};

TEST_F(GunBallistics, a_drag_free_shell_fired_at_the_ballistic_elevation_lands_within_a_metre) {
    struct Case {
        const char* what;
        float velocity, distance, height, hullPitch;
        bool upper;
    };
    const Case cases[] = {
        {"flat fire, 300 m out and 10 m up", 250, 300, 10, 0, false},
        {"the same from a hull pitched 4 degrees nose up", 250, 300, 10, -4, false},
        {"lobbed, 300 m out and 10 m up", 60, 300, 10, 0, true},
        {"flat fire downhill", 120, 200, -5, 0, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lobbed case needs about 62 degrees of elevation, taking gravity as 9.81, so the
        // limit of 80 must leave room for it. The tanks stand 1000 m apart, which keeps one case's
        // shell and colliders away from the next.
        Tank t = MakeTank(scene(), {.gunSpeed = 20, .maxElevation = 80, .maxDepression = 10},
                          Vector3(1000.0f * i++, 0, 0));
        // Flat fire at 250 m/s needs about 3.3 degrees above the horizon. With the nose 4 degrees
        // up the gun must therefore point about 0.7 degrees below the hull's own line, which uses
        // the depression side of its range.
        t.hull->transform().setLocalEulerAngles(Vector3(c.hullPitch, 0, 0));
        t.gun->Bullet_Velocity = c.velocity;
        t.gun->Upper_Course = c.upper;
        // Read after the hull is tilted, so the target is offset from where the gun really stands.
        Vector3 gun = t.cannonBase->transform().position();
        Vector3 target = gun + Vector3(0, c.height, c.distance);
        t.aiming->Target_Position = target;
        engine.Frame(0);
        // Switch_Mode takes no argument, so Mode has to be set before the call.
        t.aiming->Mode = Aiming_Control_CS::Mode_Locked;
        t.aiming->Switch_Mode();
        Seconds(8);
        // A gun still swinging would otherwise show up below as a ballistic miss.
        ASSERT_TRUE(t.gun->Is_Ready);
        const platform::Transform& g = t.cannonBase->transform();
        // The shell starts at the cannon base, the same point the target was offset from, so no
        // muzzle offset enters the miss.
        float miss = Fly(g.position(), g.forward() * c.velocity, target);
        EXPECT_LT(miss, 1.0f);
        platform::Destroy(t.root);
    }
}

// Calls Ballistic_Elevation directly, so nothing has to be laid and one tank serves all cases. The
// inputs are ones with no usable solution: at 30 m/s the greatest reach on level ground is about
// 92 m against the 500 m asked for, and a target straight above or below has no horizontal
// distance.
TEST_F(GunBallistics, out_of_reach_or_straight_above_lays_at_45_degrees_and_stays_finite) {
    struct Case { const char* what; float velocity; Vector3 offset; };
    const Case cases[] = {
        {"beyond reach", 30, {0, 0, 500}},
        {"straight above the gun", 250, {0, 50, 0}},
        {"straight below the gun", 250, {0, -20, 0}},
        {"no muzzle velocity", 0, {0, 0, 100}},
    };
    Tank t = MakeTank(scene());
    engine.Frame(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.gun->Bullet_Velocity = c.velocity;
        float e = t.gun->Ballistic_Elevation(t.cannonBase->transform().position() + c.offset);
        // A NaN fails this comparison too, so it also proves the result finite.
        EXPECT_NEAR(e, 45, 1e-3f);
    }
    // A high lob exists where the flat shot does: the two solutions bracket 45 degrees.
    t.gun->Bullet_Velocity = 80;
    // At 80 m/s and 400 m the sine of twice the angle is about 0.61, which gives roughly 19
    // degrees for the flat shot and 71 for the lob.
    Vector3 target = t.cannonBase->transform().position() + Vector3(0, 0, 400);
    float flat = t.gun->Ballistic_Elevation(target);
    t.gun->Upper_Course = true;
    float lob = t.gun->Ballistic_Elevation(target);
    EXPECT_LT(flat, 45);
    EXPECT_GT(lob, 45);
    EXPECT_NEAR(flat + lob, 90, 0.01f) << "on level ground the two shots are complementary";
}

class TurretLead : public WeaponsTest {};

// No shell is flown here. The miss is worked out from the relative motion of shot and target in
// the horizontal plane, which leaves gravity and gun elevation out of the result.
TEST_F(TurretLead, a_straight_shot_along_a_leading_turret_meets_a_target_crossing_at_8_mps) {
    // A case tests one bound and disables the other with INFINITY or 0. Without lead the shot
    // falls behind by 8 m for each second of flight, so the floor of 8 m stands for at least one
    // second over the 400 m.
    struct Case { bool lead; float atMost, atLeast; };
    // With lead the shot meets the target within half a hull width; without, it passes metres behind.
    const Case cases[] = {{true, 1.5f, 0}, {false, INFINITY, 8}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead ? "leading" : "not leading");
        Vector3 origin(3000.0f * i++, 0, 0);
        Tank t = MakeTank(scene(), {.speed = 20, .acceleration = 0.3f, .deceleration = 0.3f}, origin);
        t.aiming->Use_Auto_Lead = c.lead;
        GameObject* enemy = scene().CreateGameObject("Enemy");
        // At 8 m/s for 8 s the target moves from 40 m left of the tank's axis to 24 m right of it,
        // so the turret has to follow it across its front.
        enemy->transform().setPosition(origin + Vector3(-40, 1.5f, 400));
        auto* body = enemy->AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        body->drag = 0;
        enemy->AddComponent<platform::BoxCollider>()->setSize(Vector3(3, 2, 6));
        engine.Frame(0);
        body->setVelocity(Vector3(8, 0, 0));
        t.aiming->AI_Lock_On(&enemy->transform());
        Seconds(8);
        // A shot leaving the turret pivot now along the turret's heading at the muzzle velocity.
        const platform::Transform& turret = t.turretBase->transform();
        Vector3 f = turret.forward();
        Vector3 heading = Vector3(f.x, 0, f.z).normalized();
        Vector3 start = turret.position();
        Vector3 shotVelocity = heading * t.turret->Bullet_Velocity;
        Vector3 relStart = Vector3(start.x - enemy->transform().position().x, 0, start.z - enemy->transform().position().z);
        Vector3 relVel = shotVelocity - Vector3(body->velocity().x, 0, body->velocity().z);
        // The time at which the distance between shot and target is smallest, where its derivative
        // is zero. A shot 400 m short, closing at 400 m/s while the target slips aside at 8 m/s,
        // gives about 1 s and a miss of about 8 m.
        float tMin = -Vector3::Dot(relStart, relVel) / relVel.sqrMagnitude();
        float miss = (relStart + relVel * tMin).magnitude();
        EXPECT_LE(miss, c.atMost);
        EXPECT_GE(miss, c.atLeast);
        platform::Destroy(t.root);
        platform::Destroy(enemy);
        Steps(1);
    }
}

TEST_F(TurretLead, a_zero_muzzle_velocity_leads_nothing_and_stays_finite) {
    Tank t = MakeTank(scene());
    t.aiming->Use_Auto_Lead = true;
    // Flight time is distance over muzzle velocity, so a zero here could turn into infinity or NaN
    // in the lead.
    t.turret->Bullet_Velocity = 0;
    GameObject* enemy = scene().CreateGameObject("Enemy");
    enemy->transform().setPosition(Vector3(0, 1.5f, 100));
    auto* body = enemy->AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    enemy->AddComponent<platform::BoxCollider>();
    engine.Frame(0);
    body->setVelocity(Vector3(8, 0, 0));
    t.aiming->AI_Lock_On(&enemy->transform());
    Seconds(1);
    EXPECT_TRUE(std::isfinite(t.turret->angleY));
    // Checked beside the angle because a bad value written into the transform would spread to
    // whatever hangs below the turret.
    EXPECT_TRUE(t.turretBase->transform().localRotation().isFinite());
}

}  // namespace
}  // namespace weapons_test
