#pragma once
// Battle tests: an engine with small tanks built in code from a template of their own (a hull on
// the hull layer with a damage centre, a turret and a shell spawner), so respawns rebuild real trees.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../input/control_test_support.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/battle/Special_Settings_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace ostrak_test {

/// Counts the messages a tank root is sent by its respawn controller; removals also by tank name,
/// since the tank is gone right after.
class Root_Message_Probe : public platform::Component {
public:
    int respawned = 0;
    int removing = 0;
    void Respawned() { ++respawned; }
    void Prepare_Removing() {
        ++removing;
        ++removals()[name()];
    }
    static std::map<std::string, int>& removals() {
        static std::map<std::string, int> m;
        return m;
    }
};
inline const platform::Register<Root_Message_Probe> rootMessageProbeType("Battle_Test_Root_Probe", [](auto& t) {
    t.template base<platform::Component>();
    t.message("Respawned", &Root_Message_Probe::Respawned);
    t.message("Prepare_Removing", &Root_Message_Probe::Prepare_Removing);
});

class BattleScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  ///< one fixed step per frame

    void SetUp() override {
        platform::Time::setTimeScale(1);
        Root_Message_Probe::removals().clear();
    }
    void TearDown() override { platform::Time::setTimeScale(1); }

    platform::Scene& scene() { return world.scene(); }
    void frames(int n) { world.Frames(n, kFrame); }
    void seconds(float s) { world.engine.RunFor(s, kFrame); }

    /// The tank template: a root carrying what tank files put there (special settings, identity,
    /// respawn controller, AI settings, a message probe), a hull (layer 11, 20 t, floating) with a damage centre,
    /// one turret and a muzzle with a shell spawner.
    platform::GameObject* tankTemplate() {
        if (tankTemplate_) return tankTemplate_;
        platform::Scene& store = world.engine.templates();
        platform::GameObject* root = store.CreateGameObject("Tank_Template");
        root->AddComponent<Varnak::Ostrak::Special_Settings_CS>();
        root->AddComponent<Varnak::Ostrak::ID_Settings_CS>()->Tank_ID = 0;
        root->AddComponent<Root_Message_Probe>();
        root->AddComponent<Varnak::Ostrak::Respawn_Controller_CS>();  // a self reference would point at the copy
        root->AddComponent<Varnak::Ostrak::AI_Settings_CS>();
        platform::GameObject* hull = store.CreateGameObject("MainBody", &root->transform());
        hull->setLayer(Varnak::Ostrak::Layer_Settings_CS::Body_Layer);
        auto* body = hull->AddComponent<platform::Rigidbody>();
        body->mass = 20000;
        body->useGravity = false;
        hull->AddComponent<platform::BoxCollider>()->size = {3, 1.5f, 6};
        platform::GameObject* turret = store.CreateGameObject("Turret_Base", &hull->transform());
        turret->transform().setLocalPosition({0, 1.5f, 0});
        platform::GameObject* muzzle = store.CreateGameObject("Muzzle", &turret->transform());
        muzzle->AddComponent<Varnak::Ostrak::Bullet_Generator_CS>();
        auto* center = hull->AddComponent<Varnak::Ostrak::Damage_Control_Center_CS>();
        center->MainBody_HP = 1000;
        center->Turret_Props.resize(1);
        center->Turret_Props[0].hitPoints = 500;
        tankTemplate_ = root;
        return root;
    }

    /// A tank at `at` made from the template: number 0 (never the player's) unless `player`, with
    /// `respawns`. Its root's settings may be changed before the first frame.
    Varnak::Ostrak::Respawn_Controller_CS* makeTank(const std::string& name, platform::Vector3 at, int respawns,
                                                     bool player = false, int relationship = 0) {
        platform::GameObject* root = platform::Instantiate(*tankTemplate(), at, platform::Quaternion());
        root->setName(name);
        auto* id = root->GetComponent<Varnak::Ostrak::ID_Settings_CS>();
        id->Tank_ID = player ? 1 : 0;
        id->Relationship = relationship;
        auto* respawn = root->GetComponent<Varnak::Ostrak::Respawn_Controller_CS>();
        respawn->Respawn_Times = respawns;
        respawn->This_Prefab = tankTemplate();
        return respawn;
    }

    static platform::GameObject& hullOf(const platform::Component& tank) {
        return tank.transform().Find("MainBody")->gameObject();
    }
    static Varnak::Ostrak::Damage_Control_Center_CS* centerOf(const platform::Component& tank) {
        return tank.GetComponentInChildren<Varnak::Ostrak::Damage_Control_Center_CS>();
    }
    static void destroy(const platform::Component& tank) {
        if (auto* center = centerOf(tank)) center->Receive_Damage(INFINITY, 0, 0);
    }
    static Root_Message_Probe& probeOf(const platform::Component& tank) {
        return *tank.GetComponent<Root_Message_Probe>();
    }
    static bool isWreck(const platform::Component& tank) { return tank.transform().root().gameObject().CompareTag("Finish"); }

    /// A bare hull collider on the hull layer, as a live tank or (tagged) a wreck presents it.
    platform::GameObject* makeHull(const std::string& name, platform::Vector3 at) {
        platform::GameObject* root = world.Make(name);
        root->transform().setPosition(at);
        platform::GameObject* hull = world.Make("MainBody", root);
        hull->setLayer(Varnak::Ostrak::Layer_Settings_CS::Body_Layer);
        hull->AddComponent<platform::Rigidbody>()->useGravity = false;
        hull->AddComponent<platform::BoxCollider>()->size = {3, 1.5f, 6};
        return root;
    }

    /// A height field 100 m square centred on the origin, its surface `height` m up: ground a point
    /// at y 0 lies inside, as in a dune.
    platform::TerrainCollider* makeGround(float height) {
        platform::GameObject* land = world.Make("Land");
        auto* terrain = land->AddComponent<platform::TerrainCollider>();
        terrain->setHeights(21, 21, 5.0f, std::vector<float>(21 * 21, height));
        return terrain;
    }

    ControlWorld world;

private:
    platform::GameObject* tankTemplate_ = nullptr;
};

}  // namespace ostrak_test
