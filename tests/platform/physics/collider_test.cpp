// Colliders at run time: resizing, surfaces, bounds, kinematic movers, scene switches.
#include <cmath>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace physics_test {
namespace {

using platform::ForceMode;
using platform::PhysicMaterial;
using platform::PhysicMaterialCombine;

using Colliders = PhysicsTest;

TEST_F(Colliders, resizing_a_wheel_rebuilds_its_shape_and_inertia) {
    ground(0, 50);
    GameObject* wheel = object("Wheel", Vector3(0, 0.5f, 0));
    SphereCollider* s = sphere(wheel, 0.5f);
    Rigidbody* rb = body(wheel, 10);
    seconds(0.5f);
    EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.02f);
    // Read before the resize, because the check below is a ratio: at a fixed 10 kg, 2/5 m r² goes
    // from 1 to 4 kg·m² as the radius goes from 0.5 to 1.
    float before = rb->inertiaTensor().x;
    s->setRadius(1.0f);
    seconds(1.0f);
    EXPECT_NEAR(wheel->transform().position().y, 1.0f, 0.02f) << "it stands on the larger sphere";
    EXPECT_NEAR(rb->inertiaTensor().x / before, 4.0f, 0.01f) << "I = 2/5 m r²";
    // The object's scale counts too.
    wheel->transform().setLocalScale(Vector3(0.5f, 0.5f, 0.5f));
    // Radius 1 times scale 0.5 gives a world radius of 0.5 again, so the wheel has to sink from y
    // = 1 back to 0.5.
    seconds(1.0f);
    EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Colliders, bad_sizes_are_refused_and_a_flat_trigger_overlaps_nothing) {
    platform::LogCapture log;
    GameObject* go = object("Odd", Vector3(0, 0, 0));
    SphereCollider* s = sphere(go, 1);
    // A refused size leaves the old one in place and is logged. NaN here and the negative side
    // below go through the setters, which reject at once, with no step needed.
    s->setRadius(NAN);
    EXPECT_EQ(s->radius, 1.0f);
    BoxCollider* b = box(go, Vector3(1, 1, 1));
    b->setSize(Vector3(1, -1, 1));
    EXPECT_EQ(b->size, Vector3(1, 1, 1));
    steps(1);
    s->radius = INFINITY;  // a direct write is caught at the next sync, back to the last good value
    steps(1);
    EXPECT_EQ(s->radius, 1.0f);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2);  // the radius and the box; a repeat on the radius is not logged again
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Odd'"));

    GameObject* sheet = object("Sheet", Vector3(10, 0, 0));
    BoxCollider* flat = box(sheet, Vector3(4, 0, 4));  // a sensor stretched to zero
    flat->isTrigger = true;
    auto* hooks = sheet->AddComponent<Hooks>();
    GameObject* ball = object("Ball", Vector3(10, 2, 0));
    sphere(ball, 0.5f);
    body(ball, 1);
    // In 1 s the ball falls about 4.9 m from y = 2, right through the sheet at y = 0, so the zero
    // count comes from the flat box and not from a ball that never got there.
    seconds(1.0f);
    EXPECT_EQ(hooks->triggerEnters, 0);
    EXPECT_TRUE(ball->transform().position().isFinite());
}

TEST_F(Colliders, surfaces_combine_bounce_and_friction_by_their_rules) {
    struct Case {
        const char* name;
        float bounce;
        PhysicMaterialCombine combine;
        float minRebound, maxRebound;  // fraction of the drop height
    };
    const Case cases[] = {{"dead", 0, PhysicMaterialCombine::Average, 0, 0.02f},
                          {"lively, maximum rule", 1, PhysicMaterialCombine::Maximum, 0.8f, 1.05f},
                          {"lively, but the ground's zero wins by minimum", 1, PhysicMaterialCombine::Minimum, 0, 0.02f}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own column, 10 m along x with a floor only 4 m wide, so the pieces of
        // earlier cases stay out of reach.
        x += 10;
        GameObject* floor = object("Floor", Vector3(x, -1, 0));
        box(floor, Vector3(4, 2, 4));
        // The floor's top is at y = 0 and the ball's underside at 2.5, which is the drop height
        // the rebound is divided by.
        GameObject* ball = object("Ball", Vector3(x, 3, 0));
        auto surface = std::make_shared<PhysicMaterial>();
        surface->bounciness = c.bounce;
        surface->bounceCombine = c.combine;
        sphere(ball, 0.5f)->material = surface;
        body(ball, 1);
        float peak = -1;
        bool landed = false;
        auto* hooks = ball->AddComponent<Hooks>();
        eachStep(ball, [&] {
            // The ball starts 2.5 m up, so heights count only after the first contact; otherwise
            // the drop itself would pass for the rebound. A ball that never lands leaves peak at
            // -1 and fails the lower bound with -0.4.
            if (hooks->enters > 0) landed = true;
            if (landed) peak = std::max(peak, ball->transform().position().y - 0.5f);
        });
        seconds(2.0f);
        EXPECT_GE(peak / 2.5f, c.minRebound - 0.01f);
        EXPECT_LE(peak / 2.5f, c.maxRebound);
    }
}

TEST_F(Colliders, a_kinematic_body_moved_each_step_pushes_what_it_meets) {
    ground(0, 50);
    GameObject* pusher = object("Pusher", Vector3(-3, 0.5f, 0));
    box(pusher, Vector3(1, 1, 1));
    Rigidbody* kb = body(pusher, 100);
    kb->isKinematic = true;
    GameObject* crate = object("Crate", Vector3(0, 0.5f, 0));
    box(crate, Vector3(1, 1, 1));
    body(crate, 5);
    float x = -3;
    eachStep(pusher, [&] {
        x += 0.04f;  // 2 m/s
        kb->MovePosition(Vector3(x, 0.5f, 0));
    });
    // The pusher goes from x = -3 to 3. Its front meets the crate's near face at x = -1, after 1
    // s, and drives the crate on to about x = 4.
    seconds(3.0f);
    EXPECT_NEAR(pusher->transform().position().x, x, 1e-3f) << "the transform follows the move";
    EXPECT_GT(crate->transform().position().x, 1.5f) << "the crate was pushed";
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f) << "gravity does not move a kinematic body";
}

TEST_F(Colliders, bounds_and_closest_points_follow_the_shape) {
    GameObject* go = object("Crate", Vector3(2, 0, 0));
    go->transform().setRotation(Quaternion::Euler(0, 90, 0));
    BoxCollider* b = box(go, Vector3(4, 2, 2), Vector3(1, 0, 0));
    steps(1);
    platform::Bounds bb = b->bounds();
    // The 4 m side now runs along z and the centre offset with it.
    EXPECT_NEAR(bb.extents.z, 2, 0.05f);
    EXPECT_NEAR(bb.extents.x, 1, 0.05f);
    EXPECT_NEAR(bb.center.z, -1, 1e-3f);
    EXPECT_NEAR(bb.center.x, 2, 1e-3f);
    // The turned box spans x from 1 to 3 and z from -3 to 1, so a point straight out along +x
    // lands on the face at x = 3.
    Vector3 p = b->ClosestPoint(Vector3(10, 0, -1));
    EXPECT_NEAR(p.x, 3, 0.02f);
    EXPECT_NEAR(p.z, -1, 0.02f);
    Vector3 inside(2, 0, -1);
    EXPECT_EQ(b->ClosestPoint(inside), inside);
}

TEST_F(Colliders, a_body_kept_across_a_scene_switch_goes_on_simulating) {
    GameObject* keeper = object("Keeper", Vector3(0, 50, 0));
    sphere(keeper, 0.5f);
    Rigidbody* rb = body(keeper, 1);
    keeper->DontDestroyOnLoad();
    // Built like the keeper but without DontDestroyOnLoad, so it has to go with the old scene.
    GameObject* doomed = object("Doomed", Vector3(5, 50, 0));
    sphere(doomed, 0.5f);
    body(doomed, 1);
    seconds(0.5f);
    engine.RequestSceneSwitch("Next", 1, [](platform::Scene& s) {
        GameObject* floor = s.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, 10, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
        return true;
    });
    steps(1);
    EXPECT_EQ(engine.scene().name(), "Next");
    EXPECT_EQ(engine.scene().Find("Doomed"), nullptr);
    // The floor's top is at 10.5, so the ball comes to rest at 11. The fall from y = 50 takes
    // about 2.8 s in all, 0.5 s of it before the switch, which leaves time to settle.
    seconds(4.0f);
    EXPECT_NEAR(keeper->transform().position().y, 11.0f, 0.05f) << "it fell onto the new scene's floor";
    EXPECT_TRUE(rb->velocity().magnitude() < 0.1f);
}

}  // namespace
}  // namespace physics_test
