/*
 * Fires shells at box targets in a simulated scene and checks the damage, the effects left behind
 * and the fate of the shell. A test builds its targets and a shell with a set velocity, runs some
 * frames and then reads what the recording receivers collected. The receiver's answer tells the
 * shell whether its hit destroyed the target, which decides between vanishing and ricocheting.
 * Effects are templates carrying a probe component, so spawned copies can be counted by name.
 * Armor-piercing shells use type 0 and high-explosive ones type 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "kit/damage/damage_test_tank.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "platform/core/log.h"
#include "platform/physics/collision.h"

using namespace Varnak::Ostrak;
using namespace ostrak_test;
using platform::GameObject;
using platform::Vector3;

namespace {

/// A receiver that records what reaches it and answers as told.
class Record_Receiver : public Damage_Control_00_Base_CS {
public:
    std::vector<float> damages;
    std::vector<int> types;
    // Returned to the shell from Get_Damage; true means the hit destroyed the target. The receiver
    // itself stays in place either way, so its records can still be read.
    bool answer = false;
    bool Get_Damage(float damage, int bulletType) override {
        damages.push_back(damage);
        types.push_back(bulletType);
        return answer;
    }
};
// The registration names the damage base class as parent, the type through which shell code can
// know a receiver that exists in this test alone.
const platform::Register<Record_Receiver> recordType("Shell_Test_Record_Receiver", [](auto& t) {
    t.template base<Damage_Control_00_Base_CS>();
});

// An empty marker: its sole use is to make spawned effects findable in the scene.
class Effect_Probe : public platform::Component {};
const platform::Register<Effect_Probe> effectType("Shell_Test_Effect_Probe", [](auto& t) {
    t.template base<platform::Component>();
});

class ShellTest : public DamageScene {
protected:
    /// A static box target with a recording receiver.
    Record_Receiver* target(const std::string& name, Vector3 at, Vector3 size, float yaw = 0) {
        GameObject* go = make(name, nullptr, at);
        go->transform().setRotation(platform::Quaternion::Euler(0, yaw, 0));
        go->AddComponent<platform::BoxCollider>()->size = size;
        return go->AddComponent<Record_Receiver>();
    }
    GameObject* effect(const std::string& name) {
        // The object is created among the templates, not in the scene, so the template itself does
        // not add to the count in effects().
        GameObject* go = engine.templates().CreateGameObject(name);
        go->AddComponent<Effect_Probe>();
        return go;
    }
    /// A free-flying shell already moving at `velocity`.
    Bullet_Control_CS* shell(Vector3 at, Vector3 velocity, int type = 0) {
        GameObject* go = make("Shell", nullptr, at);
        go->setLayer(12);
        go->setTag("Finish");
        go->transform().setRotation(platform::Quaternion::LookRotation(velocity));
        auto* body = go->AddComponent<platform::Rigidbody>();
        // Without gravity the shell flies straight and arrives at its launch speed, which keeps
        // the expected damage easy to compute. Tests about falling turn gravity back on.
        body->useGravity = false;
        body->mass = 10;
        go->AddComponent<platform::SphereCollider>()->radius = 0.05f;
        auto* control = go->AddComponent<Bullet_Control_CS>();
        control->Type = type;
        control->Attack_Point = 100;
        // This is the reference speed for the damage formula, not the speed of flight. A shell
        // launched at 250 therefore counts as having lost half its muzzle velocity.
        control->Initial_Velocity = 500;
        control->Life_Time = 5;
        body->setVelocity(velocity);
        return control;
    }
    int effects(const std::string& name) {
        int n = 0;
        // A spawned effect is expected to carry exactly the name of its template.
        for (Effect_Probe* e : scene().FindObjectsOfType<Effect_Probe>()) n += e->name() == name;
        return n;
    }
};

}  // namespace

TEST_F(ShellTest, ap_damage_scales_with_the_square_of_the_speed_and_the_root_of_the_impact_angle) {
    // This shell never flies; it exists so that AP_Damage can be called directly with chosen
    // speeds and angles.
    GameObject* go = make("Probe_Shell");
    auto* control = go->AddComponent<Bullet_Control_CS>();
    control->Attack_Point = 100;
    control->Initial_Velocity = 500;
    struct Case {
        float speed, angle, fraction;
    };
    // Half the speed gives (250 / 500)^2 = 0.25, and double the speed gives 4, so there is no cap
    // at the muzzle velocity. The angle factor falls to 0 at 90 degrees and mirrors beyond it: 135
    // gives the same as 45, and 180 the same as 0.
    const Case cases[] = {
        {500, 0, 1},  {250, 0, 0.25f}, {500, 45, std::sqrt(0.5f)}, {500, 90, 0},
        {500, 180, 1}, {500, 135, std::sqrt(0.5f)}, {1000, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(control->AP_Damage(c.speed, c.angle), 100 * c.fraction, 1e-3f) << c.speed << " m/s at " << c.angle;
    control->Attack_Multiplier = 2;
    EXPECT_NEAR(control->AP_Damage(500, 0), 200, 1e-3f);
    control->Initial_Velocity = 0;  // never set by a spawner: the speed is ignored, the damage stays finite
    EXPECT_NEAR(control->AP_Damage(123, 0), 200, 1e-3f);
}

TEST_F(ShellTest, an_ap_hit_at_half_the_muzzle_velocity_does_a_quarter_and_an_oblique_one_less) {
    struct Case {
        float speed, yaw, fraction;
    };
    const Case cases[] = {{500, 0, 1}, {250, 0, 0.25f}, {500, 45, std::sqrt(0.5f)}};
    for (const Case& c : cases) {
        // Turning the plate by 45 degrees while the shell keeps flying along z produces the
        // oblique hit, about 70.7 of 100 points.
        Record_Receiver* plate = target("Plate", {0, 0, 20}, {6, 6, 0.2f}, c.yaw);
        Bullet_Control_CS* s = shell({0, 0, 0}, {0, 0, c.speed});
        frames(10);
        ASSERT_EQ(plate->damages.size(), 1u) << c.speed << " m/s, plate at " << c.yaw;
        // The margin is 3 percent of the expected value, since speed and angle come from the
        // physics and not from fixed numbers.
        EXPECT_NEAR(plate->damages[0], 100 * c.fraction, 100 * c.fraction * 0.03f) << c.speed << " at " << c.yaw;
        EXPECT_EQ(plate->types[0], 0);
        EXPECT_FALSE(s->isLiving);
        // Plate and shell are removed at once because the next case puts its own at the same
        // places.
        platform::DestroyImmediate(&plate->gameObject());
        platform::DestroyImmediate(&s->gameObject());
    }
}

TEST_F(ShellTest, an_ap_shell_that_destroys_goes_one_that_does_not_ricochets_and_stays_inert) {
    for (bool destroys : {true, false}) {
        Record_Receiver* plate = target("Plate", {0, 0, 10}, {4, 4, 0.2f});
        plate->answer = destroys;
        Bullet_Control_CS* s = shell({0, 0, 0}, {0, 0, 200});
        s->Ricochet_Object = effect("Ricochet");
        // The handle turns false once the object is destroyed, so it can be tested after the
        // frames have run, when the plain pointer may no longer be valid.
        platform::Ref<GameObject> shellObject = &s->gameObject();
        frames(10);
        ASSERT_EQ(plate->damages.size(), 1u);
        EXPECT_EQ(static_cast<bool>(shellObject), !destroys);
        EXPECT_EQ(effects("Ricochet"), destroys ? 0 : 1);
        if (!destroys) {
            // The ricochet sticks to what was hit.
            auto probes = scene().FindObjectsOfType<Effect_Probe>();
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0]->transform().parent(), &plate->transform());
            // A second collision of the inert shell does nothing.
            platform::Collision again;
            // The collision is made by hand with just an object and a speed of 500, enough for a
            // full-damage hit if the shell were still live. The record must stay at one entry.
            again.gameObject = &plate->gameObject();
            again.relativeVelocity = {0, 0, 500};
            shellObject->GetComponent<Bullet_Control_CS>()->OnCollisionEnter(again);
            EXPECT_EQ(plate->damages.size(), 1u);
            platform::DestroyImmediate(&probes[0]->gameObject());
            platform::DestroyImmediate(shellObject.get());
        }
        platform::DestroyImmediate(&plate->gameObject());
    }
}

TEST_F(ShellTest, an_ap_hit_on_something_without_a_receiver_leaves_an_impact_and_an_inert_shell) {
    GameObject* wall = make("Wall", nullptr, {0, 0, 10});
    wall->AddComponent<platform::BoxCollider>()->size = {4, 4, 0.5f};
    Bullet_Control_CS* s = shell({0, 0, 0}, {0, 0, 200});
    s->Impact_Object = effect("Impact");
    frames(10);
    // The shell object still exists here although its flight is over; it is removed later, when
    // its life time runs out.
    EXPECT_FALSE(s->isLiving);
    EXPECT_EQ(effects("Impact"), 1);
    auto impacts = scene().FindObjectsOfType<Effect_Probe>();
    ASSERT_EQ(impacts.size(), 1u);
    // The wall is 0.5 m thick and centred at z = 10, so its near face lies at 9.75. Unlike a
    // ricochet, the impact effect is not attached to what was hit.
    EXPECT_LT(std::fabs(impacts[0]->transform().position().z - 9.75f), 0.5f);
    EXPECT_EQ(impacts[0]->transform().parent(), nullptr);
    seconds(5.1f);  // life time
    EXPECT_EQ(scene().FindObjectsOfType<Bullet_Control_CS>().size(), 0u);
}

TEST_F(ShellTest, a_shell_points_along_its_flight_and_stays_finite_at_rest_and_in_a_vertical_drop) {
    // With zero velocity there is no direction of flight to turn towards, and a vertical drop
    // points along the usual up axis. Both are cases where a look rotation can break down.
    Bullet_Control_CS* resting = shell({0, 50, 0}, {0, 0, 0});
    Bullet_Control_CS* falling = shell({10, 50, 0}, {0, 0, 0});
    falling->GetComponent<platform::Rigidbody>()->useGravity = true;
    Bullet_Control_CS* lobbed = shell({20, 50, 0}, {0, 30, 30});
    lobbed->GetComponent<platform::Rigidbody>()->useGravity = true;
    frames(30);
    for (Bullet_Control_CS* s : {resting, falling, lobbed}) {
        EXPECT_TRUE(s->transform().rotation().isFinite());
        EXPECT_TRUE(s->transform().position().isFinite());
    }
    EXPECT_NEAR(Vector3::Dot(falling->transform().forward(), Vector3::down()), 1, 1e-3f);
    // The heading is compared with the current velocity, not the launch direction, because gravity
    // has bent the path by now.
    const Vector3 v = lobbed->GetComponent<platform::Rigidbody>()->velocity().normalized();
    EXPECT_NEAR(Vector3::Dot(lobbed->transform().forward(), v), 1, 1e-2f);
}

TEST_F(ShellTest, an_he_burst_hurts_and_pushes_by_distance_and_not_behind_a_wall) {
    // The shell bursts on a post at the origin; A stands in the open, B behind a wall, both a
    // little on the shell's side of the post so that the post itself shields neither.
    GameObject* post = make("Post", nullptr, {0, 0, 0});
    post->AddComponent<platform::BoxCollider>()->size = {0.5f, 4, 0.5f};
    Record_Receiver* a = target("A", {5, 0, -1}, {1, 4, 1});
    Record_Receiver* b = target("B", {-6, 0, -1}, {1, 4, 1});
    GameObject* wall = make("Wall", nullptr, {-3, 0, 0});
    // The wall spans x from -3.25 to -2.75 and 3 m to both sides in z, so it covers the line from
    // the burst to B.
    wall->AddComponent<platform::BoxCollider>()->size = {0.5f, 6, 6};
    for (Record_Receiver* r : {a, b}) {
        auto* body = r->gameObject().AddComponent<platform::Rigidbody>();
        body->useGravity = false;
        // A body lets the push show up as velocity, and the mass of 1000 keeps that velocity small
        // enough for the targets to stay about where they are.
        body->mass = 1000;
    }
    Bullet_Control_CS* s = shell({0, 0, -5}, {0, 0, 100}, 1);
    s->Explosion_Radius = 10;
    s->Explosion_Force = 100000;
    s->Attack_Multiplier = 2;
    s->Explosion_Object = effect("Explosion");
    // The burst may already have destroyed the shell when the test looks, so the check below
    // accepts a dead handle as well as a shell that is no longer living.
    platform::Ref<Bullet_Control_CS> shellRef(s);
    frames(10);
    EXPECT_TRUE(!shellRef || !shellRef->isLiving);  // the burst ends the shell
    EXPECT_EQ(effects("Explosion"), 1);
    // A's near face is 4.5 m to the side of the burst, met obliquely: d is about 4.55 m.
    ASSERT_EQ(a->damages.size(), 1u);
    const float d = 4.55f;
    // The effect falls with the square of the remaining share of the radius: (10 - 4.55) / 10 =
    // 0.545, squared about 0.297. That makes roughly 30 of 100 points.
    const float loss = ((10 - d) / 10) * ((10 - d) / 10);
    EXPECT_NEAR(a->damages[0], 100 * loss, 100 * loss * 0.15f);
    EXPECT_EQ(a->types[0], 1);
    // The push is scaled by the gun's multiplier, the damage is not: 2e5 N × loss for one step on 1 t.
    const Vector3 va = a->gameObject().GetComponent<platform::Rigidbody>()->velocity();
    EXPECT_NEAR(va.x, 200000 * loss * kFrame / 1000, 0.2f * 200000 * loss * kFrame / 1000);
    EXPECT_TRUE(b->damages.empty());
    EXPECT_NEAR(b->gameObject().GetComponent<platform::Rigidbody>()->velocity().magnitude(), 0, 1e-4f);
    // Ten metres of radius give 0.1 s, so twice that time is allowed before the shell must be
    // gone.
    seconds(0.2f);  // radius × 0.01 s
    EXPECT_EQ(scene().FindObjectsOfType<Bullet_Control_CS>().size(), 0u);
}

TEST_F(ShellTest, what_the_he_shell_strikes_takes_the_full_attack_value) {
    Record_Receiver* hit = target("Struck", {0, 0, 5}, {2, 2, 2});
    Bullet_Control_CS* s = shell({0, 0, 0}, {0, 0, 100}, 1);
    s->Explosion_Radius = 8;
    frames(10);
    // One entry shows that the direct hit and the burst are not counted separately for the struck
    // object.
    ASSERT_EQ(hit->damages.size(), 1u);
    // With a radius of 8 m the loss stays under 3 percent up to about 0.12 m from the burst, which
    // leaves room for the shell's own radius of 0.05 m.
    EXPECT_GT(hit->damages[0], 100 * 0.97f);
    EXPECT_LE(hit->damages[0], 100.0f);
}

TEST_F(ShellTest, an_he_burst_reaching_a_hull_through_several_colliders_destroys_it_once) {
    makeMissionHandler();
    TestTank tank = makeTank("Target", {0, 0, 10});
    // The plate hangs on the hull 3.1 m towards the shell, giving the burst an armor collider to
    // reach in addition to those of the tank itself.
    GameObject* plate = make("Front_Plate", tank.hull, {0, 0, -3.1f});
    plate->AddComponent<platform::BoxCollider>()->size = {3, 1.5f, 0.1f};
    plate->AddComponent<Damage_Control_09_Armor_Collider_CS>();
    tank.center->MainBody_HP = 150;
    frames(1);
    Bullet_Control_CS* s = shell({0, 0, 0}, {0, 0, 100}, 1);
    // 1000 points against 150 leave far more than is needed to kill, so a second damage report
    // from another collider would arrive at a hull that is already dead.
    s->Attack_Point = 1000;
    s->Explosion_Radius = 12;
    frames(10);
    EXPECT_TRUE(tank.center->isDead);
    EXPECT_EQ(tank.root->tag(), "Finish");
    frames(1);
    // The coin entry stands for one death; if the destruction ran once per collider, there would
    // be more than one.
    EXPECT_EQ(coins().size(), 1u);
}

TEST_F(ShellTest, debug_lines_report_the_damage_and_the_angle) {
    Record_Receiver* plate = target("Plate", {0, 0, 10}, {4, 4, 0.2f});
    Bullet_Control_CS* s = shell({0, 0, 0}, {0, 0, 500});
    s->Debug_Flag = true;
    // The capture has to exist before the frames run, since the lines are written during the hit.
    // The fragments check the wording around the numbers and leave the values open.
    platform::LogCapture log;
    frames(5);
    ASSERT_EQ(plate->damages.size(), 1u);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Line, "AP Damage "));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Line, " on Plate ("));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Line, " degrees)"));
}
