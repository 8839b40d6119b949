// Bodies, colliders and joints coming and going while the world runs.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using platform::HingeJoint;
using platform::Physics;

// Builds tanks and loose bodies, then removes, switches off or extends them while the world is
// running, and checks through scene lookups, rays and poses that the simulation has followed. Each
// tank is one hull body carrying a bodiless armour child, with four wheel bodies hinged to it. A
// Tank only points at objects the scene owns, so its pointers must not be used once the object
// behind them has been destroyed.
struct Tank {
    GameObject* hull;
    std::vector<GameObject*> wheels;
};

class Churn : public PhysicsTest {
protected:
    // A hull with an armour plate and four hinged wheels, on the game's layers.
    Tank makeTank(const Vector3& at) {
        Tank tank;
        tank.hull = object("Hull", at, 11);
        box(tank.hull, Vector3(2, 0.6f, 3));
        GameObject* armour = object("Armour", at + Vector3(0, 0, 1.6f), 13, tank.hull);
        box(armour, Vector3(2, 0.6f, 0.1f));
        Rigidbody* hb = body(tank.hull, 800);
        for (float x : {-1.3f, 1.3f}) {
            for (float z : {-1.0f, 1.0f}) {
                GameObject* w = object("Wheel", at + Vector3(x, -0.4f, z), 9, tank.hull);
                // The turn lays the wheel's local y along the tank's x axis, which is why the
                // hinge axis below is written as local (0, 1, 0).
                w->transform().setRotation(Quaternion::Euler(0, 0, 90));
                sphere(w, 0.3f);
                body(w, 40);
                auto* hinge = w->AddComponent<HingeJoint>();
                hinge->connectedBody = hb;
                hinge->axis = Vector3(0, 1, 0);
                tank.wheels.push_back(w);
            }
        }
        return tank;
    }
};

TEST_F(Churn, tanks_destroyed_mid_run_leave_nothing_behind) {
    tankLayerRules();
    ground(0, 200);
    for (int round = 0; round < 3; ++round) {
        Tank a = makeTank(Vector3(0, 0.75f, 0));
        Tank b = makeTank(Vector3(6, 0.75f, 0));
        seconds(0.5f);
        // The wheel centres start at 0.75 - 0.4 = 0.35, so with a radius of 0.3 they settle 0.05
        // lower and the hull rests near 0.70.
        EXPECT_NEAR(a.hull->transform().position().y, 0.75f, 0.15f) << "round " << round;
        Destroy(a.hull);
        DestroyImmediate(b.wheels[0]);  // a wheel gone at once, its hinge with it
        seconds(0.2f);
        EXPECT_NE(engine.scene().Find("Hull/Armour"), nullptr) << "tank b is still there";
        // Tank b stands 6 m to the side, out of this ray's path, so a second hit could only be a
        // leftover of tank a.
        auto hits = Physics::RaycastAll(Vector3(0, 5, 0), Vector3::down(), 10, Physics::kAllLayers);
        ASSERT_EQ(hits.size(), 1u) << "only the ground is left under tank a";
        Destroy(b.hull);
        steps(1);
    }
    EXPECT_EQ(engine.scene().Find("Hull"), nullptr);
}

TEST_F(Churn, deactivating_a_wheel_takes_it_out_and_bringing_it_back_rejoins_its_hinge) {
    ground(0, 200);
    Tank t = makeTank(Vector3(0, 0.75f, 0));
    seconds(0.5f);
    GameObject* w = t.wheels[0];
    Vector3 offset = t.hull->transform().InverseTransformPoint(w->transform().position());
    w->SetActive(false);
    seconds(0.5f);
    platform::RaycastHit hit;
    Vector3 at = w->transform().position();
    // Starting 2 m above the wheel's centre, 2.2 m of ray ends 0.2 m below it, enough to cross a
    // 0.3 m sphere, and the mask admits nothing but layer 9.
    EXPECT_FALSE(Physics::Raycast(at + Vector3(0, 2, 0), Vector3::down(), hit, 2.2f, 1 << 9)) << "out of the world";
    w->SetActive(true);
    seconds(1.0f);
    Vector3 now = t.hull->transform().InverseTransformPoint(w->transform().position());
    EXPECT_LT(Vector3::Distance(now, offset), 0.05f) << "the hinge holds it where it was made";
}

TEST_F(Churn, a_hook_that_destroys_the_other_body_at_once_is_safe) {
    struct Crusher : Component {
        void OnCollisionEnter(const Collision& c) override {
            if (c.rigidbody) DestroyImmediate(&c.rigidbody->gameObject());
        }
    };
    GameObject* anvil = object("Anvil", Vector3(0, 0, 0));
    box(anvil, Vector3(10, 1, 10));
    anvil->AddComponent<Crusher>();
    for (int i = 0; i < 6; ++i) {
        // Starting heights 0.1 m apart make the balls land about one step after another, and the 1
        // m spacing keeps them from touching each other.
        GameObject* ball = object("Ball", Vector3(static_cast<float>(i) - 3, 2 + 0.1f * i, 0));
        sphere(ball, 0.4f);
        body(ball, 1);
        ball->AddComponent<Hooks>();
    }
    seconds(2.0f);
    EXPECT_EQ(engine.scene().Find("Ball"), nullptr);
}

TEST_F(Churn, a_collider_added_under_a_moving_body_joins_it_at_once) {
    GameObject* hull = object("Hull", Vector3(0, 10, 0));
    box(hull, Vector3(1, 1, 1));
    Rigidbody* rb = body(hull, 10, false);
    rb->setVelocity(Vector3(1, 0, 0));
    seconds(0.5f);
    GameObject* fin = object("Fin", hull->transform().position() + Vector3(0, 0, 3), 0, hull);
    Collider* c = box(fin, Vector3(1, 1, 1));
    steps(1);
    EXPECT_EQ(c->attachedRigidbody(), rb);
    float dz = fin->transform().position().z - hull->transform().position().z;
    seconds(0.5f);
    EXPECT_NEAR(fin->transform().position().z - hull->transform().position().z, dz, 1e-3f);
    // Two equal boxes 3 m apart put the shared centre 1.5 m along z, while a hull still on its own
    // would give 0.
    EXPECT_GT(rb->worldCenterOfMass().z - hull->transform().position().z, 1.0f) << "the centre moved toward the fin";
}

}  // namespace
}  // namespace physics_test
