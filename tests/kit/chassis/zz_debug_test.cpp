/*
 * Runs scripted manoeuvres and prints sampled state to standard output, for reading by eye when
 * tuning the tank or its joints. The test bodies assert nothing themselves, so a run passes
 * whatever numbers appear. Times are printed as the frame index times 0.02, which matches
 * simulated time only while a frame lasts 0.02 s.
 */
#include <cstdio>
#include <cmath>
#include "platform/math/mathf.h"
#include "kit/chassis/Create_RoadWheel_CS.h"
#include "tank_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
using namespace Varnak::Ostrak;
using platform::Vector3;
namespace {
class Dbg : public chassis_test::TankOnGround {};
TEST_F(Dbg, print) {
    auto& tank = spawn(Vector3(60.0f, 0.0f, 5.0f));
    auto& d = control(tank);
    auto* rw = mainBody(tank).transform().Find("RoadWheels")->gameObject().GetComponent<Create_RoadWheel_CS>();
    // There is no settling first, so these ten samples show the tank landing and its suspension
    // arms taking the load. Labels count from one: arm1 is angles[0] and arm6 is angles[5].
    for (int i = 0; i < 100; ++i) {
        frames(1);
        if (i % 10 == 0) {
            auto p = mainBody(tank).transform().position();
            auto a = rw->Get_Current_Angles();
            std::printf("t=%.2f hull y=%.3f z=%.3f v=%.2f pb=%d arm1=%.1f arm6=%.1f\n", i * 0.02, p.y, p.z, d.Current_Velocity, d.Parking_Brake, a.angles[0], a.angles[5]);
        }
    }
    command(d, -1, 1);
    // Time restarts at zero with the drive command; 750 frames sampled every 50 give 15 lines
    // covering the approach and the climb.
    for (int i = 0; i < 750; ++i) {
        frames(1);
        if (i % 50 == 0) {
            auto p = mainBody(tank).transform().position();
            auto e = mainBody(tank).transform().eulerAngles();
            auto* w = mainBody(tank).transform().Find("RoadWheels/RoadWheel_L_1")->gameObject().GetComponent<platform::Rigidbody>();
            std::printf("t=%.2f hull=(%.2f %.2f %.2f) e=(%.1f %.1f %.1f) v=%.2f wL1=%.2f\n", i * 0.02, p.x, p.y, p.z, e.x, e.y, e.z, d.Current_Velocity, w->angularVelocity().magnitude());
        }
    }
}
}
namespace {
class Dbg2 : public chassis_test::ChassisTest {};
// Shows whether the hinge angle and the Euler x angle grow in the same direction. Gravity and
// angular drag are off so the spin persists: 1 rad/s over ten frames of 0.02 s is 0.2 rad, about
// 11.5 degrees.
TEST_F(Dbg2, hinge_sign) {
    auto& go = object("B");
    auto* rb = go.AddComponent<platform::Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = 0;
    go.AddComponent<platform::SphereCollider>();
    auto* h = go.AddComponent<platform::HingeJoint>();
    h->axis = Vector3(1, 0, 0);
    frames(1);
    rb->setAngularVelocity(Vector3(1, 0, 0));
    frames(10);
    std::printf("angle after +x spin: %.2f euler=(%.1f %.1f %.1f)\n", h->angle(), go.transform().eulerAngles().x, go.transform().eulerAngles().y, go.transform().eulerAngles().z);
    h->useSpring = true; h->spring = platform::JointSpring{100, 10, 30};
    // The earlier spin is cleared so that the spring alone moves the body towards its target of
    // 30.
    rb->setAngularVelocity(Vector3(0, 0, 0));
    frames(300);
    std::printf("spring to 30: angle %.2f euler x %.1f\n", h->angle(), go.transform().eulerAngles().x);
}
}
namespace {
class Dbg3 : public chassis_test::TankOnGround {};
TEST_F(Dbg3, brake) {
    auto& tank = spawn(Vector3(0.0f, 0.0f, 0.0f));
    settle();
    auto& d = control(tank);
    auto* r = mainBody(tank).transform().Find("RoadWheels/RoadWheel_R_4");
    auto* l = mainBody(tank).transform().Find("RoadWheels/RoadWheel_L_4");
    Vector3 r0 = r->position(), l0 = l->position();
    float y0 = yaw(tank);
    command(d, -1, 1, 1);
    // dR and dL are straight distances from the start, not path lengths, so they can shrink again
    // as the tank comes round.
    for (int i = 0; i < 400; ++i) { frames(1); if (i % 20 == 0) std::printf("t=%.2f yaw=%.1f dR=%.2f dL=%.2f v=%.2f\n", i*0.02, platform::Mathf::DeltaAngle(y0, yaw(tank)), flat(r->position()-r0).magnitude(), flat(l->position()-l0).magnitude(), d.Current_Velocity); }
}
TEST_F(Dbg3, slope) {
    const float s = 12.0f, a = 15.0f * platform::Mathf::Deg2Rad;
    auto& tank = spawn(Vector3(60.0f, s * std::sin(a) + 0.05f, 20.0f + s * std::cos(a)), 0.0f, -15.0f);
    auto& d = control(tank);
    // Sampling begins at the drop onto the ramp, so the output shows when the parking brake
    // engages and whether the tank slides before that.
    for (int i = 0; i < 300; ++i) { frames(1); if (i % 20 == 0) { auto p = mainBody(tank).transform().position(); std::printf("t=%.2f p=(%.2f %.2f %.2f) v=%.3f w=%.3f pb=%d st=%d\n", i*0.02, p.x,p.y,p.z, d.Current_Velocity, hullBody(tank).angularVelocity().magnitude(), d.Parking_Brake, d.Stop_Flag);} }
}
}
