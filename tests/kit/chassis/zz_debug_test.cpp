#include <cstdio>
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
    for (int i = 0; i < 100; ++i) {
        frames(1);
        if (i % 10 == 0) {
            auto p = mainBody(tank).transform().position();
            auto a = rw->Get_Current_Angles();
            std::printf("t=%.2f hull y=%.3f z=%.3f v=%.2f pb=%d arm1=%.1f arm6=%.1f\n", i * 0.02, p.y, p.z, d.Current_Velocity, d.Parking_Brake, a.angles[0], a.angles[5]);
        }
    }
    command(d, -1, 1);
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
    rb->setAngularVelocity(Vector3(0, 0, 0));
    frames(300);
    std::printf("spring to 30: angle %.2f euler x %.1f\n", h->angle(), go.transform().eulerAngles().x);
}
}
