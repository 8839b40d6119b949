/*
 * Checks how the drive controller turns a pair of side rates and a brake rate into torque, speed
 * rates and brake drag, and what it does to the hull's rigid body by itself: parking, damping yaw,
 * pressing down and correcting slides. Tests write the command straight into the controller's
 * input fields, run frames and read its public results or the body's velocity. A default frame is
 * exactly one physics step of 0.02 s, so frame counts double as step counts. The later tests work
 * through messages and direct calls instead, covering selection, gear display, pause and
 * destruction.
 */
#include <cmath>

#include "chassis_fixture.h"
#include "kit/chassis/Drive_Control_Input_00_Base_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/physics/collider.h"

using namespace Varnak::Ostrak;
using chassis_test::ChassisTest;
using platform::Vector3;

namespace {

// One command and what it must give. The sides are mirrored: ahead is a negative left and a
// positive right rate, so equal signs mean a pivot.
struct CommandCase {
    const char* what;
    float left, right, brake;
    float leftTorque, rightTorque, speedRate, leftDrag, rightDrag;
};

class DriveControl : public ChassisTest {};

// Torque takes just its sign from the rate, while the size goes into Speed_Rate: -0.01 still gives
// -2000. The brake rate scales a drag of 150, positive on the right and negative on the left, so
// 0.5 gives 75 on the right.
TEST_F(DriveControl, commands_give_per_side_torque_speed_rate_and_brake_drag) {
    const CommandCase cases[] = {
        {"full ahead", -1.0f, 1.0f, 0.0f, -2000.0f, 2000.0f, 1.0f, 0.0f, 0.0f},
        {"creeping still gives full torque", -0.01f, 0.01f, 0.0f, -2000.0f, 2000.0f, 0.01f, 0.0f, 0.0f},
        {"pivot: left forward, right backward", -0.3f, -0.3f, 0.0f, -2000.0f, -2000.0f, 0.3f, 0.0f, 0.0f},
        {"full reverse", 1.0f, -1.0f, 0.0f, 2000.0f, -2000.0f, 1.0f, 0.0f, 0.0f},
        {"half brake turn brakes the right side", -1.0f, 1.0f, 0.5f, -2000.0f, 2000.0f, 1.0f, 0.0f, 75.0f},
        {"full negative brake brakes the left side", -1.0f, 1.0f, -1.0f, -2000.0f, 2000.0f, 1.0f, 150.0f, 0.0f},
        {"standstill gives no torque", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    // One controller goes through all the rows, so a value left over from the row before would
    // show, such as the left drag of 150 at the standstill.
    auto& d = drive(hull());
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        command(d, c.left, c.right, c.brake);
        frames(1);
        EXPECT_FLOAT_EQ(d.Left_Torque, c.leftTorque);
        EXPECT_FLOAT_EQ(d.Right_Torque, c.rightTorque);
        EXPECT_FLOAT_EQ(d.Speed_Rate, c.speedRate);
        EXPECT_FLOAT_EQ(d.L_Brake_Drag, c.leftDrag);
        EXPECT_FLOAT_EQ(d.R_Brake_Drag, c.rightDrag);
    }
}

TEST_F(DriveControl, ramped_rates_take_acceleration_time_up_and_deceleration_time_down) {
    auto& d = drive(hull());
    d.Acceleration_Flag = true;
    // The controller runs a frame with no command first, so the ramp is counted from rest.
    frames(1);
    command(d, -1.0f, 1.0f);
    frames(100);  // 2 s of 4
    // 100 frames at 0.25 per second give 0.5. The tolerance is about two frames' worth, 0.005
    // each.
    EXPECT_NEAR(d.Speed_Rate, 0.5f, 0.011f);
    // 199 frames come to 0.995, still short of full; the next two pass 1 and must be held there.
    frames(99);
    EXPECT_LT(d.Speed_Rate, 1.0f);
    frames(2);
    EXPECT_FLOAT_EQ(d.Speed_Rate, 1.0f);
    // Both rates count forward as positive although the inputs have opposite signs, so going
    // straight the two sides must agree.
    EXPECT_FLOAT_EQ(d.Left_Speed_Rate(), d.Right_Speed_Rate());

    command(d, 0.0f, 0.0f);
    // Slowing down runs at 10 per second, 0.2 a frame, so five frames take it from 1 to 0.
    frames(5);  // 0.1 s
    EXPECT_NEAR(d.Speed_Rate, 0.0f, 1e-5f);

    // From rest, reverse counts as a change of sign: the first frame moves at the deceleration
    // rate; once the rate is negative the rest is an acceleration like any other.
    command(d, 1.0f, -1.0f);
    frames(1);
    EXPECT_NEAR(d.Left_Speed_Rate(), -0.2f, 1e-5f);
    EXPECT_NEAR(d.Right_Speed_Rate(), -0.2f, 1e-5f);
    // After the first frame's -0.2, the remaining 0.8 takes 160 frames at 0.005.
    frames(160);  // 3.2 s at a quarter per second
    EXPECT_NEAR(d.Left_Speed_Rate(), -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.Left_Speed_Rate(), d.Right_Speed_Rate());
}

// The rate is chosen once per frame from where it starts, so a single frame of 0.1 s covers the
// whole way at 10 per second. In 0.02 s frames the same command needs over three seconds.
TEST_F(DriveControl, one_long_frame_from_rest_reaches_full_reverse_at_the_deceleration_rate) {
    auto& d = drive(hull());
    d.Acceleration_Flag = true;
    frames(1);
    command(d, 1.0f, -1.0f);
    frames(1, 0.1f);  // one frame of Deceleration_Time
    EXPECT_NEAR(d.Left_Speed_Rate(), -1.0f, 1e-5f);
    EXPECT_NEAR(d.Speed_Rate, 1.0f, 1e-5f);
}

// A ramp of zero seconds means an infinite rate, and infinity times a frame length of zero is not
// a number. The rate has to land on the command without that product reaching the torque.
TEST_F(DriveControl, zero_ramp_times_jump_to_the_command_and_stay_finite_in_a_paused_frame) {
    auto& d = drive(hull());
    d.Acceleration_Flag = true;
    d.Acceleration_Time = 0.0f;
    d.Deceleration_Time = 0.0f;
    frames(1);
    command(d, -1.0f, 1.0f);
    platform::Time::setTimeScale(0.0f);
    frames(1);
    // The time scale is global, so it is put back before the checks and does not leak into later
    // tests.
    platform::Time::setTimeScale(1.0f);
    EXPECT_TRUE(std::isfinite(d.Left_Torque) && std::isfinite(d.Right_Torque) && std::isfinite(d.Speed_Rate));
    EXPECT_FLOAT_EQ(d.Speed_Rate, 1.0f);
}

// No command is given, and a drift of 0.3 still counts as standing. The brake has to wait out 24
// steps and close on the next, 0.5 s after the start.
TEST_F(DriveControl, parking_brake_engages_on_the_25th_step_and_releases_on_the_next_command) {
    platform::GameObject& go = hull();
    auto& d = drive(go);
    auto* rb = go.GetComponent<platform::Rigidbody>();
    rb->setVelocity(Vector3(0.3f, 0.0f, 0.0f));
    for (int step = 1; step <= 24; ++step) {
        frames(1);
        ASSERT_FALSE(d.Parking_Brake) << "engaged early, on step " << step;
    }
    frames(1);
    EXPECT_TRUE(d.Parking_Brake);
    // The mask compares just the parking bits; after the release below, no constraint at all may
    // remain.
    EXPECT_EQ(rb->constraints & Drive_Control_CS::Parking_Constraints, Drive_Control_CS::Parking_Constraints);

    command(d, -1.0f, 1.0f);
    frames(1);
    EXPECT_FALSE(d.Parking_Brake);
    EXPECT_EQ(rb->constraints, platform::kFreezeNone);
}

TEST_F(DriveControl, parking_brake_lets_go_when_the_standing_hull_is_pushed) {
    platform::GameObject& go = hull();
    auto& d = drive(go);
    // Five steps more than the brake needs to engage.
    frames(30);
    ASSERT_TRUE(d.Parking_Brake);
    go.GetComponent<platform::Rigidbody>()->setAngularVelocity(Vector3(0.0f, 0.0f, 2.0f));
    frames(1);
    EXPECT_FALSE(d.Parking_Brake);
}

// Straight means mirrored rates and no brake. Then one step takes a tenth off the yaw, 1.0 to 0.9;
// in a turn the yaw is wanted and must be left as it is.
TEST_F(DriveControl, anti_spin_damps_yaw_on_straight_commands_only) {
    struct Case { const char* what; float left, right, brake, expectedYaw; };
    const Case cases[] = {
        {"straight ahead", -1.0f, 1.0f, 0.0f, 0.9f},
        {"pivot turn", -0.3f, -0.3f, 0.0f, 1.0f},
        {"brake turn", -1.0f, 1.0f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::GameObject& go = hull();
        auto& d = drive(go);
        command(d, c.left, c.right, c.brake);
        // The command is taken up before the spin is set, so the next frame measures one step of
        // damping and nothing else.
        frames(1);
        auto* rb = go.GetComponent<platform::Rigidbody>();
        rb->setAngularVelocity(Vector3(0.0f, 1.0f, 0.0f));
        frames(1);
        EXPECT_NEAR(rb->angularVelocity().y, c.expectedYaw, 1e-3f);
        platform::DestroyImmediate(&go);
    }
}

// The limiter acts only against climbing, which is nose up going ahead and nose down in reverse.
// At 22.5 degrees half of the 2000 is left, at 60 nothing; downhill the torque stays full.
TEST_F(DriveControl, torque_limiter_follows_the_hull_pitch) {
    struct Case { const char* what; float pitch; float left, right; float torque; };
    // Negative euler X lifts the nose.
    const Case cases[] = {
        {"forward, nose up 22.5", -22.5f, -1.0f, 1.0f, 1000.0f},
        {"forward, nose down 22.5", 22.5f, -1.0f, 1.0f, 2000.0f},
        {"reverse, nose down 22.5", 22.5f, 1.0f, -1.0f, 1000.0f},
        {"reverse, nose up 22.5", -22.5f, 1.0f, -1.0f, 2000.0f},
        {"forward, nose up beyond the limit", -60.0f, -1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::GameObject& go = hull();
        // Without gravity or drag the hull keeps this pitch while the frames run.
        go.transform().setRotation(platform::Quaternion::Euler(c.pitch, 0.0f, 0.0f));
        auto& d = drive(go);
        d.Torque_Limitter = true;
        command(d, c.left, c.right);
        frames(2);
        EXPECT_NEAR(d.Torque, c.torque, 1.0f);
        platform::DestroyImmediate(&go);
    }
}

// The expected change is force over mass times step: 25000 / 1000 x 0.02 = 0.5 downwards at top
// speed. The curve is left unset, which brings the warning but still gives the full force.
TEST_F(DriveControl, downforce_is_nothing_at_rest_and_full_at_max_speed) {
    struct Case { const char* what; float speed; float expectedForce; };
    const Case cases[] = {{"standing", 0.0f, 0.0f}, {"at Max_Speed", 8.0f, 25000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row expects the warning, so the first row's must not stand in for the second's.
        log.Clear();
        platform::GameObject& go = hull(1000.0f);
        auto& d = drive(go);
        d.Use_Downforce = true;
        auto* rb = go.GetComponent<platform::Rigidbody>();
        rb->setVelocity(Vector3(0.0f, 0.0f, c.speed));
        command(d, -1.0f, 1.0f);  // keeps the parking brake out of it
        frames(1);                // samples Current_Velocity
        float before = rb->velocity().y;
        frames(1);
        float dv = rb->velocity().y - before;
        EXPECT_NEAR(dv, -c.expectedForce / 1000.0f * chassis_test::kStep, 0.01f);
        EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "'Downforce Curve' is not set correctly in 'Drive_Control_CS'."));
        platform::DestroyImmediate(&go);
    }
}

// At rest the speed ratio would be 0/0, and a force made from it would spoil the hull's velocity.
TEST_F(DriveControl, downforce_with_no_top_speed_is_switched_off_instead_of_dividing_by_zero) {
    platform::GameObject& go = hull();
    auto& d = drive(go);
    d.Use_Downforce = true;
    d.Max_Speed = 0.0f;
    auto* rb = go.GetComponent<platform::Rigidbody>();
    frames(3);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Max_Speed' must be positive"));
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

TEST_F(DriveControl, anti_slip_turns_sideways_sliding_towards_the_heading) {
    platform::GameObject& ground = object("Ground");
    // The top of the box lies at -0.5, half a unit below the hull's origin.
    ground.AddComponent<platform::BoxCollider>()->size = Vector3(50.0f, 1.0f, 50.0f);
    ground.transform().setPosition(Vector3(0.0f, -1.0f, 0.0f));
    struct Case { const char* what; float rate; float expectedChange; };
    const Case cases[] = {{"a slow straight command leaves it", 0.1f, 0.0f},
                          {"full ahead corrects at 32 m/s per second", 1.0f, 32.0f * chassis_test::kStep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::GameObject& go = hull();
        auto& d = drive(go);
        d.Use_AntiSlip = true;
        auto* rb = go.GetComponent<platform::Rigidbody>();
        command(d, -c.rate, c.rate);
        rb->setVelocity(Vector3(5.0f, 0.0f, 0.0f));
        frames(1);
        // Set again because the first frame may already have changed it; the check measures the
        // correction of a single step, 32 x 0.02 = 0.64.
        rb->setVelocity(Vector3(5.0f, 0.0f, 0.0f));
        frames(1);
        Vector3 v = rb->velocity();
        EXPECT_NEAR((v - Vector3(5.0f, 0.0f, 0.0f)).magnitude(), c.expectedChange, 0.02f);
        // The sideways speed has to turn towards the nose, not the tail.
        EXPECT_GE(v.z, 0.0f);
        platform::DestroyImmediate(&go);
    }
}

/// Stands in for the HUD's speed indicator.
class Indicator_Probe : public platform::Component, public Speed_Indicator_Interface {
public:
    // Counts the introductions apart from plain step changes, so a test can tell a new selection
    // from a gear shift.
    void Get_Drive_Script(Drive_Control_CS&, bool manual, int step) override {
        ++introductions;
        isManual = manual;
        lastStep = step;
    }
    void Get_Current_Step(int step) override { lastStep = step; }
    int introductions = 0;
    bool isManual = false;
    // -1 means never told, which keeps it apart from gear step 0.
    int lastStep = -1;
};

// Both messages arrive before the first frame, so selection can't rely on anything the controller
// sets up when it starts.
TEST_F(DriveControl, selection_before_start_introduces_gear_step_zero_and_shifts_pass_through) {
    auto* probe = object("Indicator").AddComponent<Indicator_Probe>();
    platform::GameObject& go = hull();
    auto& d = drive(go);
    go.SendMessage(Tank_Messages::Get_Input_Type, 7);  // a number without an adapter
    go.SendMessage(Tank_Messages::Selected, true);
    EXPECT_EQ(probe->introductions, 1);
    EXPECT_FALSE(probe->isManual);
    EXPECT_EQ(probe->lastStep, 0);
    d.Shift_Gear(3);
    EXPECT_EQ(probe->lastStep, 3);
    frames(30);
    EXPECT_EQ(d.Input_Script(), nullptr);
    EXPECT_TRUE(d.Parking_Brake) << "a tank without an adapter stands and parks";
}

// A missing indicator is no error. The shift to 3 comes after the probe exists but before a new
// selection, so it must not reach it.
TEST_F(DriveControl, without_an_indicator_shifting_reaches_nothing_until_the_next_selection_finds_one) {
    auto& d = drive(hull());
    d.Selected(true);
    d.Shift_Gear(2);
    frames(1);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    // The indicator is looked up on selection, not searched for on every shift.
    auto* probe = object("Indicator").AddComponent<Indicator_Probe>();
    d.Shift_Gear(3);
    EXPECT_EQ(probe->introductions, 0);
    EXPECT_EQ(probe->lastStep, -1);
    d.Selected(true);
    EXPECT_EQ(probe->introductions, 1);
    d.Shift_Gear(4);
    EXPECT_EQ(probe->lastStep, 4);
}

TEST_F(DriveControl, pause_toggles_and_hull_destruction_removes_controller_and_adapter) {
    platform::GameObject& go = hull();
    auto& d = drive(go);
    frames(1);
    go.BroadcastMessage(Tank_Messages::Pause, true);
    EXPECT_FALSE(d.enabled());
    go.BroadcastMessage(Tank_Messages::Pause, false);
    EXPECT_TRUE(d.enabled());

    // The reference turns false once the component is destroyed, which a plain pointer could not
    // show.
    platform::Ref<platform::Component> adapterRef(d.Input_Script());
    ASSERT_TRUE(adapterRef) << "input type 0 brings the stepwise keyboard adapter";
    go.BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    // Removal is checked after a frame has passed, not straight after the message.
    frames(1);
    EXPECT_EQ(go.GetComponent<Drive_Control_CS>(), nullptr);
    EXPECT_FALSE(adapterRef) << "the controller takes the adapter it made with it";
}

}  // namespace
