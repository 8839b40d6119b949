/*
 * Builds a tank from bare objects and follows a shot through it: Fire accepts or refuses the
 * request, the muzzles spawn shells from templates, the barrels recoil, the hull is pushed back
 * and the reload blocks the next shot. A test usually builds a gun, changes its fields, runs one
 * frame so that the components start with those values, and then fires. Time passes only through
 * frames(), at 0.02 s each, so waits are exact frame counts. The free-mode flag and the global
 * store are shared by the whole process, so the fixture resets both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Recoil_Brake_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/store/temp_folder.h"
#include "platform/ui/ui_animation.h"

using namespace Varnak::Ostrak;
using platform::GameObject;
using platform::Vector3;

namespace {

/// Stands in for a player's fire adapter: counts its polls and fires on each.
class Trigger_Adapter : public Cannon_Fire_Input_00_Base_CS {
public:
    int polls = 0;
    bool prepared = false;
    void Prepare(Cannon_Fire_CS& controller) override {
        // Get_Input fires through cannonFireScript, which this class never sets itself, so the
        // base has to be prepared as well.
        Cannon_Fire_Input_00_Base_CS::Prepare(controller);
        prepared = true;
    }
    void Get_Input() override {
        // Counted before the null check, so a poll shows even when there is no controller to fire.
        ++polls;
        if (cannonFireScript) cannonFireScript->Fire();
    }
};
// A static object, so the type is registered before the tests run and can be added like any other
// component.
const platform::Register<Trigger_Adapter> triggerType("Fire_Test_Trigger_Adapter", [](auto& t) {
    t.template base<Cannon_Fire_Input_00_Base_CS>();
});

// Plain pointers into the scene, which owns the objects; they dangle once the root is destroyed.
// Barrels and muzzles share an index: muzzles[i] sits on barrels[i].
struct Gun {
    GameObject* root = nullptr;
    GameObject* hull = nullptr;
    GameObject* turret = nullptr;
    GameObject* cannon = nullptr;
    std::vector<GameObject*> barrels;
    std::vector<Bullet_Generator_CS*> muzzles;
    Cannon_Fire_CS* fire = nullptr;
    platform::Rigidbody* body = nullptr;
};

class FireTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        DorLevelSelectionManager::isfreemode = false;
        platform::Store::OpenGlobal(folder.path());
        platform::Store::global().DeleteAll();
    }
    void TearDown() override { DorLevelSelectionManager::isfreemode = false; }

    // The position is local to the parent, or a world position when there is none.
    GameObject* make(const std::string& name, GameObject* parent = nullptr, Vector3 at = {}) {
        GameObject* go = engine.scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go->transform().setLocalPosition(at);
        return go;
    }
    void frames(int n) {
        // The tests often wait 40 frames, which is 0.8 s and so longer than the default reload of
        // about 0.67 s.
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    /// A shell template named `name`: a small ball with a body and Bullet_Control_CS.
    GameObject* shellTemplate(const std::string& name) {
        // Made among the templates and not in the scene, so the shell counts below see fired
        // shells alone.
        GameObject* shell = engine.templates().CreateGameObject(name);
        auto* body = shell->AddComponent<platform::Rigidbody>();
        // Without gravity a fired shell keeps its muzzle velocity, which lets the tests compare it
        // closely.
        body->useGravity = false;
        body->mass = 10;
        shell->AddComponent<platform::SphereCollider>()->radius = 0.05f;
        shell->AddComponent<Bullet_Control_CS>();
        return shell;
    }

    /// A floating hull with turret, gun and one muzzle per barrel type given.
    Gun makeGun(const std::vector<int>& barrelTypes) {
        Gun g;
        g.root = make("Tank");
        g.hull = make("MainBody", g.root);
        g.body = g.hull->AddComponent<platform::Rigidbody>();
        g.body->mass = 20000;
        // There is no ground in these tests; without this the hull would fall and spoil the
        // velocity checks.
        g.body->useGravity = false;
        g.hull->AddComponent<platform::BoxCollider>()->size = {3, 1.5f, 6};
        g.turret = make("Turret_Base", g.hull, {0, 1.5f, 0});
        g.turret->AddComponent<Turret_Horizontal_CS>();
        g.cannon = make("Cannon_Base", g.turret, {0, 0.3f, 1});
        g.cannon->AddComponent<Cannon_Vertical_CS>();
        g.fire = g.cannon->AddComponent<Cannon_Fire_CS>();
        g.fire->Input_Type = 7;  // no adapter of its own
        for (size_t i = 0; i < barrelTypes.size(); ++i) {
            GameObject* barrel = make("Barrel_Base_" + std::to_string(i), g.cannon, {0.3f * float(i), 0, 0.5f});
            auto* recoil = barrel->AddComponent<Recoil_Brake_CS>();
            // Recoil brake and generator get the same type, so the barrel that recoils is the one
            // whose shell appears. Types 1 and 2 take turns, while type 0 takes part in every
            // shot.
            recoil->Barrel_Type = barrelTypes[i];
            GameObject* muzzle = make("Muzzle_" + std::to_string(i), barrel, {0, 0, 3});
            auto* generator = muzzle->AddComponent<Bullet_Generator_CS>();
            generator->Barrel_Type = barrelTypes[i];
            // The type is part of the name and a fired shell keeps its template's name, so
            // shellsByName can tell which barrel fired.
            generator->AP_Bullet_Prefab = shellTemplate("Shell_" + std::to_string(barrelTypes[i]));
            generator->HE_Bullet_Prefab = shellTemplate("HE_Shell");
            g.barrels.push_back(barrel);
            g.muzzles.push_back(generator);
        }
        return g;
    }

    std::map<std::string, int> shellsByName() {
        std::map<std::string, int> m;
        for (Bullet_Control_CS* s : engine.scene().FindObjectsOfType<Bullet_Control_CS>()) ++m[s->name()];
        return m;
    }
    int shellCount() { return static_cast<int>(engine.scene().FindObjectsOfType<Bullet_Control_CS>().size()); }

    ostrak_test::TempFolder folder{"ostrak-fire"};
    platform::Engine engine;
};

}  // namespace

TEST_F(FireTest, the_next_shot_is_possible_a_third_of_the_reload_time_later) {
    Gun g = makeGun({0});
    frames(1);
    g.fire->Fire();
    ASSERT_FALSE(g.fire->Is_Loaded);
    float waited = 0;
    // The limit of 5 s turns a gun that never reloads into a failed check and not an endless loop.
    while (!g.fire->Is_Loaded && waited < 5) {
        frames(1);
        waited += kFrame;
    }
    // The wait is counted in whole frames: 0.667 s needs 34 frames, or 0.68 s, which is within the
    // tolerance of 0.03 s.
    EXPECT_NEAR(waited, 2.0f / 3.0f, kFrame * 1.5f);
    // The counter ends at the full Reload_Time although only a third of that time has passed, so
    // it is not a clock in seconds.
    EXPECT_FLOAT_EQ(g.fire->Loading_Count, g.fire->Reload_Time);
}

TEST_F(FireTest, fire_on_an_unloaded_gun_does_nothing) {
    Gun g = makeGun({1, 2});
    frames(1);
    g.fire->Fire();
    g.fire->Fire();  // same frame
    frames(5);
    g.fire->Fire();  // while reloading
    frames(1);
    // Both barrels could fire, but one shot uses barrel 1 alone, so a second shell would mean that
    // a refused call got through.
    EXPECT_EQ(shellCount(), 1);
    frames(40);
    ASSERT_TRUE(g.fire->Is_Loaded);
    EXPECT_EQ(g.fire->direction, 2);  // flipped once, by the one reload
}

TEST_F(FireTest, two_barrels_alternate_from_barrel_one_and_a_common_spawner_fires_every_shot) {
    Gun g = makeGun({1, 2, 0});
    frames(1);
    // Running totals, since the shells fly on and stay in the scene: the first shot adds types 1
    // and 0, the second 2 and 0, the third 1 and 0 again.
    const std::vector<std::map<std::string, int>> expected = {
        {{"Shell_1", 1}, {"Shell_0", 1}},
        {{"Shell_1", 1}, {"Shell_2", 1}, {"Shell_0", 2}},
        {{"Shell_1", 2}, {"Shell_2", 1}, {"Shell_0", 3}},
    };
    for (const auto& after : expected) {
        g.fire->Fire();
        frames(1);
        EXPECT_EQ(shellsByName(), after);
        frames(40);
    }
}

TEST_F(FireTest, the_hull_is_kicked_back_along_the_line_of_fire) {
    Gun g = makeGun({0});
    g.fire->Recoil_Force = 5000;
    frames(1);
    g.fire->Fire();
    // The kick goes to the rigid body, so physics has to step before the velocity is read.
    frames(2);
    const Vector3 v = g.body->velocity();
    // 5000 N·s on 20 t: 0.25 m/s backwards (the lever arm adds a little spin, not speed).
    EXPECT_NEAR(v.z, -0.25f, 0.03f);
    // The single barrel lies on the hull's centre line and points along z, so nothing may push the
    // hull sideways.
    EXPECT_NEAR(v.x, 0, 0.01f);
}

TEST_F(FireTest, the_shell_rests_at_the_muzzle_for_one_fixed_step_then_flies_at_the_muzzle_velocity) {
    Gun g = makeGun({0});
    g.muzzles[0]->Initial_Velocity = 300;
    g.muzzles[0]->Offset = 0.5f;
    frames(1);
    // Taken before the shot, because the muzzle hangs on the barrel and moves back with its
    // recoil.
    const Vector3 muzzle = g.muzzles[0]->transform().position();
    g.fire->Fire();
    auto shells = engine.scene().FindObjectsOfType<Bullet_Control_CS>();
    ASSERT_EQ(shells.size(), 1u);
    GameObject& shell = shells[0]->gameObject();
    // No frame has run since Fire, so this is the spawn position: the muzzle plus Offset along the
    // barrel, which points along +z here.
    EXPECT_NEAR(Vector3::Distance(shell.transform().position(), muzzle + Vector3(0, 0, 0.5f)), 0, 1e-3f);
    EXPECT_EQ(shell.tag(), "Finish");
    EXPECT_EQ(shell.layer(), 12);
    EXPECT_FLOAT_EQ(shells[0]->Initial_Velocity, 300);
    EXPECT_FLOAT_EQ(shells[0]->Attack_Point, 500);
    auto* body = shell.GetComponent<platform::Rigidbody>();
    EXPECT_NEAR(body->velocity().magnitude(), 0, 1e-3f);
    frames(1);
    EXPECT_NEAR(body->velocity().z, 300, 1e-2f);
    EXPECT_NEAR(body->velocity().y, 0, 1e-2f);
}

TEST_F(FireTest, shell_types_cycle_from_the_initial_type_and_the_laying_follows_the_loaded_shell) {
    struct Case {
        int initial;
        std::vector<int> types;  // at start, then after each switch
    };
    // The starts 5 and -3 are outside the two known types and must fall back to type 0.
    const Case cases[] = {{0, {0, 1, 0}}, {1, {1, 0, 1}}, {5, {0, 1, 0}}, {-3, {0, 1, 0}}};
    for (const Case& c : cases) {
        Gun g = makeGun({0});
        g.muzzles[0]->Initial_Bullet_Type = c.initial;
        g.muzzles[0]->Initial_Velocity = 800;
        g.muzzles[0]->Initial_Velocity_HE = 400;
        // The initial type and velocities are taken up when the generator starts, so they have to
        // be set before this frame.
        frames(1);
        for (size_t i = 0; i < c.types.size(); ++i) {
            // Step 0 checks the state at the start; each later step switches once first.
            if (i > 0) g.muzzles[0]->Switch_Bullet_Type();
            const float v = c.types[i] == 0 ? 800.0f : 400.0f;
            EXPECT_EQ(g.muzzles[0]->bulletType, c.types[i]) << "initial " << c.initial << " step " << i;
            EXPECT_FLOAT_EQ(g.muzzles[0]->bulletVelocity, v);
            // The turret's lead and the gun's elevation depend on the shell's speed, so a switch
            // must reach both or they would lay for the wrong shell.
            EXPECT_FLOAT_EQ(g.turret->GetComponent<Turret_Horizontal_CS>()->Bullet_Velocity, v);
            EXPECT_FLOAT_EQ(g.cannon->GetComponent<Cannon_Vertical_CS>()->Bullet_Velocity, v);
        }
        // Removed at once, so the next case does not build its gun inside this one.
        platform::DestroyImmediate(g.root);
    }
}

TEST_F(FireTest, a_missing_shell_template_is_reported_and_the_gun_still_reloads) {
    Gun g = makeGun({0});
    g.muzzles[0]->AP_Bullet_Prefab = nullptr;
    frames(1);
    platform::LogCapture log;
    g.fire->Fire();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "'AP_Bullet_Prefab' is not assigned in the 'Bullet_Generator'."));
    EXPECT_EQ(shellCount(), 0);
    // The reload starts even though no shell came out, so a missing template costs a shot but does
    // not jam the gun.
    EXPECT_FALSE(g.fire->Is_Loaded);
    g.muzzles[0]->HE_Bullet_Prefab = nullptr;
    g.muzzles[0]->Switch_Bullet_Type();
    // The second error can appear only if the gun is loaded again, so this wait also proves the
    // reload.
    frames(40);
    g.fire->Fire();
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "'HE_Bullet_Prefab' is not assigned in the 'Bullet_Generator'."));
}

TEST_F(FireTest, the_barrel_recoils_along_its_curve_and_a_shot_mid_cycle_does_not_restart_it) {
    Gun g = makeGun({0});
    // Makes the gun ready long before the barrel is, whose cycle takes about 1 s. The second shot
    // falls at 0.2 s, so a restarted cycle would end near 1.2 s, after the last check at 1.04 s.
    g.fire->Reload_Time = 0.3f;  // 0.1 s
    auto* recoil = g.barrels[0]->GetComponent<Recoil_Brake_CS>();
    frames(1);
    const float rest = g.barrels[0]->transform().localPosition().z;
    g.fire->Fire();
    frames(10);  // 0.2 s: the curve's peak
    EXPECT_NEAR(g.barrels[0]->transform().localPosition().z, rest - recoil->Recoil_Length, 0.03f);
    ASSERT_TRUE(g.fire->Is_Loaded);
    g.fire->Fire();
    EXPECT_EQ(shellCount(), 2);  // the shell still comes
    EXPECT_FALSE(recoil->isReady);
    frames(42);  // 1.04 s after the first shot: a restarted cycle would still be out
    EXPECT_TRUE(recoil->isReady);
    EXPECT_FLOAT_EQ(g.barrels[0]->transform().localPosition().z, rest);
}

TEST_F(FireTest, a_curve_with_too_few_keys_is_replaced_with_a_warning_and_listed_by_show_keyframes) {
    Gun g = makeGun({0});
    auto* recoil = g.barrels[0]->GetComponent<Recoil_Brake_CS>();
    // Two keys are one too few. The curve is set before the first frame because that is when the
    // brake checks it.
    recoil->Motion_Curve = platform::Curve{{0, 0, 0, 0}, {1, 0, 0, 0}};
    platform::LogCapture log;
    frames(1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "'Motion Curve' is not set correctly in 'Recoil_Brake_CS'."));
    ASSERT_EQ(recoil->Motion_Curve.length(), 3);
    // The replacement curve peaks at 0.2 s with the value 1, meaning the full Recoil_Length.
    EXPECT_FLOAT_EQ(recoil->Motion_Curve.Evaluate(0.2f), 1.0f);
    log.Clear();
    recoil->Show_Keyframes();
    // Three keys at five lines each, a header and four numbers, so entry 5 opens the second key
    // and entry 6 is its time.
    ASSERT_EQ(log.entries().size(), 15u);
    EXPECT_EQ(log.entries()[0].text, "Number0");
    EXPECT_EQ(log.entries()[5].text, "Number1");
    EXPECT_EQ(log.entries()[6].text, "0.2");
    EXPECT_EQ(log.entries()[8].text, "0.01895372");
}

TEST_F(FireTest, the_adapter_is_polled_only_while_loaded_and_only_for_the_selected_tank) {
    Gun g = makeGun({0});
    auto* adapter = g.cannon->AddComponent<Trigger_Adapter>();
    // Input_Type 7 creates no adapter, so this one is attached by hand, before the first frame in
    // which the controller prepares it.
    g.fire->inputScript = adapter;
    frames(1);
    EXPECT_TRUE(adapter->prepared);
    frames(10);
    EXPECT_EQ(adapter->polls, 0);  // not selected
    g.fire->Selected(true);
    frames(1);
    EXPECT_EQ(adapter->polls, 1);
    EXPECT_EQ(shellCount(), 1);
    // 0.4 s is still within the reload, so the count must not move.
    frames(20);
    EXPECT_EQ(adapter->polls, 1);  // reloading
    // 0.8 s after the shot the reload has ended once. The poll that follows fires at once and
    // starts the next reload, which is why the count is 2 and not higher.
    frames(20);
    EXPECT_EQ(adapter->polls, 2);  // held: fires again as soon as the reload ends
    EXPECT_EQ(shellCount(), 2);
}

TEST_F(FireTest, the_firing_hook_marks_the_tutorial_only_in_a_mission) {
    struct Case {
        bool freeMode;
        bool handler;
        int firsttime;
    };
    const Case cases[] = {{false, true, 1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        // The mark from the case before would otherwise still be there and hide a hook that wrote
        // nothing.
        platform::Store::global().DeleteAll();
        DorLevelSelectionManager::isfreemode = c.freeMode;
        GameObject* mission = nullptr;
        if (c.handler) {
            mission = make("Mission");
            auto* handler = mission->AddComponent<DorObjectiveHandler>();
            GameObject* fireControl = make("Fire_Control", mission);
            fireControl->AddComponent<platform::UiAnimation>();
            // The firing hook finds the fire control through this array, so the object has to be
            // listed here as well as parented to the mission.
            handler->ControlsArray.push_back(fireControl);
        }
        Gun g = makeGun({0});
        frames(1);
        g.fire->Fire();
        EXPECT_EQ(platform::Store::global().GetInt("firsttime"), c.firsttime) << c.freeMode << c.handler;
        if (mission) {
            auto* pulse = mission->transform().GetChild(0)->gameObject().GetComponent<platform::UiAnimation>();
            // In a mission the first shot stops the control's pulse; in free mode it keeps
            // running.
            EXPECT_EQ(pulse->enabled(), c.freeMode);
        }
        platform::DestroyImmediate(g.root);
        if (mission) platform::DestroyImmediate(mission);
    }
}

TEST_F(FireTest, a_destroyed_turret_silences_its_gun) {
    Gun g = makeGun({0});
    frames(1);
    // Sent to the turret, the message travels down to the cannon and barrel below it, and the
    // frame after it lets the removals take effect.
    g.turret->BroadcastMessage("Turret_Destroyed_Linkage");
    frames(1);
    // Looked up afresh, since g.fire may point to a component that no longer exists.
    EXPECT_EQ(g.cannon->GetComponent<Cannon_Fire_CS>(), nullptr);
    EXPECT_EQ(g.barrels[0]->GetComponent<Recoil_Brake_CS>(), nullptr);
}

TEST_F(FireTest, pause_stops_the_polling_and_resume_brings_it_back) {
    Gun g = makeGun({0});
    auto* adapter = g.cannon->AddComponent<Trigger_Adapter>();
    g.fire->inputScript = adapter;
    g.fire->Selected(true);
    frames(1);
    g.root->BroadcastMessage("Pause", true);
    EXPECT_FALSE(g.fire->enabled());
    // The pause lasts longer than a reload, so one begun before it must run on while the component
    // is disabled. Otherwise the gun would still be unloaded on resuming and the next frame would
    // bring no poll.
    frames(40);
    g.root->BroadcastMessage("Pause", false);
    EXPECT_TRUE(g.fire->enabled());
    const int before = adapter->polls;
    frames(1);
    EXPECT_EQ(adapter->polls, before + 1);
}
