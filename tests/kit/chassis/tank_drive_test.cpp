/*
 * Spawns tanks from templates on the fixture's ground, drives or messages them, steps the
 * simulation with frames() and checks the hull's motion and the state of its components. The
 * driving tests share an order: spawn, settle onto the springs, record a start pose, give a
 * command, step, then judge the change from that pose. The two track inputs are mirrored, so -1 on
 * the left with 1 on the right means full ahead and the swapped signs mean reverse. Quantities
 * that peak or come and go are sampled in the stepping loop, because a reading after the last
 * frame could miss them.
 */
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Drive_Wheel_Parent_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/chassis/Tank_Trace.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "platform/math/mathf.h"
#include "platform/physics/joint.h"
#include "tank_fixture.h"

using namespace Varnak::Ostrak;
using chassis_test::kStep;
using chassis_test::TankOnGround;
using platform::Mathf::DeltaAngle;
using platform::Vector3;

namespace {

class TankDrive : public TankOnGround {};

TEST_F(TankDrive, full_ahead_reaches_top_speed_and_holds_its_heading_over_100_m) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, -100.0f));
    settle();
    auto& d = control(tank);
    Vector3 start = mainBody(tank).transform().position();
    float startYaw = yaw(tank);
    // The command is given once and stays in force over the frames that follow; the loops below
    // never repeat it.
    command(d, -1.0f, 1.0f);
    float best = 0.0f;
    for (int i = 0; i < static_cast<int>(10.0f / kStep); ++i) {
        frames(1);
        best = std::max(best, d.Current_Velocity);
    }
    // The peak is judged rather than the final reading, so a brief dip in speed at the end of the
    // ten seconds doesn't fail the test.
    EXPECT_GE(best, 0.9f * d.Max_Speed);
    // Distance counts from the original start, including what the first ten seconds covered. The
    // 1500-frame cap ends the loop if the tank gets stuck, and the assertion below then reports
    // it.
    for (int i = 0; i < 1500 && flat(mainBody(tank).transform().position() - start).magnitude() < 100.0f; ++i) frames(1);
    Vector3 travel = flat(mainBody(tank).transform().position() - start);
    ASSERT_GE(travel.magnitude(), 100.0f);
    // Direction of travel and hull heading are checked separately, since a tank could drift
    // sideways with its nose still straight. Two degrees over 100 m allows about 3.5 m of sideways
    // drift.
    EXPECT_LT(Vector3::Angle(travel, Vector3::forward()), 2.0f);
    EXPECT_LT(std::fabs(DeltaAngle(startYaw, yaw(tank))), 2.0f);
}

TEST_F(TankDrive, full_reverse_drives_it_backwards) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, 0.0f));
    settle();
    auto& d = control(tank);
    Vector3 start = mainBody(tank).transform().position();
    command(d, 1.0f, -1.0f);
    frames(static_cast<int>(8.0f / kStep));
    Vector3 travel = flat(mainBody(tank).transform().position() - start);
    EXPECT_LT(travel.z, -20.0f);
    // The sideways limit scales with the distance driven: after 20 m backwards, less than 2 m to
    // either side is accepted.
    EXPECT_LT(std::fabs(travel.x), 0.1f * std::fabs(travel.z));
    // Current_Velocity is expected to be positive in reverse too, so it can't be used to tell the
    // direction; travel.z does that.
    EXPECT_GE(d.Current_Velocity, 0.5f * d.Max_Speed);
}

TEST_F(TankDrive, a_pivot_turn_turns_on_the_spot) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, 0.0f));
    settle();
    auto& d = control(tank);
    Vector3 start = mainBody(tank).transform().position();
    // Left track forward, right track back: a turn to the right.
    command(d, -d.Pivot_Turn_Rate, -d.Pivot_Turn_Rate);
    float turned = 0.0f;
    float last = yaw(tank);
    for (int i = 0; i < static_cast<int>(60.0f / kStep) && turned < 360.0f; ++i) {
        frames(1);
        // DeltaAngle gives the shortest signed difference, at most 180 degrees in size, so a full
        // circle has to be summed from small steps. Going from 350 to 10 adds 20 rather than -340,
        // and a turn to the left would subtract.
        turned += DeltaAngle(last, yaw(tank));
        last = yaw(tank);
    }
    EXPECT_GE(turned, 360.0f);
    // The distance is measured after the full circle and bounds how far the hull has wandered from
    // its starting point.
    EXPECT_LT(flat(mainBody(tank).transform().position() - start).magnitude(), 1.0f);
}

TEST_F(TankDrive, a_brake_turn_turns_around_the_braked_side) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, 0.0f));
    settle();
    auto& d = control(tank);
    // Wheels with the same number on opposite sides stand for the inner and outer track; comparing
    // their paths shows where the centre of the turn lies.
    platform::Transform* braked = mainBody(tank).transform().Find("RoadWheels/RoadWheel_R_4");
    platform::Transform* free = mainBody(tank).transform().Find("RoadWheels/RoadWheel_L_4");
    ASSERT_TRUE(braked && free);
    float startYaw = yaw(tank);
    command(d, -1.0f, 1.0f, 1.0f);  // right side braked
    float turned = 0.0f, brakedPath = 0.0f, freePath = 0.0f;
    Vector3 lastBraked = braked->position(), lastFree = free->position();
    for (int i = 0; i < static_cast<int>(5.0f / kStep) && turned < 90.0f; ++i) {
        frames(1);
        // Measuring straight from the start heading works here because the loop stops at 90
        // degrees, well below the 180 where DeltaAngle changes sign. A turn the wrong way gives a
        // negative value and fails.
        turned = DeltaAngle(startYaw, yaw(tank));
        // Path length is added up frame by frame, because the straight distance from the start
        // would understate a curved track. If the free wheel covers 10 m, the braked one must stay
        // under 6.5 m.
        brakedPath += flat(braked->position() - lastBraked).magnitude();
        freePath += flat(free->position() - lastFree).magnitude();
        lastBraked = braked->position();
        lastFree = free->position();
    }
    EXPECT_GE(turned, 90.0f) << "turns right, towards the braked side, within 5 s";
    EXPECT_LT(brakedPath, 0.65f * freePath) << "the braked side is the inside of the turn";
}

// The tank is dropped onto the ramp, so it gets time to land and sag onto its springs first.
TEST_F(TankDrive, the_parking_brake_holds_it_on_a_15_degree_slope) {
    // 12 m up the 15 degree ramp, which rises along +z from z = 20 at x = 60.
    const float s = 12.0f, a = 15.0f * platform::Mathf::Deg2Rad;
    // With s = 12 and a = 15 degrees this gives y = 3.11 + 0.05 = 3.16 and z = 20 + 11.59 = 31.59,
    // so the tank starts 5 cm above the ramp surface. The pitch of -15 raises the nose to match
    // the slope.
    platform::GameObject& tank = spawn(Vector3(60.0f, s * std::sin(a) + 0.05f, 20.0f + s * std::cos(a)), 0.0f, -15.0f);
    settle(8.0f);
    auto& d = control(tank);
    // The brake has to be on before the position is recorded, otherwise the ten seconds below
    // would measure a tank that is still settling.
    ASSERT_TRUE(d.Parking_Brake);
    Vector3 parked = mainBody(tank).transform().position();
    frames(static_cast<int>(10.0f / kStep));
    // The full 3D distance is used, without flat(), because creeping down a slope changes height
    // as well as z.
    EXPECT_LT((mainBody(tank).transform().position() - parked).magnitude(), 0.05f);
    EXPECT_TRUE(d.Parking_Brake);
}

TEST_F(TankDrive, it_climbs_the_15_degree_slope) {
    platform::GameObject& tank = spawn(Vector3(60.0f, 0.0f, 5.0f));
    settle();
    // Height is read after settling, so the sag onto the springs isn't counted against the climb.
    float startY = mainBody(tank).transform().position().y;
    command(control(tank), -1.0f, 1.0f);
    float highest = startY;
    for (int i = 0; i < static_cast<int>(12.0f / kStep); ++i) {
        frames(1);
        // Keeping the highest point means that driving on past the plateau and down again can't
        // undo a successful climb.
        highest = std::max(highest, mainBody(tank).transform().position().y);
    }
    EXPECT_GT(highest - startY, 7.0f) << "up onto the plateau 7.8 m higher";
}

TEST_F(TankDrive, the_light_tank_drives_too) {
    platform::GameObject& tank = spawn(Vector3(-10.0f, 0.0f, -100.0f), 0.0f, 0.0f, "templates/tanks/light");
    settle();
    auto& d = control(tank);
    command(d, -1.0f, 1.0f);
    frames(static_cast<int>(10.0f / kStep));
    // Unlike the medium tank's test, this one reads the speed at the end of the run, so the tank
    // must still be fast after ten seconds.
    EXPECT_GE(d.Current_Velocity, 0.8f * d.Max_Speed);
}

// Seen from far away a tank is solved with fewer iterations; it still drives, climbs and stops.
class TankFarFromView : public TankOnGround {
protected:
    // The base SetUp has to run first, because it loads the scene that holds the camera. From (0,
    // 300, -1000) the camera is about 1050 m from a tank at (60, 0, 5).
    void SetUp() override {
        TankOnGround::SetUp();
        platform::GameObject* view = scene().Find("Main Camera");
        ASSERT_NE(view, nullptr);
        view->transform().setPosition(Vector3(0.0f, 300.0f, -1000.0f));
    }
    /// The largest gap between the two ends of a hinge: how far the joints give.
    static float worstJointGap(platform::GameObject& tank) {
        float worst = 0.0f;
        for (auto* h : tank.GetComponentsInChildren<platform::HingeJoint>()) {
            const platform::Rigidbody* other = h->connectedBody.get();
            // Without a connected body there is no second transform to convert connectedAnchor
            // with.
            if (!other) continue;
            Vector3 own = h->transform().TransformPoint(h->anchor);
            worst = std::max(worst, Vector3::Distance(own, other->transform().TransformPoint(h->connectedAnchor)));
        }
        return worst;
    }
};

TEST_F(TankFarFromView, at_fewer_iterations_it_stands_on_its_wheels_climbs_the_slope_and_stops_on_the_plateau) {
    platform::GameObject& tank = spawn(Vector3(60.0f, 0.0f, 5.0f));
    settle();
    auto& settings = *mainBody(tank).GetComponent<MainBody_Setting_CS>();
    // These checks prove that the reduced setting is really in use; without them the rest could
    // pass at the full iteration count.
    ASSERT_TRUE(settings.Far_From_View);
    EXPECT_EQ(hullBody(tank).solverIterations, settings.SIC_Far);
    EXPECT_LT(settings.SIC_Far, settings.SIC);
    const float startY = mainBody(tank).transform().position().y;
    EXPECT_GT(startY, 0.5f) << "the hull stands clear of the ground on its springs";
    auto& d = control(tank);
    command(d, -1.0f, 1.0f);
    float highest = startY, worstGap = 0.0f;
    for (int i = 0; i < static_cast<int>(12.0f / kStep); ++i) {
        frames(1);
        highest = std::max(highest, mainBody(tank).transform().position().y);
        // Joints can stretch for a moment, for example at the foot of the ramp, so the gap is
        // measured in each frame of the climb.
        worstGap = std::max(worstGap, worstJointGap(tank));
    }
    EXPECT_GT(highest - startY, 7.0f) << "up onto the plateau 7.8 m higher";
    EXPECT_LT(worstGap, 0.2f) << "every wheel stays on its arm and every arm on the hull";
    EXPECT_GE(d.Current_Velocity, 0.85f * d.Max_Speed);
    // Neutral input on both sides. The tank then has five seconds to come to rest within 6 m of
    // where the command was given.
    command(d, 0.0f, 0.0f);
    const Vector3 released = mainBody(tank).transform().position();
    frames(static_cast<int>(5.0f / kStep));
    EXPECT_LT(flat(mainBody(tank).transform().position() - released).magnitude(), 6.0f);
    EXPECT_LT(hullBody(tank).velocity().magnitude(), 0.2f);
}

// Parked tanks and wrecks sleep; a command, a hit or a contact wakes them.
class TankRest : public TankOnGround {
protected:
    static bool asleep(platform::GameObject& tank) {
        auto bodies = tank.GetComponentsInChildren<platform::Rigidbody>();
        // all_of is true for an empty range, so the emptiness check keeps an object without
        // rigidbodies from counting as asleep.
        return !bodies.empty() &&
               std::all_of(bodies.begin(), bodies.end(), [](platform::Rigidbody* b) { return b->IsSleeping(); });
    }
    // Steps until the tank sleeps or time runs out. An already sleeping tank costs no frames, and
    // the final call tells the two endings apart.
    bool sleepWithin(platform::GameObject& tank, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep) && !asleep(tank); ++i) frames(1);
        return asleep(tank);
    }
};

TEST_F(TankRest, a_parked_tank_falls_asleep_where_it_stands_and_a_drive_command_wakes_it_to_top_speed) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, -100.0f));
    settle();
    Vector3 parked = mainBody(tank).transform().position();
    ASSERT_TRUE(sleepWithin(tank, 8.0f)) << "every body of a tank at rest sleeps";
    // The position was recorded before the wait, so this also catches a tank that creeps while
    // falling asleep.
    EXPECT_LT((mainBody(tank).transform().position() - parked).magnitude(), 0.05f);
    auto& d = control(tank);
    command(d, -1.0f, 1.0f);
    float best = 0.0f;
    for (int i = 0; i < static_cast<int>(8.0f / kStep); ++i) {
        frames(1);
        best = std::max(best, d.Current_Velocity);
    }
    EXPECT_FALSE(hullBody(tank).IsSleeping());
    EXPECT_GE(best, 0.9f * d.Max_Speed);
    EXPECT_GT(flat(mainBody(tank).transform().position() - parked).z, 30.0f);
}

TEST_F(TankRest, a_sleeping_wreck_hit_by_a_shell_wakes_and_is_pushed) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, -50.0f));
    settle();
    // Broadcasting from the root reaches the components in the whole hierarchy below it, which
    // turns the tank into a wreck.
    tank.BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    ASSERT_TRUE(sleepWithin(tank, 10.0f)) << "a wreck on locked wheels sleeps";
    platform::Transform& hull = mainBody(tank).transform();
    platform::GameObject* proto = platform::LoadTemplate("templates/shells/ap");
    ASSERT_NE(proto, nullptr);
    // From the left, level with the hull's side, at a shell's speed.
    Vector3 aim = hull.TransformPoint(Vector3(0.0f, 0.5f, 0.0f));
    platform::GameObject* shell =
        platform::Instantiate(*proto, aim + Vector3(-30.0f, 0.0f, 0.0f), platform::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    auto* shellBody = shell->GetComponent<platform::Rigidbody>();
    // At 600 m/s the shell crosses its 30 m in 0.05 s and covers many metres per physics step, so
    // discrete collision detection could let it pass through the hull between two steps.
    shellBody->collisionDetectionMode = platform::CollisionDetectionMode::ContinuousDynamic;
    shellBody->useGravity = false;
    shellBody->setVelocity(Vector3(600.0f, 0.0f, 0.0f));
    shell->GetComponent<Bullet_Control_CS>()->Life_Time = 5.0f;
    float fastest = 0.0f;
    bool woke = false;
    for (int i = 0; i < static_cast<int>(0.5f / kStep); ++i) {
        frames(1);
        // Latched, because the wreck may fall asleep again before the half second ends; the peak
        // speed is kept for the same reason.
        woke = woke || !hullBody(tank).IsSleeping();
        fastest = std::max(fastest, hullBody(tank).velocity().magnitude());
    }
    EXPECT_TRUE(woke);
    EXPECT_GT(fastest, 0.05f) << "the wreck takes the shell's push";
}

class TankMessages : public TankOnGround {};

TEST_F(TankMessages, hull_destruction_locks_every_wheel_strips_the_drive_and_the_wreck_stays_on_its_wheels) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, -50.0f));
    settle();
    // The tank is under way when it is destroyed, so the locked wheels have to stop a moving
    // wreck.
    command(control(tank), -1.0f, 1.0f);
    frames(static_cast<int>(3.0f / kStep));
    tank.BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(1);
    EXPECT_EQ(mainBody(tank).GetComponent<Drive_Control_CS>(), nullptr);
    EXPECT_EQ(tank.GetComponentInChildren<Drive_Wheel_Parent_CS>(), nullptr);
    auto wheels = tank.GetComponentsInChildren<Drive_Wheel_CS>();
    ASSERT_FALSE(wheels.empty());
    for (Drive_Wheel_CS* w : wheels) {
        EXPECT_FALSE(w->enabled()) << w->name();
        // An infinite angular drag is what locks a wheel. The wheel components stay on the wreck,
        // merely disabled, which lets the same pointers be used again after six more seconds.
        EXPECT_TRUE(std::isinf(w->This_Rigidbody->angularDrag)) << w->name();
    }
    frames(static_cast<int>(6.0f / kStep));
    platform::Transform& hullT = mainBody(tank).transform();
    EXPECT_LT(hullBody(tank).velocity().magnitude(), 0.3f) << "locked wheels stop the wreck";
    EXPECT_LT(Vector3::Angle(hullT.up(), Vector3::up()), 5.0f);
    EXPECT_GT(hullT.position().y, 0.3f) << "it rests on its wheels, not its belly";
    for (Drive_Wheel_CS* w : wheels) EXPECT_EQ(w->This_Rigidbody->angularVelocity(), Vector3::zero()) << w->name();
}

TEST_F(TankMessages, a_dead_left_track_spares_the_right_side_and_pulls_the_tank_to_the_left) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, -50.0f));
    settle();
    size_t rightBefore = 0;
    for (Drive_Wheel_CS* w : tank.GetComponentsInChildren<Drive_Wheel_CS>()) rightBefore += w->Is_Left ? 0 : 1;
    // The argument true selects the left side. The message starts at the main body and goes down
    // from there.
    tank.transform().Find("MainBody")->gameObject().BroadcastMessage(Tank_Messages::Track_Destroyed_Linkage, true);
    frames(1);
    size_t rightAfter = 0, leftAfter = 0;
    for (Drive_Wheel_CS* w : tank.GetComponentsInChildren<Drive_Wheel_CS>()) {
        (w->Is_Left ? leftAfter : rightAfter) += 1;
        if (!w->Is_Left) {
            EXPECT_TRUE(w->enabled());
            // A finite drag shows that the right wheels were not locked, as hull destruction would
            // have done.
            EXPECT_TRUE(std::isfinite(w->This_Rigidbody->angularDrag));
        }
    }
    EXPECT_EQ(rightAfter, rightBefore);
    EXPECT_EQ(leftAfter, 0u);
    float startYaw = yaw(tank);
    command(control(tank), -1.0f, 1.0f);
    // The dead side sinks onto its bare rims, which drag less than a locked track would.
    frames(static_cast<int>(6.0f / kStep));
    EXPECT_LT(DeltaAngle(startYaw, yaw(tank)), -20.0f) << "it swings towards the dead side";
}

TEST_F(TankMessages, pause_switches_the_running_gear_off_and_on) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, -50.0f));
    frames(2);
    auto groups = tank.GetComponentsInChildren<Drive_Wheel_Parent_CS>();
    ASSERT_FALSE(groups.empty());
    // No frame passes between the broadcast and the checks, so the handlers must switch the
    // components during the call itself.
    tank.BroadcastMessage(Tank_Messages::Pause, true);
    EXPECT_FALSE(control(tank).enabled());
    for (auto* g : groups) EXPECT_FALSE(g->enabled());
    for (auto* w : tank.GetComponentsInChildren<Drive_Wheel_CS>()) EXPECT_TRUE(w->enabled()) << "wheels do not answer";
    tank.BroadcastMessage(Tank_Messages::Pause, false);
    EXPECT_TRUE(control(tank).enabled());
    for (auto* g : groups) EXPECT_TRUE(g->enabled());

    // A pause that arrives right after destruction, and its later release, must not leave a wheel
    // group behind or bring one back.
    tank.BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    tank.BroadcastMessage(Tank_Messages::Pause, true);
    frames(1);
    tank.BroadcastMessage(Tank_Messages::Pause, false);
    frames(1);
    EXPECT_EQ(tank.GetComponentInChildren<Drive_Wheel_Parent_CS>(), nullptr);
}

TEST_F(TankMessages, soft_landing_lowers_a_dropped_tank_upright) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 1.0f, -50.0f));
    auto* settings = mainBody(tank).GetComponent<MainBody_Setting_CS>();
    // The flag is set before the first frame runs, so it applies from the start of the 1 m drop.
    settings->Soft_Landing_Flag = true;
    platform::Rigidbody& rb = hullBody(tank);
    float fastestFall = 0.0f;
    for (int i = 0; i < static_cast<int>(1.4f / kStep); ++i) {
        frames(1);
        // Comparing with the whole mask requires the rotation bits for all three axes; a single
        // frozen axis would not be enough.
        EXPECT_EQ(rb.constraints & platform::kFreezeRotation, uint32_t{platform::kFreezeRotation}) << i;
        fastestFall = std::max(fastestFall, -rb.velocity().y);
    }
    // Free fall over 1 m would reach about 4.4 m/s, so staying below 1 m/s shows that the descent
    // is being slowed.
    EXPECT_LT(fastestFall, 1.0f);
    frames(static_cast<int>(0.3f / kStep));
    // By 1.7 s pitch and roll must be free again so the hull can follow the ground. Rotation about
    // y is left unchecked.
    EXPECT_EQ(rb.constraints & (platform::kFreezeRotationX | platform::kFreezeRotationZ), 0u);
}

}  // namespace

namespace {

TEST_F(TankMessages, the_trace_reports_every_tank_with_identity_pose_and_drive_state) {
    platform::GameObject& tank = spawn(Vector3(5.0f, 0.0f, -50.0f));
    // Only this tank gets an ID component, so the report must include Tank_ID for it and omit the
    // key for the other one.
    tank.AddComponent<ID_Settings_CS>()->Tank_ID = 4;
    platform::GameObject& bare = spawn(Vector3(-5.0f, 0.0f, -50.0f), 0.0f, 0.0f, "templates/tanks/light");
    settle(1.0f);
    nlohmann::json frame = nlohmann::json::object();
    Report_Tanks(frame);
    ASSERT_TRUE(frame["tanks"].is_array());
    // The count of two relies on the fixture having removed the scene's own tank.
    ASSERT_EQ(frame["tanks"].size(), 2u);
    for (const nlohmann::json& e : frame["tanks"]) {
        // Entries are matched by name, so their order in the array doesn't matter, but the two
        // tanks must have different names.
        bool identified = e["name"] == tank.name();
        EXPECT_EQ(e.contains("Tank_ID"), identified);
        if (identified) {
            EXPECT_EQ(e["Tank_ID"], 4);
            EXPECT_EQ(e["Relationship"], 0);
        } else {
            EXPECT_EQ(e["name"], bare.name());
        }
        EXPECT_EQ(e["tag"], "Untagged");
        EXPECT_EQ(e["position"].size(), 3u);
        EXPECT_EQ(e["euler"].size(), 3u);
        EXPECT_EQ(e["velocity"].size(), 3u);
        EXPECT_TRUE(e["Current_Velocity"].is_number());
        EXPECT_EQ(e["Parking_Brake"], true) << "standing tanks park";
    }
}

}  // namespace
