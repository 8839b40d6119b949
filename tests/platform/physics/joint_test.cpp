// Hinges and configurable joints: driven wheels, springs, limits, breaking.
#include <cmath>
#include <iterator>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace physics_test {
namespace {

using platform::ConfigurableJoint;
using platform::ConfigurableJointMotion;
using platform::HingeJoint;
using platform::Physics;

using Joints = PhysicsTest;

TEST_F(Joints, hinged_wheels_under_full_torque_roll_the_hull_at_cap_times_radius) {
    Physics::IgnoreLayerCollision(9, 9, true);
    // The wheel spheres reach in to x = 1.0, which is the hull's own side. If the two layers met,
    // the wheels would rub on the hull.
    Physics::IgnoreLayerCollision(9, 11, true);
    ground(0, 400);
    const float radius = 0.3f, cap = 10;
    // The hull's underside starts 0.4 m up. Lying on the ground its centre would be at y = 0.3,
    // which the 0.5 check below tells apart from riding on the wheels.
    GameObject* hull = object("Hull", Vector3(0, 0.7f, 0), 11);
    box(hull, Vector3(2, 0.6f, 3));
    Rigidbody* hullBody = body(hull, 800);
    auto grip = std::make_shared<platform::PhysicMaterial>();
    grip->staticFriction = grip->dynamicFriction = 1.2f;
    grip->frictionCombine = platform::PhysicMaterialCombine::Maximum;
    std::vector<Rigidbody*> wheels;
    for (float x : {-1.3f, 1.3f}) {
        for (float z : {-1.0f, 1.0f}) {
            GameObject* w = object("Wheel", Vector3(x, radius, z), 9, hull);
            // The axle is the wheel's own Y, turned onto the hull's X.
            w->transform().setRotation(Quaternion::Euler(0, 0, 90));
            sphere(w, radius)->material = grip;
            Rigidbody* rb = body(w, 40);
            rb->maxAngularVelocity = cap;
            auto* hinge = w->AddComponent<HingeJoint>();
            hinge->connectedBody = hullBody;
            // The axis is given in the wheel's own frame, like the torque below, so after the 90
            // degree turn both act along the hull's X line.
            hinge->axis = Vector3(0, 1, 0);
            wheels.push_back(rb);
        }
    }
    eachStep(hull, [&] {
        // The torque is large enough that the cap sets the final speed: 10 rad/s times a radius of
        // 0.3 m is 3 m/s.
        for (Rigidbody* w : wheels) w->AddRelativeTorque(Vector3(0, 400, 0));
    });
    seconds(5.0f);
    float speed = Vector3(hullBody->velocity().x, 0, hullBody->velocity().z).magnitude();
    EXPECT_NEAR(speed, cap * radius, 0.05f * cap * radius);
    for (Rigidbody* w : wheels) EXPECT_LE(w->angularVelocity().magnitude(), cap * 1.0001f);
    EXPECT_GT(hull->transform().position().y, 0.5f) << "the hull rides on its wheels";
    EXPECT_LT(std::fabs(hull->transform().position().x), 0.5f) << "all four wheels push the same way";
    // Each wheel starts 1.69 m from the hull's centre, the root of 1.3² + 0.4² + 1². A hinge that
    // gave way would let its wheel run off past 2.2 m.
    for (Rigidbody* w : wheels)
        EXPECT_LT(Vector3::Distance(w->transform().position(), hull->transform().position()), 2.2f) << "the hinges hold";
}

TEST_F(Joints, a_wheel_with_a_zero_cap_or_infinite_angular_drag_is_braked_inside_the_solve) {
    // In the held cases the four wheels must keep the whole 960 kg on the slope. The free case
    // shows that the same slope does move it when nothing brakes the wheels.
    struct Case { const char* name; float cap; float angularDrag; bool held; };
    const Case cases[] = {
        {"zero cap", 0, 0, true},
        {"infinite drag", 7, INFINITY, true},
        {"free wheel", 7, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine fresh;
        Physics::IgnoreLayerCollision(9, 11, true);
        // A 15 degree slope falling toward -z.
        GameObject* slope = fresh.scene().CreateGameObject("Slope");
        slope->transform().setRotation(Quaternion::Euler(-15, 0, 0));
        slope->AddComponent<BoxCollider>()->size = Vector3(40, 2, 40);
        GameObject* hull = fresh.scene().CreateGameObject("Hull");
        hull->setLayer(11);
        // The hull takes the slope's tilt, and the wheels start almost on the surface: measured
        // along the normal, their undersides are at 1.9 cos 15° - 0.55 - 0.3 = 0.985 m, against a
        // top face at 1 m.
        hull->transform().SetPositionAndRotation(Vector3(0, 1.9f, 0), Quaternion::Euler(-15, 0, 0));
        hull->AddComponent<BoxCollider>()->size = Vector3(2, 0.6f, 3);
        Rigidbody* hullBody = body(hull, 800);
        auto grip = std::make_shared<platform::PhysicMaterial>();
        // Holding on 15 degrees takes a friction of tan 15° = 0.27, well below this grip, so a
        // hull that moves does so because its wheels turn and not because they slide.
        grip->staticFriction = grip->dynamicFriction = 1.0f;
        for (float x : {-1.3f, 1.3f}) {
            for (float z : {-1.0f, 1.0f}) {
                GameObject* w = fresh.scene().CreateGameObject("Wheel", &hull->transform());
                w->setLayer(9);
                w->transform().setLocalPosition(Vector3(x, -0.55f, z));
                w->transform().setLocalRotation(Quaternion::Euler(0, 0, 90));
                sphere(w, 0.3f)->material = grip;
                Rigidbody* rb = body(w, 40);
                rb->maxAngularVelocity = c.cap;
                rb->angularDrag = c.angularDrag;
                auto* hinge = w->AddComponent<HingeJoint>();
                hinge->connectedBody = hullBody;
                hinge->axis = Vector3(0, 1, 0);
            }
        }
        fresh.RunFor(2.0f, 0.02f);  // land and settle
        // Taken after the wheels have settled, so that the landing does not count as creep.
        Vector3 start = hull->transform().position();
        fresh.RunFor(3.0f, 0.02f);
        float moved = Vector3::Distance(hull->transform().position(), start);
        if (c.held) EXPECT_LT(moved, 0.05f);
        else EXPECT_GT(moved, 1.0f);
    }
}

TEST_F(Joints, a_hinge_spring_drives_a_mount_to_its_target_angle_even_when_rewritten_every_frame) {
    struct Aim : Component {
        HingeJoint* hinge = nullptr;
        float target = 0;
        // The whole struct is written back each frame, although only the target can differ from
        // the spring set up below. The joint has to accept this without starting its drive afresh,
        // or the mount would not reach its angle.
        void Update() override {
            platform::JointSpring s = hinge->spring;  // copy, change, write back
            s.targetPosition = target;
            hinge->spring = s;
        }
    };
    const float targets[] = {30, -20};
    float x = 0;
    for (float target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        GameObject* mount = object("Mount", Vector3(x += 5, 3, 0));
        box(mount, Vector3(1, 0.5f, 1));
        body(mount, 50);
        auto* hinge = mount->AddComponent<HingeJoint>();
        // No connected body is set, so the mount is hinged to the world, which is also what keeps
        // it at y = 3 against gravity.
        hinge->axis = Vector3(0, 1, 0);
        hinge->useSpring = true;
        hinge->spring = platform::JointSpring{2000, 200, 0};
        auto* aim = mount->AddComponent<Aim>();
        aim->hinge = hinge;
        aim->target = target;
        seconds(3.0f);
        EXPECT_NEAR(hinge->angle(), target, 1.0f);
        float yaw = mount->transform().eulerAngles().y;
        // Euler angles read from 0 to 360, so a turn of -20 degrees comes back as 340 and is
        // brought down to -20 here.
        if (yaw > 180) yaw -= 360;
        EXPECT_NEAR(yaw, target, 1.0f) << "positive angles turn +z toward +x about +y";
        EXPECT_NEAR(mount->transform().position().y, 3, 0.01f) << "the hinge holds it up";
    }
}

TEST_F(Joints, hinge_limits_stop_the_swing) {
    GameObject* arm = object("Arm", Vector3(0, 5, 0));
    // The box is shifted by half its length, so the object's origin is at one end of the arm and
    // the weight 1 m out, which gives gravity a lever to swing it.
    box(arm, Vector3(0.2f, 0.2f, 2), Vector3(0, 0, 1));
    body(arm, 10);
    auto* hinge = arm->AddComponent<HingeJoint>();
    hinge->axis = Vector3(1, 0, 0);
    hinge->useLimits = true;
    hinge->limits = platform::JointLimits{-30, 30, 0};
    seconds(3.0f);
    // Gravity pulls the free end down: about +x that is a positive turn (+z toward -y), stopped at 30.
    EXPECT_NEAR(hinge->angle(), 30, 2.0f);
    EXPECT_NEAR(arm->transform().eulerAngles().x, 30, 2.0f);
}

TEST_F(Joints, a_joint_breaks_above_its_break_force_and_reports_once) {
    struct Case {
        float pull;
        bool breaks;
    };
    // The break force is 1000 N and gravity is off, so the pull is the only load: 2000 has to
    // break the hinge and 500 has to leave it whole.
    const Case cases[] = {{2000, true}, {500, false}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pull " << c.pull);
        GameObject* link = object("Link", Vector3(x += 5, 5, 0));
        box(link, Vector3(0.5f, 0.5f, 0.5f));
        Rigidbody* rb = body(link, 10, false);
        auto* hinge = link->AddComponent<HingeJoint>();
        hinge->breakForce = 1000;
        auto* hooks = link->AddComponent<Hooks>();
        eachStep(link, [rb, &c] { rb->AddForce(Vector3(c.pull, 0, 0)); });
        seconds(1.0f);
        if (c.breaks) {
            EXPECT_EQ(hooks->breaks, 1);
            // The solver caps the row at the threshold, so the force reported is the one that broke it.
            EXPECT_GE(hooks->breakForce, 999.0f);
            EXPECT_LT(hooks->breakForce, 2100.0f);
            EXPECT_EQ(link->GetComponent<HingeJoint>(), nullptr) << "a broken joint is removed";
            EXPECT_GT(link->transform().position().x - x, 5.0f) << "the body is free";
        } else {
            EXPECT_EQ(hooks->breaks, 0);
            EXPECT_NE(link->GetComponent<HingeJoint>(), nullptr);
            EXPECT_NEAR(link->transform().position().x, x, 0.01f);
        }
    }
}

TEST_F(Joints, bodies_a_joint_keeps_apart_overlap_until_it_goes_and_then_push_apart_at_once) {
    GameObject* a = object("A", Vector3(0, 5, 0));
    box(a, Vector3(1, 1, 1));
    body(a, 10, false);
    // The 1 m boxes start 0.4 m inside each other. The joined bodies do not collide, so nothing
    // parts them while the hinge exists.
    GameObject* b = object("B", Vector3(0.6f, 5, 0));
    box(b, Vector3(1, 1, 1));
    body(b, 10, false);
    auto* hinge = b->AddComponent<HingeJoint>();
    hinge->connectedBody = a->GetComponent<Rigidbody>();
    hinge->axis = Vector3(0, 0, 1);
    seconds(0.5f);
    EXPECT_NEAR(Vector3::Distance(a->transform().position(), b->transform().position()), 0.6f, 0.01f)
        << "the joint holds them inside each other";
    // Neither box moves between the removal and the next step, so the contact has to come from the
    // removal alone. Waiting for one of them to move first would leave them at 0.6 m.
    platform::DestroyImmediate(hinge);
    seconds(0.5f);
    EXPECT_GT(Vector3::Distance(a->transform().position(), b->transform().position()), 0.9f)
        << "freed, they meet as solids without having moved first";
}

TEST_F(Joints, a_run_time_hinge_keeps_the_pose_it_was_made_in) {
    GameObject* a = object("PieceA", Vector3(0, 5, 0));
    box(a, Vector3(0.6f, 0.1f, 0.3f));
    Rigidbody* ra = body(a, 5, false);
    GameObject* b = object("PieceB", Vector3(0, 5, 0.35f));
    b->transform().setRotation(Quaternion::Euler(20, 0, 0));
    box(b, Vector3(0.6f, 0.1f, 0.3f));
    body(b, 5, false);
    auto* hinge = b->AddComponent<HingeJoint>();
    hinge->connectedBody = ra;
    // With the 20 degree turn this anchor lies at y = 5.06, z = 0.186 in the world. The other
    // piece is unturned at y = 5, so its connected anchor has to come out near (0, 0.06, 0.186).
    hinge->anchor = Vector3(0, 0, -0.175f);
    hinge->axis = Vector3(1, 0, 0);
    steps(1);
    Vector3 anchorWorld = b->transform().TransformPoint(hinge->anchor);
    EXPECT_LT(Vector3::Distance(a->transform().TransformPoint(hinge->connectedAnchor), anchorWorld), 1e-3f)
        << "the connected anchor is derived from the pose at creation";
    // The angle counts from the pose the joint was made in, so the 20 degree tilt between the
    // pieces reads as 0.
    EXPECT_NEAR(hinge->angle(), 0, 0.1f);
    ra->setVelocity(Vector3(0, 0, -3));  // pulled away, the chain follows without snapping
    seconds(1.0f);
    // Two pieces of 5 kg share the 3 m/s, so together they drift at about 1.5 m/s and pass -1
    // within the second.
    EXPECT_LT(a->transform().position().z, -1.0f) << "momentum shared with the piece it drags";
    Vector3 anchorNow = b->transform().TransformPoint(hinge->anchor);
    EXPECT_LT(Vector3::Distance(a->transform().TransformPoint(hinge->connectedAnchor), anchorNow), 0.01f);
}

TEST_F(Joints, a_configurable_joint_locks_frees_and_springs_axis_by_axis) {
    GameObject* hull = object("Hull", Vector3(0, 5, 0));
    box(hull, Vector3(2, 1, 2));
    Rigidbody* hb = body(hull, 1000, false);
    // A kinematic hull stays where it is, so all movement measured below is the ball's, against a
    // fixed frame.
    hb->isKinematic = true;
    GameObject* ball = object("Ball", Vector3(0, 4, 0));
    sphere(ball, 0.2f);
    Rigidbody* rb = body(ball, 5);
    auto* joint = ball->AddComponent<ConfigurableJoint>();
    joint->connectedBody = hb;
    joint->axis = Vector3(1, 0, 0);
    // These two axes line the joint's x, y and z up with the world's, so yMotion is up and down,
    // the one direction with any play.
    joint->secondaryAxis = Vector3(0, 1, 0);
    joint->xMotion = ConfigurableJointMotion::Locked;
    joint->yMotion = ConfigurableJointMotion::Limited;
    joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = ConfigurableJointMotion::Locked;
    joint->angularYMotion = ConfigurableJointMotion::Locked;
    joint->angularZMotion = ConfigurableJointMotion::Locked;
    joint->linearLimit.limit = 0.3f;
    joint->linearLimitSpring = platform::SoftJointLimitSpring{500, 100};
    seconds(3.0f);
    // Hanging on a 500 N/m spring: 5 kg sags mg/k = 0.098 m, inside the 0.3 m travel.
    EXPECT_NEAR(ball->transform().position().y, 4 - 5 * 9.81f / 500, 0.02f);
    EXPECT_NEAR(ball->transform().position().x, 0, 1e-3f);
    // An impulse of 5000 N·s on 5 kg asks for 1000 m/s, or 20 m in a single 0.02 s step, so only
    // the limit can keep the ball above 3.65.
    rb->AddForce(Vector3(0, -5000, 0), platform::ForceMode::Impulse);
    float lowest = 10;
    eachStep(ball, [&] { lowest = std::min(lowest, ball->transform().position().y); });
    seconds(1.0f);
    EXPECT_GT(lowest, 4 - 0.3f - 0.05f) << "the limit stops the travel";
    EXPECT_NEAR(ball->transform().position().z, 0, 0.01f);
}

// A 100 kg weight on a 1 kg link, both hinged: the fewer iterations, the more the joints give under the
// weight. Every chain hangs in the same world, each its own island.
TEST_F(Joints, each_island_is_solved_with_the_largest_iteration_count_any_of_its_bodies_asks) {
    // The first case is the slack one that the tight ones are measured against. The two mixed
    // cases put the high ask once on the weight and once on the link, so a solver that took the
    // smaller count, or listened to only one of the two bodies, would fail at least one of them.
    struct Case { const char* name; int linkAsks; int weightAsks; bool tight; };
    const Case cases[] = {
        {"both ask 2", 2, 2, false},
        {"both ask 30", 30, 30, true},
        {"the weight asks 30", 2, 30, true},
        {"the link asks 30", 30, 2, true},
    };
    struct Chain { GameObject* weight; Rigidbody* heavy; };
    std::vector<Chain> chains;
    float x = 0;
    for (const Case& c : cases) {
        GameObject* link = object("Link", Vector3(x += 4, 6, 0));
        sphere(link, 0.1f);
        Rigidbody* linkBody = body(link, 1);
        linkBody->solverIterations = c.linkAsks;
        link->AddComponent<HingeJoint>()->axis = Vector3(1, 0, 0);
        GameObject* weight = object("Weight", Vector3(x, 5, 0));
        sphere(weight, 0.3f);
        Rigidbody* heavy = body(weight, 100);
        heavy->solverIterations = c.weightAsks;
        auto* hinge = weight->AddComponent<HingeJoint>();
        hinge->connectedBody = linkBody;
        // One metre above the weight is y = 6, the link's centre. The link itself hangs on the
        // world, so the load of about 980 N goes through both hinges.
        hinge->anchor = Vector3(0, 1, 0);
        hinge->axis = Vector3(1, 0, 0);
        chains.push_back({weight, heavy});
    }
    seconds(2.0f);
    std::vector<float> sag;
    for (const Chain& c : chains) sag.push_back(5 - c.weight->transform().position().y);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].tight) {
            EXPECT_LT(sag[i], 0.1f) << "the hinges hold the weight within centimetres";
            EXPECT_LT(sag[i], 0.25f * sag[0]) << "two iterations let it stretch far more";
        }
    }
    // An ask changed at run time counts from the next step on.
    chains[0].heavy->solverIterations = 30;
    seconds(2.0f);
    EXPECT_LT(5 - chains[0].weight->transform().position().y, 0.1f);
}

// A hinge with nothing on its axis is held by a cheaper constraint than a driven one: both must read
// and turn alike, and switching a drive on or off mid-run must keep the pose.
TEST_F(Joints, a_free_axle_turns_and_reads_as_a_driven_hinge_and_a_drive_switched_on_or_off_keeps_its_pose) {
    auto wheel = [this](float x, bool limited) {
        GameObject* w = object("Wheel", Vector3(x, 5, 0));
        sphere(w, 0.5f);
        Rigidbody* rb = body(w, 10, false);  // 1 kg·m² about any axis
        auto* hinge = w->AddComponent<HingeJoint>();
        hinge->axis = Vector3(0, 1, 0);
        // The limits of 170 degrees either way are not reached in the quarter radian measured
        // first, so they change which constraint holds the wheel and not how it should move.
        hinge->useLimits = limited;
        hinge->limits = platform::JointLimits{-170, 170, 0};
        return std::make_pair(rb, hinge);
    };
    auto [freeBody, freeHinge] = wheel(0, false);
    auto [limitedBody, limitedHinge] = wheel(4, true);
    bool push = true;
    eachStep(object("Torque", Vector3::zero()), [&] {
        if (!push) return;
        freeBody->AddRelativeTorque(Vector3(0, 2, 0));
        limitedBody->AddRelativeTorque(Vector3(0, 2, 0));
    });
    seconds(0.5f);  // 2 N·m on 1 kg·m² for 0.5 s: 1 rad/s, a quarter radian
    push = false;
    for (auto [rb, hinge] : {std::make_pair(freeBody, freeHinge), std::make_pair(limitedBody, limitedHinge)}) {
        SCOPED_TRACE(hinge->useLimits ? "limited" : "free");
        // A quarter radian is 14.3 degrees and 1 rad/s is 57.3 degrees per second. Both kinds of
        // hinge have to read the same.
        EXPECT_NEAR(hinge->angle(), 14.3f, 1.0f);
        EXPECT_NEAR(hinge->velocity(), 57.3f, 3.0f) << "degrees per second";
        EXPECT_NEAR(rb->transform().eulerAngles().y, hinge->angle(), 0.5f) << "positive turns +z toward +x about +y";
        EXPECT_NEAR(rb->transform().position().y, 5, 0.01f) << "the hinge holds it";
    }
    // A spring switched on takes the axle over where it stands and turns it back to its target.
    freeBody->setAngularVelocity(Vector3::zero());
    steps(1);
    const float before = freeHinge->angle();
    freeHinge->useSpring = true;
    freeHinge->spring = platform::JointSpring{50, 10, 0};
    steps(1);
    EXPECT_NEAR(freeHinge->angle(), before, 1.0f) << "no jump at the switch";
    seconds(3.0f);
    EXPECT_NEAR(freeHinge->angle(), 0, 1.0f);
    // Switched off again, it turns freely about the same axis.
    freeHinge->useSpring = false;
    // The spring has brought the wheel back to about 0, so the same push for the same time has to
    // give 14.3 degrees again. The wider tolerance takes in the degree by which the spring may
    // have missed.
    push = true;
    seconds(0.5f);
    EXPECT_NEAR(freeHinge->angle(), 14.3f, 1.5f);
    EXPECT_NEAR(freeBody->transform().position().y, 5, 0.01f);
    EXPECT_NEAR(freeBody->transform().position().x, 0, 0.01f);
}

TEST_F(Joints, a_joint_without_a_body_on_its_object_warns_and_waits) {
    platform::LogCapture log;
    GameObject* go = object("Loose", Vector3(0, 5, 0));
    box(go, Vector3(1, 1, 1));
    go->AddComponent<HingeJoint>();
    // The hinge has no body to hold yet, so these steps have to bring the warning and nothing
    // worse. The object does not fall either, having no body.
    steps(2);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Loose' needs a Rigidbody"));
    // The body comes after the joint here, so the waiting joint has to pick it up by itself;
    // otherwise the object would fall about 4.9 m in the next second.
    Rigidbody* rb = body(go, 1);
    seconds(1.0f);
    EXPECT_NEAR(go->transform().position().y, 5, 0.01f) << "once the body exists the hinge holds it";
    EXPECT_TRUE(rb->velocity().isFinite());
}

}  // namespace
}  // namespace physics_test
