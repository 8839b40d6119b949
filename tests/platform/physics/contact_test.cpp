// Layers per collider, continuous collision, collision and trigger hooks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using platform::CollisionDetectionMode;
using platform::Physics;
using platform::Scene;

using Layers = PhysicsTest;
using Contacts = PhysicsTest;
using Triggers = PhysicsTest;

TEST_F(Layers, each_child_collider_keeps_its_own_layer_for_contacts_and_rays) {
    tankLayerRules();
    ground(0);
    GameObject* hull = object("Hull", Vector3(0, 2, 0), 11);
    Collider* hullBox = box(hull, Vector3(2, 1, 4));
    // The plate has a collider but no body of its own, so it belongs to the hull's body. It spans
    // z from 3.0 to 3.1 and y from 0.9 to 2.5. If it met the ground, its edge 1.1 m below the
    // hull's centre would prop the hull up and the 0.5 m height check would fail.
    GameObject* plate = object("Armour", Vector3(0, 1.7f, 3.05f), 13, hull);
    Collider* armour = box(plate, Vector3(2, 1.6f, 0.1f));  // reaches 0.6 m below the hull
    Rigidbody* rb = body(hull, 2000);
    auto* hullHooks = hull->AddComponent<Hooks>();
    seconds(2.0f);
    // The ground (0) never touches the armour (13): the hull box rests on it.
    EXPECT_NEAR(hull->transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(rb->velocity().magnitude() < 0.05f);

    // Aiming rays see both colliders of the one body, nearest first.
    Vector3 from(0, hull->transform().position().y, -10);
    // The ray starts 10 m behind the hull's centre: the hull's rear face at z = -2 is 8 m away and
    // the plate's at z = 3 is 13 m away. It runs at the hull's centre height, which the plate
    // covers too.
    auto hits = Physics::RaycastAll(from, Vector3::forward(), 30, kAimingLayerMask);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, hullBox);
    EXPECT_EQ(hits[1].collider, armour);
    EXPECT_NEAR(hits[0].distance, 8, 0.02f);
    EXPECT_NEAR(hits[1].distance, 13.0f, 0.02f);
    EXPECT_EQ(hits[1].rigidbody, rb);
    EXPECT_EQ(hits[1].gameObject(), plate);
    // A mask without 13 sees only the hull.
    auto hullOnly = Physics::RaycastAll(from, Vector3::forward(), 30, kDetectBodyLayerMask);
    ASSERT_EQ(hullOnly.size(), 1u);
    EXPECT_EQ(hullOnly[0].collider, hullBox);

    // A shell (12) does touch the armour, and the hull's object hears which of its colliders it was.
    int hullEnters = hullHooks->enters;
    GameObject* shell = object("Shell", Vector3(0, 0.3f, 6), 12);
    sphere(shell, 0.1f);
    Rigidbody* srb = body(shell, 1, false);
    auto* shellHooks = shell->AddComponent<Hooks>();
    srb->setVelocity(Vector3(0, 0, -20));
    seconds(0.5f);
    ASSERT_EQ(shellHooks->enters, 1);
    EXPECT_EQ(shellHooks->enterEvents[0].collider, armour);
    EXPECT_EQ(shellHooks->enterEvents[0].gameObject, plate);
    EXPECT_EQ(shellHooks->enterEvents[0].rigidbody, rb);
    EXPECT_GT(srb->velocity().z, -5.0f) << "the plate stopped it";
    ASSERT_GT(hullHooks->enters, hullEnters);
    EXPECT_EQ(hullHooks->enterEvents.back().thisCollider, armour);
    EXPECT_EQ(hullHooks->enterEvents.back().collider->gameObject().name(), "Shell");
}

TEST_F(Layers, changing_a_layer_at_run_time_takes_effect_before_the_next_step) {
    tankLayerRules();
    GameObject* wheel = object("Wheel", Vector3(0, 5, 0), 9);
    box(wheel, Vector3(4, 4, 0.5f));
    // Made on layer 0 like a template, moved to the shell layer right after.
    GameObject* shell = object("Shell", Vector3(0, 5, -2), 0);
    sphere(shell, 0.1f);
    Rigidbody* rb = body(shell, 1, false);
    auto* hooks = shell->AddComponent<Hooks>();
    // The collider and the body already exist on layer 0, so the new layer has to reach them
    // before the next step. If it came late, the shell would hit the wheel: it moves 0.4 m a step
    // and the wheel is 0.5 m thick, too much to skip by chance.
    shell->setLayer(12);
    rb->setVelocity(Vector3(0, 0, 20));
    seconds(0.5f);
    EXPECT_EQ(hooks->enters, 0);
    EXPECT_GT(shell->transform().position().z, 5.0f) << "shells pass through wheels";
}

TEST_F(Layers, ignoring_a_pair_at_run_time_drops_a_resting_body_through) {
    Physics::setSleepThreshold(0.005f);
    ground(0, 50, 0);
    GameObject* crate = object("Crate", Vector3(0, 0.5f, 0), 8);
    box(crate, Vector3(1, 1, 1));
    Rigidbody* rb = body(crate, 5);
    seconds(4.0f);
    ASSERT_TRUE(rb->IsSleeping()) << "the existing pair must go even for a sleeping body";
    Physics::IgnoreLayerCollision(0, 8, true);
    // Free fall for 1 s ends near y = -4.4, so -2 leaves room. A crate that slept on would still
    // read 0.5.
    seconds(1.0f);
    EXPECT_LT(crate->transform().position().y, -2.0f);
}

TEST_F(Layers, ignore_collision_parts_two_colliders_and_can_join_them_again) {
    ground(0, 50);
    GameObject* crate = object("Crate", Vector3(0, 0.5f, 0));
    Collider* c = box(crate, Vector3(1, 1, 1));
    body(crate, 5);
    Collider* g = engine.scene().Find("Ground")->GetComponent<BoxCollider>();
    seconds(0.5f);
    Physics::IgnoreCollision(*c, *g, true);
    // In 0.3 s the crate falls about 0.44 m, so its centre is near 0.06 and it is well inside the
    // ground.
    seconds(0.3f);
    EXPECT_LT(crate->transform().position().y, 0.2f);
    Physics::IgnoreCollision(*c, *g, false);
    // The crate is lifted out before the next step runs. Left where it was when the pair was
    // joined again, it would be resolved as a deep overlap instead of landing from above.
    crate->transform().setPosition(Vector3(0, 3, 0));
    seconds(2.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

// The last field is the number of collision enters the shell must hear in its flight, so 0 means
// that it has to pass the plate unnoticed.
struct ShellCase {
    const char* name;
    CollisionDetectionMode mode;
    bool inCompound;  // plate carried by a body, behind a wheel the shell ignores
    int enters;
};

TEST_F(Contacts, a_five_hundred_metre_per_second_shell_hits_a_five_centimetre_plate_exactly_once) {
    tankLayerRules();
    const ShellCase cases[] = {
        {"discrete misses", CollisionDetectionMode::Discrete, false, 0},
        {"continuous, static plate", CollisionDetectionMode::ContinuousDynamic, false, 1},
        {"continuous, plate inside a compound", CollisionDetectionMode::ContinuousDynamic, true, 1},
        {"continuous mode", CollisionDetectionMode::Continuous, true, 1},
    };
    float x = 0;
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        x += 20;
        GameObject* target = nullptr;
        Collider* plateCollider = nullptr;
        if (c.inCompound) {
            target = object("Tank", Vector3(x, 5, 0), 11);
            // The wheel fills z from -1.6 to -0.4, in the shell's path just before the plate. A
            // sweep that stopped at the compound's first shape, without asking for its layer,
            // would report the wheel or lose the plate.
            GameObject* wheel = object("Wheel", Vector3(x, 5, -1), 9, target);
            sphere(wheel, 0.6f);
            GameObject* plate = object("Plate", Vector3(x, 5, 0), 13, target);
            plateCollider = box(plate, Vector3(2, 2, 0.05f));
            body(target, 20000, false);
        } else {
            target = object("Plate", Vector3(x, 5, 0), 13);
            plateCollider = box(target, Vector3(2, 2, 0.05f));
        }
        // At 500 m/s a 0.02 s step covers 10 m, so the shell stands at z = -31.3, -21.3, -11.3,
        // -1.3 and then 8.7. None of these touches a plate 0.05 m thick at z = 0, so the discrete
        // case has to miss and only a test along the path can find it.
        GameObject* shell = object("Shell", Vector3(x, 5, -31.3f), 12);
        sphere(shell, 0.05f);
        Rigidbody* rb = body(shell, 5, false);
        rb->setCollisionDetectionMode(c.mode);
        auto* hooks = shell->AddComponent<Hooks>();
        rb->setVelocity(Vector3(0, 0, 500));
        seconds(0.3f);
        EXPECT_EQ(hooks->enters, c.enters);
        if (c.enters > 0 && !hooks->enterEvents.empty()) {
            const auto& e = hooks->enterEvents.front();
            EXPECT_EQ(e.collider, plateCollider);
            EXPECT_NEAR(e.relativeVelocity.magnitude(), 500, 5) << "the speed before the step, not after the bounce";
            ASSERT_FALSE(e.contacts.empty());
            EXPECT_NEAR(std::fabs(e.contacts[0].normal.z), 1, 0.05f);
            EXPECT_LT(shell->transform().position().z, 0.5f) << "it did not go through";
        }
        Destroy(shell);
        Destroy(target);
        steps(1);
    }
}

TEST_F(Contacts, collision_enter_stay_and_exit_come_once_per_touch) {
    ground(0, 50);
    GameObject* ball = object("Ball", Vector3(0, 3, 0));
    sphere(ball, 0.5f);
    Rigidbody* rb = body(ball, 1);
    auto* hooks = ball->AddComponent<Hooks>();
    auto* groundHooks = engine.scene().Find("Ground")->AddComponent<Hooks>();
    // The fall of 2.5 m takes 0.71 s, which leaves about 0.79 s, or 39 steps, on the ground:
    // enough for more than 20 stays.
    seconds(1.5f);
    EXPECT_EQ(hooks->enters, 1);
    EXPECT_EQ(groundHooks->enters, 1) << "a static collider's object hears it too";
    EXPECT_GT(hooks->stays, 20);
    EXPECT_EQ(hooks->exits, 0);
    const auto& e = hooks->enterEvents.front();
    // For the ball this is its own velocity relative to the ground, so a fall is negative: about
    // -7.0 m/s, the speed on arrival.
    EXPECT_NEAR(e.relativeVelocity.y, -std::sqrt(2 * 9.81f * 2.5f), 0.4f);
    EXPECT_GT(e.contacts[0].normal.y, 0.95f) << "normals point toward the receiving collider";
    EXPECT_LT(groundHooks->enterEvents.front().contacts[0].normal.y, -0.95f);
    EXPECT_GT(e.impulse.y, 0.0f);
    // At 8 m/s upward the ball is in the air for about 1.6 s, so within 0.5 s it leaves once and
    // cannot come back for a second touch.
    rb->setVelocity(Vector3(0, 8, 0));
    seconds(0.5f);
    EXPECT_EQ(hooks->exits, 1);
}

TEST_F(Contacts, destroying_a_collider_from_its_own_hook_is_safe) {
    ground(0, 50);
    struct Vanish : Component {
        // The object goes while its own contact is still being reported, and this component and
        // the collider go with it, so the reporting must not use them after the hook returns.
        void OnCollisionEnter(const Collision&) override { DestroyImmediate(&gameObject()); }
    };
    for (int i = 0; i < 5; ++i) {
        // Rising start heights make the balls land on different steps, which spreads the removals
        // over the run. At 1 m apart with radius 0.4 they do not touch each other.
        GameObject* ball = object("Ball", Vector3(static_cast<float>(i), 1 + 0.3f * i, 0));
        sphere(ball, 0.4f);
        body(ball, 1);
        ball->AddComponent<Vanish>();
    }
    seconds(2.0f);
    EXPECT_EQ(engine.scene().Find("Ball"), nullptr);
}

// Spheres and boxes meet through their own closed-form test: at the surface, whichever of the two moves,
// from a drop, from deep inside and on a tilted face.
TEST_F(Contacts, spheres_and_boxes_meet_at_their_surfaces_whichever_moves_and_however_deep) {
    ground(0, 400);
    struct Case { const char* name; float startY; };
    // For a centre inside the box, the box's closest point is the centre itself, which gives no
    // direction to push in. The second case therefore needs its own way out, up through the top
    // face at y = 0.
    const Case drops[] = {{"dropped from 2 m", 2.5f}, {"started with its centre 0.1 m inside the box", -0.1f}};
    float x = -10;
    std::vector<GameObject*> balls;
    for (const Case& c : drops) {
        GameObject* ball = object("Ball", Vector3(x += 4, c.startY, 0));
        sphere(ball, 0.5f);
        body(ball, 10);
        balls.push_back(ball);
    }
    // A 20 degree ramp falling toward +z, its top face through the origin of its object, and a ball
    // rolling down it.
    GameObject* ramp = object("Ramp", Vector3(20, 5, 0));
    ramp->transform().setRotation(Quaternion::Euler(20, 0, 0));
    box(ramp, Vector3(4, 1, 20), Vector3(0, -0.5f, 0));
    // The point is given in the ramp's own frame: 6 m downhill from the middle and one radius
    // above the top face, so the ball starts just touching.
    GameObject* roller = object("Roller", ramp->transform().TransformPoint(Vector3(0, 0.5f, 6)));
    sphere(roller, 0.5f);
    body(roller, 10);
    // A box body falling onto a static ball: the pair the other way round.
    GameObject* post = object("Post", Vector3(30, 0.5f, 0));
    sphere(post, 0.5f);
    GameObject* crate = object("Crate", Vector3(30, 3, 0));
    box(crate, Vector3(1, 1, 1));
    body(crate, 10);
    // The crate may tumble off the post later, so its final position would not tell how deep it
    // went; the smallest distance reached does. The start value of 10 is above the first distance
    // of 2.5 m, so the first step replaces it.
    float closest = 10, worstOffRamp = 0;
    eachStep(object("Watch", Vector3::zero()), [&] {
        closest = std::min(closest, Vector3::Distance(crate->transform().position(), post->transform().position()));
        const Vector3 local = ramp->transform().InverseTransformPoint(roller->transform().position());
        // The ramp ends at z = 10 in its own frame and the ball drops off there, so its height
        // counts only up to 9 m.
        if (std::fabs(local.z) < 9.0f) worstOffRamp = std::max(worstOffRamp, std::fabs(local.y - 0.5f));
    });
    seconds(3.0f);
    for (size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(drops[i].name);
        EXPECT_NEAR(balls[i]->transform().position().y, 0.5f, 0.02f) << "at rest on the top face";
        EXPECT_LT(balls[i]->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
    }
    EXPECT_LT(worstOffRamp, 0.03f) << "the ball rolls on the tilted face, neither sinking nor hopping";
    EXPECT_GT(ramp->transform().InverseTransformPoint(roller->transform().position()).z, 9.0f) << "down the slope";
    EXPECT_GT(closest, 0.95f) << "a falling box stops on the ball's surface (half its side plus the radius)";
}

// Wheels on terrain: a ball on a height field rests on its surface and rolls down it, whichever of the two
// the world met first (the pair comes in either order).
TEST_F(Contacts, a_ball_on_a_height_field_rolls_down_its_surface_whichever_came_first) {
    auto ball = [this](float z) {
        GameObject* b = object("Ball", Vector3(2, 4, z));
        sphere(b, 0.5f);
        body(b, 10);
        return b;
    };
    GameObject* first = ball(-2);
    // This step lets the world take in the first ball before the terrain exists. The second ball
    // is made after the terrain, which gives both orders of the pair.
    steps(1);
    GameObject* land = object("Land", Vector3(0, 0, 0));
    std::vector<float> h(9 * 9);
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x) h[static_cast<size_t>(z * 9 + x)] = 0.5f * static_cast<float>(x);  // 1 in 4 up +x
    // Nine samples 2 m apart span 16 m around the object, so the land is 0 m high at x = -8 and 4
    // m at x = 8.
    land->AddComponent<platform::TerrainCollider>()->setHeights(9, 9, 2.0f, h);
    steps(1);
    GameObject* second = ball(2);
    // The surface is y = 0.25 x + 2 (sample 4, 2 m high, is the centre); a ball on it stands its radius
    // off along the normal.
    const Vector3 normal = Vector3(-0.25f, 1, 0).normalized();
    auto offSurface = [&](GameObject* b) {
        const Vector3 p = b->transform().position();
        // The point (0, 2, p.z) lies on the surface, so the dot product is the centre's distance
        // from it along the normal. A ball at its start, x = 2 and y = 4, gives (2 - 0.5) / 1.031
        // = 1.46 m.
        return Vector3::Dot(p - Vector3(0, 2, p.z), normal);
    };
    seconds(0.7f);  // dropped from 1.5 m: landed
    float worst = 0;
    eachStep(object("Watch", Vector3::zero()), [&] {
        for (GameObject* b : {first, second}) worst = std::max(worst, std::fabs(offSurface(b) - 0.5f));
    });
    seconds(1.0f);
    EXPECT_LT(worst, 0.02f) << "rolling on the surface, neither sinking nor hopping";
    // Downhill is -x and both balls start at x = 2. The first has a head start of two steps, so
    // the distances are compared with a tenth of leeway.
    const float downFirst = 2 - first->transform().position().x, downSecond = 2 - second->transform().position().x;
    EXPECT_GT(downFirst, 1.0f) << "down the slope";
    EXPECT_NEAR(downSecond, downFirst, 0.1f * downFirst) << "either order rolls the same";
}

TEST_F(Triggers, a_body_crossing_a_static_volume_enters_stays_and_exits_once) {
    struct Case {
        const char* name;
        bool ignoreLayers;
        int enters;
    };
    const Case cases[] = {{"crossing", false, 1}, {"layers ignored", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine local;
        Scene& s = local.scene();
        GameObject* volume = s.CreateGameObject("Volume");
        volume->setLayer(2);
        auto* vbox = volume->AddComponent<BoxCollider>();
        vbox->size = Vector3(2, 2, 2);
        vbox->isTrigger = true;
        auto* hooks = volume->AddComponent<Hooks>();
        GameObject* ball = s.CreateGameObject("Ball");
        ball->setLayer(11);
        ball->transform().setPosition(Vector3(-4, 0, 0));
        Collider* ballCollider = ball->AddComponent<SphereCollider>();
        auto* rb = ball->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->setVelocity(Vector3(5, 0, 0));
        if (c.ignoreLayers) Physics::IgnoreLayerCollision(2, 11, true);
        local.RunFor(2.0f, 0.02f);
        EXPECT_EQ(hooks->triggerEnters, c.enters);
        EXPECT_EQ(hooks->triggerExits, c.enters);
        EXPECT_EQ(hooks->enters, 0) << "a trigger is no contact";
        EXPECT_GT(ball->transform().position().x, 5.0f) << "nothing pushed the ball";
        if (c.enters) {
            // Overlapping while |x| < 1.5 m: 3 m at 5 m/s is 30 steps.
            EXPECT_NEAR(hooks->triggerStays, 30, 2);
            EXPECT_EQ(hooks->triggerOthers.front(), ballCollider);
        }
    }
}

TEST_F(Triggers, a_trigger_inside_a_compound_follows_its_body_and_reports_on_its_own_object) {
    GameObject* wall = object("Wall", Vector3(0, 0, 10));
    box(wall, Vector3(20, 20, 1));
    GameObject* tank = object("Tank", Vector3(0, 0, 0), 11);
    box(tank, Vector3(2, 1, 3));
    GameObject* sensor = object("Sensor", Vector3(0, 0, 3), 2, tank);
    auto* zone = sphere(sensor, 1.0f);
    zone->isTrigger = true;
    auto* sensorHooks = sensor->AddComponent<Hooks>();
    auto* tankHooks = tank->AddComponent<Hooks>();
    Rigidbody* rb = body(tank, 1000, false);
    rb->setVelocity(Vector3(0, 0, 2));
    seconds(1.8f);  // the sensor (front at 4 m) reaches the wall (9.5 m) at 2.75 s; not yet
    EXPECT_EQ(sensorHooks->triggerEnters, 0);
    // After 3 s in all, the sensor's front is at z = 10, past the wall's face at 9.5, while the
    // hull's own front is only at 7.5. So only the sensor can have met the wall.
    seconds(1.2f);
    EXPECT_EQ(sensorHooks->triggerEnters, 1);
    EXPECT_EQ(sensorHooks->triggerOthers.front(), wall->GetComponent<BoxCollider>());
    EXPECT_EQ(tankHooks->triggerEnters, 0) << "trigger hooks go to the trigger's object";
    EXPECT_EQ(tankHooks->enters, 0) << "the hull itself has not touched the wall";
    EXPECT_NEAR(rb->velocity().z, 2, 1e-3f) << "the sensor adds no contact";
    EXPECT_FLOAT_EQ(rb->mass, 1000);
}

TEST_F(Triggers, turning_a_collider_into_a_trigger_at_run_time_lets_bodies_through) {
    GameObject* floor = object("Floor", Vector3(0, -1, 0));
    Collider* c = box(floor, Vector3(20, 2, 20));
    auto* hooks = floor->AddComponent<Hooks>();
    GameObject* crate = object("Crate", Vector3(0, 0.5f, 0));
    box(crate, Vector3(1, 1, 1));
    body(crate, 5);
    seconds(1.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    c->isTrigger = true;  // a plain field write is noticed too
    // The crate is already resting on the floor when the floor becomes a trigger, and that still
    // has to arrive as one enter.
    seconds(1.0f);
    EXPECT_LT(crate->transform().position().y, -0.5f);
    EXPECT_EQ(hooks->triggerEnters, 1);
    c->setIsTrigger(false);
    EXPECT_FALSE(c->isTrigger);
}


TEST_F(Triggers, a_trigger_box_that_grows_and_shrinks_every_step_meets_a_body_at_its_edge) {
    // The way a sensor stretches with speed: the box changes size each step and is resized in place.
    GameObject* volume = object("Sensor", Vector3(0, 0, 0), 2);
    BoxCollider* sensor = box(volume, Vector3(1, 1, 1));
    sensor->isTrigger = true;
    auto* hooks = volume->AddComponent<Hooks>();
    GameObject* ball = object("Ball", Vector3(0, 0, 5), 11);
    sphere(ball, 0.5f);
    body(ball, 1, false);
    float length = 1;
    float grownAtEnter = -1;
    eachStep(volume, [&] {
        length += hooks->triggerEnters == 0 ? 0.1f : -0.1f;
        // A size below zero would be refused and leave the box at its last good length, so the
        // shrinking stops at 0.
        sensor->size = Vector3(1, 1, std::max(length, 0.0f));
        if (hooks->triggerEnters == 1 && grownAtEnter < 0) grownAtEnter = length;
    });
    // These are 200 steps: about 80 grow the box from 1 m to 9 m, and the remaining 120 are more
    // than enough to shrink it to nothing.
    engine.RunFor(4.0f, 0.02f);
    EXPECT_EQ(hooks->triggerEnters, 1);
    EXPECT_EQ(hooks->triggerExits, 1) << "shrinking back lets the ball go";
    // The ball's near side is 4.5 m out: the box reaches it at 9 m long.
    EXPECT_NEAR(grownAtEnter, 9.0f, 0.45f);
    EXPECT_NEAR(Vector3::Distance(ball->transform().position(), Vector3(0, 0, 5)), 0.0f, 1e-4f) << "a trigger pushes nothing";
}

}  // namespace
}  // namespace physics_test
