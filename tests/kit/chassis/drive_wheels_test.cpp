/*
 * Checks the parts that hang on the drive controller. A command passes from the controller to a
 * wheel group, which works out torque, drag and a speed cap per side, and from there to the rigid
 * bodies of its wheels; a steering hub turns its input into a hinge target in the same frames. The
 * stabilising parts correct their own transforms each frame. Tests set the fields a scene would
 * normally supply, write a command, run frames and read the results, and broadcast messages from
 * the hull or root to check what is disabled, locked or removed.
 */
#include <cmath>

#include "chassis_fixture.h"
#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Drive_Wheel_Parent_CS.h"
#include "kit/chassis/Fix_Shaking_Rotation_CS.h"
#include "kit/chassis/Stabilizer_CS.h"
#include "kit/chassis/Steer_Wheel_CS.h"
#include "kit/chassis/Steer_Wheel_Input_00_Base_CS.h"
#include "kit/chassis/Suspension_Arm_Control_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"

using namespace Varnak::Ostrak;
using chassis_test::ChassisTest;
using platform::Quaternion;
using platform::Vector3;

namespace {

/// A floating hull with a drive controller, one wheel group and one free wheel per side.
class DriveWheels : public ChassisTest {
protected:
    // The wheels are children of the group and the group is a child of the hull, so a message
    // broadcast from the hull reaches them all.
    DriveWheels() {
        hullObject = &hull();
        control = &drive(*hullObject);
        group = object("Wheels", hullObject).AddComponent<Drive_Wheel_Parent_CS>();
        left = &wheel(true);
        right = &wheel(false);
    }
    // The body, the side and the group are assigned before the first frame, since a wheel lacking
    // its body or group is reported as an error. Without gravity or ground the wheels spin freely,
    // and just torque, drag and the cap decide their speed.
    Drive_Wheel_CS& wheel(bool isLeft) {
        platform::GameObject& go = object(isLeft ? "Wheel_L" : "Wheel_R", &group->gameObject());
        // Own Y is the axle: the hull's -X on the left, +X on the right.
        go.transform().setRotation(Quaternion::Euler(0.0f, 0.0f, isLeft ? 90.0f : 270.0f));
        auto* rb = go.AddComponent<platform::Rigidbody>();
        rb->mass = 30.0f;
        rb->useGravity = false;
        go.AddComponent<platform::SphereCollider>()->radius = 0.3f;
        auto* w = go.AddComponent<Drive_Wheel_CS>();
        w->This_Rigidbody = rb;
        w->Is_Left = isLeft;
        w->Parent_Script = group;
        return *w;
    }
    platform::Rigidbody& body(Drive_Wheel_CS& w) { return *w.This_Rigidbody; }

    platform::GameObject* hullObject = nullptr;
    Drive_Control_CS* control = nullptr;
    Drive_Wheel_Parent_CS* group = nullptr;
    Drive_Wheel_CS* left = nullptr;
    Drive_Wheel_CS* right = nullptr;
};

// The torques have opposite signs because the axles point opposite ways: -2000 about the left
// wheel's own Y, which is -X, and +2000 about the right one's, which is +X, both turn the wheel
// about +X.
TEST_F(DriveWheels, full_ahead_caps_both_sides_at_top_speed_and_drives_them_forward) {
    command(*control, -1.0f, 1.0f);
    frames(1);
    constexpr float pi = platform::Mathf::PI;
    // Revolutions per second at a speed of 8, turned into degrees and then radians. It comes down
    // to 8 / 0.3 = 26.67 radians per second.
    const float cap = 8.0f / (0.3f * 2.0f * pi) * 360.0f * (pi / 180.0f);
    EXPECT_NEAR(cap, 26.67f, 0.01f);
    EXPECT_FLOAT_EQ(group->Max_Angular_Velocity, cap);
    EXPECT_FLOAT_EQ(group->Left_Torque, -2000.0f);
    EXPECT_FLOAT_EQ(group->Right_Torque, 2000.0f);
    EXPECT_FLOAT_EQ(group->Left_Angular_Drag, 0.0f);
    // Two seconds, enough to spin up to within five percent of the cap.
    frames(100);
    for (Drive_Wheel_CS* w : {left, right}) {
        Vector3 omega = body(*w).angularVelocity();
        // Rolling forward (+z) on the ground is a turn about +x.
        EXPECT_GT(omega.x, 0.0f) << w->name();
        EXPECT_NEAR(omega.magnitude(), cap, 0.05f * cap) << w->name();
        EXPECT_FLOAT_EQ(body(*w).maxAngularVelocity, cap);
    }
}

// Drive_Flag cuts the torque and Use_BrakeTurn the drag, each without touching the other. The cap
// must survive both, since an undriven wheel still has to turn as fast as the tank rolls.
TEST_F(DriveWheels, group_switches_shape_what_its_wheels_get) {
    struct Case { const char* what; bool driveFlag, brakeTurn; float brake;
                  float leftTorque, rightTorque, leftDrag, rightDrag; };
    const Case cases[] = {
        {"driven and braking", true, true, 1.0f, -2000.0f, 2000.0f, 0.0f, 150.0f},
        {"not driven: no torque", false, true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"brake turns ignored", true, false, 1.0f, -2000.0f, 2000.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->Drive_Flag = c.driveFlag;
        group->Use_BrakeTurn = c.brakeTurn;
        command(*control, -1.0f, 1.0f, c.brake);
        frames(1);
        EXPECT_FLOAT_EQ(group->Left_Torque, c.leftTorque);
        EXPECT_FLOAT_EQ(group->Right_Torque, c.rightTorque);
        EXPECT_FLOAT_EQ(group->Left_Angular_Drag, c.leftDrag);
        EXPECT_FLOAT_EQ(group->Right_Angular_Drag, c.rightDrag);
        EXPECT_GT(group->Max_Angular_Velocity, 26.0f) << "the cap still follows Speed_Rate";
    }
}

// At a standstill the cap falls to zero and the wheel's body takes it over as its highest angular
// velocity, so the spin of 5 is stopped although the group gives no torque.
TEST_F(DriveWheels, an_undriven_group_holds_its_wheels_at_a_standstill_command) {
    group->Drive_Flag = false;
    body(*left).setAngularVelocity(Vector3(5.0f, 0.0f, 0.0f));
    command(*control, 0.0f, 0.0f);
    frames(2);
    EXPECT_FLOAT_EQ(group->Max_Angular_Velocity, 0.0f);
    EXPECT_NEAR(body(*left).angularVelocity().magnitude(), 0.0f, 1e-4f);
}

// The message carries the side, with false for the right. That wheel loses its component, so the
// lock has to live on in the body, as an infinite angular drag, while the command to drive ahead
// still stands.
TEST_F(DriveWheels, destroyed_right_track_locks_right_wheels_for_good_and_spares_the_left) {
    // The right wheel shows a mesh 0.25 m wide; the bare rim then touches the ground.
    auto mesh = std::make_shared<platform::Mesh>(
        "rim", std::vector<Vector3>{{-0.25f, -0.1f, -0.25f}, {0.25f, 0.1f, 0.25f}, {0.0f, 0.0f, 0.25f}},
        std::vector<Vector3>{}, std::vector<platform::Vector2>{}, std::vector<uint32_t>{0, 1, 2});
    platform::GameObject& rightWheel = right->gameObject();  // the wheel's component goes; its object stays
    rightWheel.AddComponent<platform::MeshFilter>()->sharedMesh = mesh;
    command(*control, -1.0f, 1.0f);
    // Gets the wheels turning first, so the lock has a spin to stop.
    frames(10);
    hullObject->BroadcastMessage(Tank_Messages::Track_Destroyed_Linkage, false);
    frames(100);
    // Fetched through the object, because the wheel component is gone by now and must not be used
    // any more.
    platform::Rigidbody& r = *rightWheel.GetComponent<platform::Rigidbody>();
    EXPECT_TRUE(std::isinf(r.angularDrag));
    EXPECT_EQ(r.angularVelocity(), Vector3::zero());
    EXPECT_FLOAT_EQ(rightWheel.GetComponent<platform::SphereCollider>()->radius, 0.25f);
    EXPECT_EQ(rightWheel.GetComponent<Drive_Wheel_CS>(), nullptr);
    ASSERT_NE(hullObject->GetComponentInChildren<Drive_Wheel_CS>(), nullptr);
    EXPECT_GT(body(*left).angularVelocity().x, 20.0f) << "the left side drives on";
}

// Unlike a lost track, this leaves the wheel components in place but disabled, which is why they
// can still be read here. The group is removed, so the locked bodies get no further values from
// it.
TEST_F(DriveWheels, hull_destruction_locks_every_wheel_and_removes_the_group) {
    command(*control, -1.0f, 1.0f);
    frames(20);
    hullObject->BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(50);
    for (Drive_Wheel_CS* w : {left, right}) {
        platform::Rigidbody& rb = body(*w);
        EXPECT_TRUE(std::isinf(rb.angularDrag));
        EXPECT_EQ(rb.angularVelocity(), Vector3::zero());
        EXPECT_FALSE(w->enabled());
    }
    EXPECT_EQ(hullObject->GetComponentInChildren<Drive_Wheel_Parent_CS>(), nullptr);
}

// Without its controller the group has to ignore the message, so the last broadcast leaves it
// enabled.
TEST_F(DriveWheels, pause_toggles_the_group_only_while_its_controller_lives) {
    frames(1);
    hullObject->BroadcastMessage(Tank_Messages::Pause, true);
    EXPECT_FALSE(group->enabled());
    hullObject->BroadcastMessage(Tank_Messages::Pause, false);
    EXPECT_TRUE(group->enabled());
    // Destroyed at once and not at the end of a frame, because the next line already depends on it
    // being gone.
    platform::DestroyImmediate(control);
    hullObject->BroadcastMessage(Tank_Messages::Pause, true);
    EXPECT_TRUE(group->enabled());
}

// A radius of zero would put a zero under the division that gives the cap, and a wheel without its
// group has nowhere to read values from. Both must be reported, the cap must be zero, and the
// physics must have had no non-finite value to repair.
TEST_F(DriveWheels, bad_authoring_is_reported_and_never_reaches_the_physics) {
    group->Radius = 0.0f;
    right->Parent_Script = nullptr;
    command(*control, 0.0f, 0.0f);
    frames(20);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'Radius' must be positive"));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "lacks 'This_Rigidbody' or 'Parent_Script'"));
    EXPECT_EQ(group->Max_Angular_Velocity, 0.0f);
    EXPECT_EQ(platform::Physics::nonFiniteRepairs(), 0);
}

class Steering : public ChassisTest {
protected:
    // The hub is a body of its own, hinged to the hull about the vertical axis. The hinge spring
    // pulls it towards a target angle, and steering works by moving that target.
    Steering() {
        hullObject = &hull();
        control = &drive(*hullObject);
        platform::GameObject& mount = object("Hub", hullObject);
        auto* rb = mount.AddComponent<platform::Rigidbody>();
        rb->useGravity = false;
        hinge = mount.AddComponent<platform::HingeJoint>();
        hinge->connectedBody = hullObject->GetComponent<platform::Rigidbody>();
        hinge->axis = Vector3(0.0f, 1.0f, 0.0f);
        hinge->useSpring = true;
        hinge->spring = platform::JointSpring{2000.0f, 10.0f, 0.0f};
        steer = mount.AddComponent<Steer_Wheel_CS>();
        steer->Input_Type = 7;  // no adapter: the test writes the command
        steer->Selected(true);
    }
    platform::GameObject* hullObject = nullptr;
    Drive_Control_CS* control = nullptr;
    platform::HingeJoint* hinge = nullptr;
    Steer_Wheel_CS* steer = nullptr;
};

// Current_Angle grows the same way in both rows; Reverse changes just the sign of the target
// handed to the hinge.
TEST_F(Steering, full_lock_takes_max_angle_over_rotation_speed_and_reverse_mirrors_it) {
    struct Case { const char* what; float reverse; };
    for (const Case& c : {Case{"normal", 1.0f}, Case{"reversed", -1.0f}}) {
        SCOPED_TRACE(c.what);
        steer->Reverse = c.reverse;
        command(*control, 0.0f, 0.0f);
        frames(1);
        // The tank has to be under a drive command, because a standing one does not change its
        // steering angle.
        command(*control, -1.0f, 1.0f);
        steer->Horizontal_Input = 0.0f;
        // Brings the angle back to zero before the second row. The limit of 200 frames ends the
        // loop even if the angle never gets there.
        for (int i = 0; i < 200 && steer->Current_Angle() != 0.0f; ++i) frames(1);
        steer->Horizontal_Input = 1.0f;
        // 35 degrees at 45 degrees per second: 0.78 s, 39 frames of 0.02 s.
        frames(38);
        EXPECT_LT(steer->Current_Angle(), 35.0f);
        frames(1);
        EXPECT_NEAR(steer->Current_Angle(), 35.0f, 1e-3f);
        EXPECT_NEAR(hinge->spring.targetPosition, 35.0f * c.reverse, 1e-3f);
        // Moving the target must not alter the strength of the spring.
        EXPECT_FLOAT_EQ(hinge->spring.spring, 2000.0f);
    }
}

// Ten frames bring the angle to about 9 degrees. With the command at zero, opposite full lock must
// then change nothing.
TEST_F(Steering, a_standing_tank_keeps_its_steering_angle) {
    command(*control, -1.0f, 1.0f);
    steer->Horizontal_Input = 1.0f;
    frames(10);
    float held = steer->Current_Angle();
    ASSERT_GT(held, 0.0f);
    command(*control, 0.0f, 0.0f);
    steer->Horizontal_Input = -1.0f;
    frames(10);
    EXPECT_FLOAT_EQ(steer->Current_Angle(), held);
}

class Stabilisers : public ChassisTest {};

// Each frame the piece gets back its starting height and its starting X and Z angles, while yaw
// and the other two coordinates stay free. So 0.5 returns to 0.2 and the tilts of 12 and 5 go to
// zero, but the yaw of 30 remains.
TEST_F(Stabilisers, a_track_piece_keeps_its_yaw_and_loses_its_tilt) {
    platform::GameObject& piece = object("TrackPiece", &object("Track"));
    piece.transform().setLocalPosition(Vector3(1.0f, 0.2f, 3.0f));
    auto* s = piece.AddComponent<Stabilizer_CS>();
    s->This_Transform = &piece.transform();
    s->Initial_Pos_Y = 0.2f;
    s->Initial_Angles = Vector3(0.0f, 0.0f, 0.0f);
    frames(1);
    piece.transform().setLocalPosition(Vector3(1.1f, 0.5f, 3.2f));
    piece.transform().setLocalEulerAngles(Vector3(12.0f, 30.0f, 5.0f));
    frames(1);
    Vector3 e = piece.transform().localEulerAngles();
    // An angle a hair below zero may read as nearly 360, so the distance from zero is compared and
    // not the number itself.
    EXPECT_NEAR(platform::Mathf::DeltaAngle(0.0f, e.x), 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    EXPECT_NEAR(platform::Mathf::DeltaAngle(0.0f, e.z), 0.0f, 1e-3f);
    Vector3 p = piece.transform().localPosition();
    EXPECT_NEAR(p.x, 1.1f, 1e-5f);
    EXPECT_NEAR(p.y, 0.2f, 1e-5f);
    EXPECT_NEAR(p.z, 3.2f, 1e-5f);
}

// True names the left track. The right-hand parts leave Is_Left at its default, so both kinds of
// part are checked on both sides.
TEST_F(Stabilisers, side_bound_parts_leave_with_their_own_track_only) {
    platform::GameObject& root = object("Tank");
    auto* leftS = object("L", &root).AddComponent<Stabilizer_CS>();
    leftS->Is_Left = true;
    auto* rightS = object("R", &root).AddComponent<Stabilizer_CS>();
    auto* leftFix = object("LF", &root).AddComponent<Fix_Shaking_Rotation_CS>();
    leftFix->Is_Left = true;
    auto* rightFix = object("RF", &root).AddComponent<Fix_Shaking_Rotation_CS>();
    platform::Ref<platform::Component> refs[] = {leftS, rightS, leftFix, rightFix};
    root.BroadcastMessage(Tank_Messages::Track_Destroyed_Linkage, true);
    frames(1);
    EXPECT_FALSE(refs[0]);
    EXPECT_TRUE(refs[1]);
    EXPECT_FALSE(refs[2]);
    EXPECT_TRUE(refs[3]);
}

// While the brake is on, a part's rotation is put back to the one it was parked with; afterwards
// the same tilt of 10 degrees has to stay.
TEST_F(Stabilisers, parked_parts_hold_their_rotation_until_the_brake_lets_go) {
    platform::GameObject& go = hull();
    auto& d = drive(go);
    platform::GameObject& part = object("Sprocket", &go);
    auto* fix = part.AddComponent<Fix_Shaking_Rotation_CS>();
    fix->This_Transform = &part.transform();
    frames(30);
    ASSERT_TRUE(d.Parking_Brake);
    Quaternion held = part.transform().localRotation();
    part.transform().setLocalEulerAngles(Vector3(10.0f, 0.0f, 0.0f));
    frames(1);
    EXPECT_EQ(part.transform().localRotation(), held);
    command(d, -1.0f, 1.0f);
    // The brake lets go on the first of these; the second gives the part time to see it.
    frames(2);
    part.transform().setLocalEulerAngles(Vector3(10.0f, 0.0f, 0.0f));
    frames(1);
    EXPECT_NEAR(part.transform().localEulerAngles().x, 10.0f, 1e-3f);
}

// The angle comes from the wheel's offset to the arm: (1, 1) gives 45 degrees. With the wheel
// exactly on the arm there is no direction, so the last angle is kept.
TEST_F(Stabilisers, a_visual_arm_points_at_its_wheel_and_goes_without_one) {
    platform::GameObject& group = object("Group");
    platform::GameObject& arm = object("Arm", &group);
    platform::GameObject& wheelObj = object("Wheel", &group);
    wheelObj.transform().setLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
    auto* c = arm.AddComponent<Suspension_Arm_Control_CS>();
    c->Target_Transform = &wheelObj.transform();
    frames(1);
    wheelObj.transform().setLocalPosition(Vector3(1.0f, 1.0f, 0.0f));
    frames(1);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 45.0f, 1e-3f);
    wheelObj.transform().setLocalPosition(Vector3(0.0f, 0.0f, 0.0f));  // 0/0: keeps the angle
    frames(1);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 45.0f, 1e-3f);

    // An arm with no target has nothing to follow and removes itself.
    platform::Ref<platform::Component> lonely(object("Lonely").AddComponent<Suspension_Arm_Control_CS>());
    frames(1);
    EXPECT_FALSE(lonely);
}

}  // namespace

namespace {

// The hub now has two controllers, the fixture's without an adapter and this one with. The lookup
// comes back empty only if both are gone.
TEST_F(Steering, hull_destruction_removes_the_steering_controller_and_its_adapter) {
    platform::GameObject& mount = steer->gameObject();
    auto* keyed = mount.AddComponent<Steer_Wheel_CS>();
    keyed->Get_Input_Type(0);
    frames(1);
    platform::Ref<platform::Component> adapterRef(keyed->Input_Script());
    ASSERT_TRUE(adapterRef) << "input type 0 brings the mouse steering adapter";
    hullObject->BroadcastMessage(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(1);
    EXPECT_EQ(mount.GetComponent<Steer_Wheel_CS>(), nullptr);
    EXPECT_FALSE(adapterRef) << "the controller takes the adapter it made with it";
}

// The missing hinge costs just the output: the error is logged, and the angle goes on being worked
// out from the input.
TEST_F(Steering, a_mount_without_a_hinge_is_reported_and_steers_nothing) {
    platform::GameObject& bare = object("BareHub", hullObject);
    auto* s = bare.AddComponent<Steer_Wheel_CS>();
    s->Get_Input_Type(7);  // no adapter: the test writes the command
    s->Selected(true);
    s->Horizontal_Input = 1.0f;
    command(*control, -1.0f, 1.0f);
    frames(5);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "needs a HingeJoint"));
    EXPECT_GT(s->Current_Angle(), 0.0f) << "the angle still follows the command";
}

}  // namespace
