// Turret traverse and gun elevation: rate profiles, limits, readiness, manual rates, destruction, pause.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/math/mathf.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

using platform::Mathf::DeltaAngle;

// Two empty fixtures that share the set-up of WeaponsTest and give the yaw tests and the pitch
// tests separate suite names.
class TurretHorizontal : public WeaponsTest {};
class CannonVertical : public WeaponsTest {};

// Laying time bound: full-rate travel plus the ramp up and a generous braking tail.
float LayingTime(float angle, const TurretSetup& s) {
    // With the default set-up a 30 degree move gets 30 / 10 + 0.5 + 3 * 0.5 + 1 = 6 s. The bound
    // must stay above the real travel time, or the tests would sample a turret that is still
    // moving.
    return std::fabs(angle) / s.speed + s.acceleration + 3 * s.deceleration + 1;
}

TEST_F(TurretHorizontal, reaches_the_target_bearing_without_overshoot) {
    // Bearings are in degrees, positive to the right. They cover both directions, a nearly
    // half-circle move, a move of 0.3 degrees, and uneven ramp times with a braking time as short
    // as 0.05 s.
    struct Case { float bearing; TurretSetup setup; };
    const Case cases[] = {
        {30, {}},
        {-90, {}},
        {175, {}},
        {0.3f, {}},
        {5, {.speed = 40, .acceleration = 0.2f, .deceleration = 0.1f}},
        {-120, {.speed = 40, .acceleration = 0.2f, .deceleration = 0.1f}},
        {60, {.speed = 5, .acceleration = 0.1f, .deceleration = 0.1f}},
        {-45, {.speed = 20, .acceleration = 1.0f, .deceleration = 0.05f}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("bearing " + std::to_string(c.bearing) + " speed " + std::to_string(c.setup.speed));
        // The index moves the tanks 2000 m apart, so a tank from an earlier case cannot get in the
        // way of the next one.
        Tank t = MakeTank(scene(), c.setup, Vector3(2000.0f * i++, 0, 0));
        t.aiming->Target_Position = PointAtBearing(t, c.bearing, 200);
        float furthest = 0;  // progress past the target, in the direction of travel
        int steps = static_cast<int>(LayingTime(c.bearing, c.setup) / kStep);
        for (int s = 0; s < steps; ++s) {
            Steps(1);
            // Multiplying by the sign of the bearing makes an overshoot positive on both sides: at
            // -90.5 for a target at -90 the result is -0.5 * -1 = 0.5. Starting from 0, the value
            // ignores the approach from the near side.
            furthest = std::max(furthest, (t.turret->angleY - c.bearing) * platform::Mathf::Sign(c.bearing));
        }
        EXPECT_LE(furthest, 0.01f);
        EXPECT_NEAR(t.turret->angleY, c.bearing, 0.05f);
        // angleY is the component's own number, so the transform is checked too. DeltaAngle folds
        // its yaw into the signed range, where 270 compares equal to -90.
        EXPECT_NEAR(DeltaAngle(0, t.turretBase->transform().localEulerAngles().y), c.bearing, 0.05f);
        platform::Destroy(t.root);
    }
}

TEST_F(TurretHorizontal, a_limited_turret_turns_the_long_way_and_stops_at_its_limit) {
    struct Case {
        const char* what;
        float startYaw, maxLeft, maxRight, bearing;
        float expectedYaw;  // deg, where it rests
        float firstMove;    // sign of the first motion
    };
    // Limits count from the authored yaw, not from the hull's forward. A start of 160 with 330
    // left and 10 right allows -170 to 170, so a target at -160 is reached by turning 320 degrees
    // left, because the 40 degree way to the right crosses the dead sector. A start of -30 with 60
    // each way allows -90 to 30, which is why a target at 60 leaves the turret at 30.
    const Case cases[] = {
        {"target in the dead sector", 0, 60, 60, -170, -60, -1},
        {"short way through the dead sector", 160, 330, 10, -160, -160, -1},
        {"authored at a negative yaw, target inside", -30, 60, 60, -60, -60, -1},
        {"authored at a negative yaw, target beyond the right limit", -30, 60, 60, 60, 30, +1},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TurretSetup s{.limit = true, .maxLeft = c.maxLeft, .maxRight = c.maxRight, .speed = 40,
                      .acceleration = 0.2f, .deceleration = 0.2f, .startYaw = c.startYaw};
        Tank t = MakeTank(scene(), s, Vector3(2000.0f * i++, 0, 0));
        t.aiming->Target_Position = PointAtBearing(t, c.bearing, 100);
        Steps(2);
        EXPECT_GT((t.turret->angleY - c.startYaw) * c.firstMove, 0) << "first motion the wrong way";
        float lowest = t.turret->angleY, highest = t.turret->angleY;
        // A travel of 400 degrees gives 400 / 40 + 0.2 + 0.6 + 1 = 11.8 s, enough for the longest
        // move here of 320 degrees. The extremes are tracked on every step because a brief swing
        // past a limit would not show in the resting angle.
        for (int k = 0; k < static_cast<int>(LayingTime(400, s) / kStep); ++k) {
            Steps(1);
            lowest = std::min(lowest, t.turret->angleY);
            highest = std::max(highest, t.turret->angleY);
        }
        EXPECT_NEAR(t.turret->angleY, c.expectedYaw, 0.05f);
        EXPECT_GE(lowest, c.startYaw - c.maxLeft - 1e-3f);
        EXPECT_LE(highest, c.startYaw + c.maxRight + 1e-3f);
        // This holds for the two cases where a limit, not the target, ends the motion. There the
        // rate must be exactly zero, so the turret does not keep pushing against its stop.
        if (std::fabs(c.expectedYaw - c.bearing) > 1) {
            EXPECT_EQ(t.turret->Turn_Rate, 0.0f) << "resting at a limit";
        }
        platform::Destroy(t.root);
    }
}

TEST_F(TurretHorizontal, an_unlimited_turret_takes_the_short_way_past_a_full_turn) {
    Tank t = MakeTank(scene(), {.speed = 60, .acceleration = 0.2f, .deceleration = 0.2f});
    for (int k = 1; k <= 4; ++k) {
        // The bearings come out as 120, -120, 0 and 120, yet the turret must add 120 degrees to
        // the right every time. Going from 120 to -120 by plain subtraction would turn it 240
        // degrees back to the left.
        float bearing = DeltaAngle(0, 120.0f * k);
        t.aiming->Target_Position = PointAtBearing(t, bearing, 100);
        float before = t.turret->angleY;
        Seconds(4);
        EXPECT_NEAR(t.turret->angleY - before, 120, 0.05f) << "move " << k;
    }
    // angleY keeps counting past a full turn and ends near 480, while the transform is compared by
    // its folded value of 120.
    EXPECT_GT(t.turret->angleY, 360.0f);
    EXPECT_NEAR(DeltaAngle(0, t.turretBase->transform().localEulerAngles().y), DeltaAngle(0, 480), 0.05f);
}

TEST_F(TurretHorizontal, reports_ready_within_the_open_fire_angle) {
    // Default 180: ready on every automatic step of an unlimited turret, even when far off.
    Tank wide = MakeTank(scene());
    wide.aiming->Target_Position = PointAtBearing(wide, 150, 100);
    for (int k = 0; k < 50; ++k) {
        // Clearing the flag before the step proves that the turret sets it again on that step and
        // that the test does not read an old value.
        wide.turret->Is_Ready = false;
        Steps(1);
        ASSERT_TRUE(wide.turret->Is_Ready) << "step " << k;
    }
    // A narrow angle: not ready while far off, ready once laid.
    Tank narrow = MakeTank(scene(), {}, Vector3(500, 0, 0));
    // The first step starts about 40 degrees off, far outside 2 degrees. The wait after it is 40 /
    // 10 + 0.5 + 1.5 + 1 = 7 s.
    narrow.aiming->OpenFire_Angle = 2;
    narrow.aiming->Target_Position = PointAtBearing(narrow, 40, 100);
    Steps(1);
    EXPECT_FALSE(narrow.turret->Is_Ready);
    Seconds(LayingTime(40, {}));
    EXPECT_TRUE(narrow.turret->Is_Ready);
    // Straight ahead: no error, no rate, ready.
    Tank ahead = MakeTank(scene(), {}, Vector3(1000, 0, 0));
    // An angle this small lets the turret report ready just when its error is practically zero,
    // which a target dead ahead gives from the start.
    ahead.aiming->OpenFire_Angle = 0.001f;
    ahead.aiming->Target_Position = PointAtBearing(ahead, 0, 100);
    Steps(3);
    EXPECT_EQ(ahead.turret->Turn_Rate, 0.0f);
    EXPECT_TRUE(ahead.turret->Is_Ready);
}

TEST_F(TurretHorizontal, returning_home_from_a_hair_off_zero_takes_one_step_and_then_idles) {
    Tank t = MakeTank(scene(), {.startYaw = 0.005f});
    // A frame of zero length lets the components start at the authored yaw before the mode
    // changes, so the single step below is the first one that can move the turret.
    engine.Frame(0);  // starts only
    t.aiming->Mode = Aiming_Control_CS::Mode_Home;
    // Assigning Mode is followed by Switch_Mode in these tests; keep the two calls in this order.
    t.aiming->Switch_Mode();
    Steps(1);
    EXPECT_FALSE(t.turret->isTurning);
    EXPECT_TRUE(t.turret->Is_Ready);
    float rested = t.turret->angleY;
    // Cleared by hand: if the idle turret still ran its laying code, the flag would be set again
    // during the next ten steps.
    t.turret->Is_Ready = false;
    Steps(10);
    EXPECT_EQ(t.turret->angleY, rested);
    EXPECT_FALSE(t.turret->Is_Ready) << "an idle turret computes nothing";
}

TEST_F(TurretHorizontal, goes_home_from_any_angle_when_sent_home) {
    Tank t = MakeTank(scene());
    t.aiming->Target_Position = PointAtBearing(t, -70, 100);
    // 70 / 10 + 0.5 + 1.5 + 1 = 10 s, so the turret has settled at -70 before it is sent home.
    Seconds(LayingTime(70, {}));
    t.aiming->Mode = Aiming_Control_CS::Mode_Home;
    t.aiming->Switch_Mode();
    Seconds(LayingTime(70, {}));
    EXPECT_NEAR(t.turret->angleY, 0, 0.01f);
    EXPECT_FALSE(t.turret->isTurning);
}

TEST_F(TurretHorizontal, follows_the_manual_rate_with_its_ramps_and_limits) {
    Tank t = MakeTank(scene(), {.limit = true, .maxLeft = 20, .maxRight = 20, .speed = 10, .acceleration = 0.5f,
                                .deceleration = 0.25f});
    // With automatic laying off, the turret follows Turret_Turn_Rate, a signed fraction of
    // Speed_Mag where 1 is full speed to the right.
    t.aiming->Use_Auto_Turn = false;
    t.aiming->Turret_Turn_Rate = 1;
    Steps(1);
    // The rate climbs by step over acceleration time: 0.02 / 0.5 = 0.04 after one step, and it
    // reaches 1 within the next half second.
    EXPECT_NEAR(t.turret->Turn_Rate, kStep / 0.5f, 1e-5f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(t.turret->Turn_Rate, 1);
    // Three seconds at 10 degrees per second would be 30 degrees, more than the 20 allowed, so the
    // turret is certain to meet its limit.
    Seconds(3);  // against the right limit
    EXPECT_FLOAT_EQ(t.turret->angleY, 20);
    EXPECT_FLOAT_EQ(t.turret->Turn_Rate, 1) << "the manual rate is not zeroed at a limit";
    t.aiming->Turret_Turn_Rate = 0;
    // Braking from 1 to 0 takes 0.25 s, or 12.5 steps; 0.26 s rounds to 13 steps and covers it.
    Seconds(0.26f);
    EXPECT_EQ(t.turret->Turn_Rate, 0.0f);
    EXPECT_FALSE(t.turret->isTurning);
    // Back to the left: the angle moves and then rests when the command ends.
    t.aiming->Turret_Turn_Rate = -1;
    // One second to the left covers less than 10 degrees, so the turret stays far from its left
    // limit of -20. What stops it afterwards is the end of the command.
    Seconds(1);
    t.aiming->Turret_Turn_Rate = 0;
    Seconds(0.5f);
    float rested = t.turret->angleY;
    EXPECT_LT(rested, 20.0f);
    Seconds(1);
    EXPECT_EQ(t.turret->angleY, rested);
}

TEST_F(TurretHorizontal, stays_finite_for_a_target_straight_above_its_pivot) {
    Tank t = MakeTank(scene());
    // Straight above the pivot the target has no horizontal direction, so a bearing cannot be
    // derived from it. The later target on the gun's own pivot leaves no direction at all.
    t.aiming->Target_Position = t.turretBase->transform().position() + Vector3(0, 30, 0);
    Seconds(1);
    EXPECT_TRUE(std::isfinite(t.turret->angleY));
    EXPECT_TRUE(std::isfinite(t.gun->angleX));
    EXPECT_TRUE(t.turretBase->transform().localRotation().isFinite());
    t.aiming->Target_Position = t.cannonBase->transform().position();
    Seconds(1);
    EXPECT_TRUE(std::isfinite(t.gun->angleX));
    EXPECT_TRUE(t.cannonBase->transform().localRotation().isFinite());
}

TEST_F(CannonVertical, lays_on_the_line_of_sight_within_its_limits) {
    struct Case { const char* what; float height; float expectedPitch; };
    // Negative pitch raises the muzzle. NaN marks a reachable target, for which the bore line is
    // checked in place of a fixed angle. At 100 m a height of 80 needs almost 39 degrees up and
    // -40 almost 22 degrees down, both beyond the bounds of 13 and 7.
    const Case cases[] = {
        {"slightly up", 5, std::nanf("")},   // reachable: on the line of sight
        {"slightly down", -3, std::nanf("")},
        {"far above", 80, -13},              // lowest allowed local pitch
        {"far below", -40, 7},               // highest allowed local pitch
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tank t = MakeTank(scene(), {}, Vector3(2000.0f * i++, 0, 0));
        Vector3 target = PointAtBearing(t, 0, 100, c.height);
        t.aiming->Target_Position = target;
        Seconds(8);
        if (std::isnan(c.expectedPitch)) {
            // The bore line passes through the target.
            const platform::Transform& gun = t.cannonBase->transform();
            Vector3 toTarget = target - gun.position();
            // This is the part of the line to the target that lies along the bore. What remains
            // after subtracting it is the miss distance, held below 5 cm at about 100 m.
            Vector3 along = gun.forward() * Vector3::Dot(toTarget, gun.forward());
            EXPECT_LT((toTarget - along).magnitude(), 0.05f);
        } else {
            EXPECT_NEAR(t.gun->angleX, c.expectedPitch, 1e-3f);
            // The gun differs from the turret here, whose rate must be zero when it rests at a
            // limit.
            EXPECT_NE(t.gun->Turn_Rate, 0.0f) << "a gun at its bound keeps its rate";
        }
        EXPECT_GE(t.gun->angleX, -13 - 1e-3f);
        EXPECT_LE(t.gun->angleX, 7 + 1e-3f);
        platform::Destroy(t.root);
    }
}

TEST_F(CannonVertical, follows_the_manual_rate_and_rests_at_its_bounds) {
    Tank t = MakeTank(scene(), {.gunSpeed = 10});
    t.aiming->Use_Auto_Turn = false;
    t.aiming->Cannon_Turn_Rate = -1;  // muzzle up
    // 13 degrees at 10 degrees per second need 1.3 s, and the 20 degrees down to the other bound
    // need 2 s, so both waits leave room for the ramps.
    Seconds(3);
    EXPECT_FLOAT_EQ(t.gun->angleX, -13);
    EXPECT_FLOAT_EQ(t.gun->Turn_Rate, -1);
    t.aiming->Cannon_Turn_Rate = 1;  // muzzle down
    Seconds(4);
    EXPECT_FLOAT_EQ(t.gun->angleX, 7);
    t.aiming->Cannon_Turn_Rate = 0;
    Seconds(0.2f);
    EXPECT_EQ(t.gun->Turn_Rate, 0.0f);
    EXPECT_FALSE(t.gun->isTurning);
}

TEST_F(CannonVertical, turret_destruction_droops_the_gun_and_ends_all_laying) {
    Tank t = MakeTank(scene());
    t.aiming->Target_Position = PointAtBearing(t, 45, 100, 5);
    Seconds(1);
    // Sent from the Turret object, the parent of Turret_Base, the message reaches the turret and
    // the gun below it. The aiming controller sits on the hull above and keeps running, so it can
    // still give orders later in the test.
    t.turretBase->transform().parent()->gameObject().BroadcastMessage("Turret_Destroyed_Linkage");
    // The droop to the full depression of 7 degrees is there as soon as the broadcast returns,
    // before another step runs.
    EXPECT_NEAR(DeltaAngle(0, t.cannonBase->transform().localEulerAngles().x), 7, 1e-3f);
    Steps(1);  // removals happen at the end of the frame
    EXPECT_EQ(t.turretBase->GetComponent<Turret_Horizontal_CS>(), nullptr);
    EXPECT_EQ(t.cannonBase->GetComponent<Cannon_Vertical_CS>(), nullptr);
    // The poses are saved after the components are gone. Then a new target, a mode switch and
    // manual rates are all tried, and the exact comparison catches even a tiny movement.
    platform::Quaternion turret = t.turretBase->transform().localRotation();
    platform::Quaternion gun = t.cannonBase->transform().localRotation();
    t.aiming->Target_Position = PointAtBearing(t, -90, 100, 20);
    t.aiming->Mode = Aiming_Control_CS::Mode_Home;
    t.aiming->Switch_Mode();
    t.aiming->Use_Auto_Turn = false;
    t.aiming->Turret_Turn_Rate = 1;
    t.aiming->Cannon_Turn_Rate = -1;
    Seconds(2);
    EXPECT_EQ(t.turretBase->transform().localRotation(), turret);
    EXPECT_EQ(t.cannonBase->transform().localRotation(), gun);
}

TEST_F(CannonVertical, pause_stops_both_laying_components_until_resumed) {
    Tank t = MakeTank(scene());
    t.aiming->Target_Position = PointAtBearing(t, 90, 100, 5);
    // Half a second is far too short for a 90 degree turn at 10 degrees per second, so the turret
    // is still under way and a standstill can come from the pause alone.
    Seconds(0.5f);
    t.root->BroadcastMessage("Pause", true);
    float yaw = t.turret->angleY, pitch = t.gun->angleX;
    Seconds(1);
    EXPECT_EQ(t.turret->angleY, yaw);
    EXPECT_EQ(t.gun->angleX, pitch);
    t.root->BroadcastMessage("Pause", false);
    Seconds(1);
    EXPECT_GT(t.turret->angleY, yaw);
}

}  // namespace
}  // namespace weapons_test
