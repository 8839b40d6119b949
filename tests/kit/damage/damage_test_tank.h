/*
 * Gives damage tests a fixture that owns an engine, builds tanks and coin handlers in its scene
 * and steps time by fixed frames. Messages sent by the damage code land in one shared journal,
 * where tests look up who heard what and in which order. Coins are recognised by a marker copied
 * from their template. The journal and the game mode flag are static and outlive a test, so the
 * fixture resets them. After building a tank, run a frame before relying on anything its
 * components set up at start.
 */
#pragma once
// A small tank built in code for damage tests: root, hull with a body and box collider, the
// damage centre and the hull receiver, two turrets with receivers, and message probes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Dailogs_Handler.h"
#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "kit/damage/Damage_Control_01_MainBody_CS.h"
#include "kit/damage/Damage_Control_02_Turret_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace ostrak_test {

/// Writes every tank-wide message it hears, with its object's name, to one journal.
class Linkage_Probe : public platform::Component {
public:
    // One list shared by all probes, so its order is the order in which messages arrived across
    // the whole tank. It lasts as long as the program and is cleared only by the fixture's set-up.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    void MainBody_Destroyed_Linkage() { journal().push_back("hull destroyed at " + name()); }
    void Turret_Destroyed_Linkage() { journal().push_back("turret destroyed at " + name()); }
    // For the left side on the hull this gives "left track destroyed at MainBody"; tests compare
    // such lines letter for letter.
    void Track_Destroyed_Linkage(bool isLeft) {
        journal().push_back(std::string(isLeft ? "left" : "right") + " track destroyed at " + name());
    }
    void Start_Breaking() { journal().push_back("breaking " + name()); }
};

/// Marks coin templates so dropped coins can be counted.
class Coin_Probe : public platform::Component {};

// Ties the message names to the methods. The strings must match the names the damage code sends,
// or the probe stays silent. Being inline, the object exists once in a program however many test
// files include this header.
inline const platform::Register<Linkage_Probe> linkageProbeType("Damage_Test_Linkage_Probe", [](auto& t) {
    t.template base<platform::Component>();
    t.message("MainBody_Destroyed_Linkage", &Linkage_Probe::MainBody_Destroyed_Linkage);
    t.message("Turret_Destroyed_Linkage", &Linkage_Probe::Turret_Destroyed_Linkage);
    t.message("Track_Destroyed_Linkage", &Linkage_Probe::Track_Destroyed_Linkage);
    t.message("Start_Breaking", &Linkage_Probe::Start_Breaking);
});
inline const platform::Register<Coin_Probe> coinProbeType("Damage_Test_Coin_Probe", [](auto& t) {
    t.template base<platform::Component>();
});

// Plain pointers into the scene, which owns the objects. They dangle once the root is destroyed,
// and the component pointers once their component removes itself.
struct TestTank {
    platform::GameObject* root = nullptr;
    platform::GameObject* hull = nullptr;
    platform::GameObject* turret0 = nullptr;
    platform::GameObject* turret1 = nullptr;
    Varnak::Ostrak::Damage_Control_Center_CS* center = nullptr;
    Varnak::Ostrak::Damage_Control_01_MainBody_CS* hullReceiver = nullptr;
    Varnak::Ostrak::Damage_Control_02_Turret_CS* turretReceiver0 = nullptr;
    Varnak::Ostrak::Damage_Control_02_Turret_CS* turretReceiver1 = nullptr;
    platform::Rigidbody* body = nullptr;
};

class DamageScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  ///< one fixed step per frame

    void SetUp() override {
        Linkage_Probe::journal().clear();
        Varnak::Ostrak::DorLevelSelectionManager::isfreemode = false;
    }
    // Reset here too, so a test that ends early on a failed assertion leaves no free mode behind
    // for tests of other fixtures.
    void TearDown() override { Varnak::Ostrak::DorLevelSelectionManager::isfreemode = false; }

    platform::Scene& scene() { return engine.scene(); }
    // The position is relative to the parent, or to the world when there is none.
    platform::GameObject* make(const std::string& name, platform::GameObject* parent = nullptr,
                               platform::Vector3 at = {}) {
        platform::GameObject* go = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go->transform().setLocalPosition(at);
        return go;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    void seconds(float s) { engine.RunFor(s, kFrame); }

    /// A hull on the ground plane's side of nothing: no gravity, so it stays where it is put.
    TestTank makeTank(const std::string& name, platform::Vector3 at = {}, bool gravity = false) {
        TestTank t;
        t.root = make(name, nullptr, at);
        t.hull = make("MainBody", t.root);
        t.body = t.hull->AddComponent<platform::Rigidbody>();
        t.body->mass = 20000;
        t.body->useGravity = gravity;
        auto* box = t.hull->AddComponent<platform::BoxCollider>();
        box->size = {3, 1.5f, 6};
        // The hull box ends 0.75 above its centre and the turret boxes begin at 1.25, so they do
        // not touch. Along the hull the turrets fill 0.5 to 1.5 and -2.5 to -1.5, clear of each
        // other.
        t.turret0 = make("Turret_Base", t.hull, {0, 1.5f, 1});
        t.turret1 = make("Turret_Base_2", t.hull, {0, 1.5f, -2});
        for (platform::GameObject* turret : {t.turret0, t.turret1})
            turret->AddComponent<platform::BoxCollider>()->size = {1, 0.5f, 1};
        t.center = t.hull->AddComponent<Varnak::Ostrak::Damage_Control_Center_CS>();
        // Entry 0 is the main turret, whose loss destroys the tank, and entry 1 the second one.
        // Tests that change the entries do so before the first frame.
        t.center->Turret_Props.resize(2);
        t.center->Turret_Props[0].turretBaseTransform = &t.turret0->transform();
        t.center->Turret_Props[1].turretBaseTransform = &t.turret1->transform();
        t.hullReceiver = t.hull->AddComponent<Varnak::Ostrak::Damage_Control_01_MainBody_CS>();
        t.turretReceiver0 = t.turret0->AddComponent<Varnak::Ostrak::Damage_Control_02_Turret_CS>();
        t.turretReceiver1 = t.turret1->AddComponent<Varnak::Ostrak::Damage_Control_02_Turret_CS>();
        // Must match the entry holding this turret's transform. The other receiver keeps its
        // default index.
        t.turretReceiver1->Turret_Index = 1;
        // One probe on each level shows how far a message travelled: to the root, to the hull, or
        // only to one turret.
        t.root->AddComponent<Linkage_Probe>();
        t.hull->AddComponent<Linkage_Probe>();
        t.turret0->AddComponent<Linkage_Probe>();
        t.turret1->AddComponent<Linkage_Probe>();
        return t;
    }

    /// A mission handler whose coin template carries a Coin_Probe.
    platform::GameObject* makeMissionHandler() {
        // The original lives among the templates and not in the scene, so a search of the scene
        // finds only dropped copies.
        platform::GameObject* coin = engine.templates().CreateGameObject("Mission_Coin");
        coin->AddComponent<Coin_Probe>();
        platform::GameObject* go = make("Mission");
        go->AddComponent<Varnak::Ostrak::DorObjectiveHandler>()->Coin = coin;
        return go;
    }
    // The counterpart for free mode. The coin's different name lets a test tell which handler
    // supplied it.
    platform::GameObject* makeFreeModeHandler() {
        platform::GameObject* coin = engine.templates().CreateGameObject("Free_Coin");
        coin->AddComponent<Coin_Probe>();
        platform::GameObject* go = make("FreeMode");
        go->AddComponent<Varnak::Ostrak::Dailogs_Handler>()->Coin = coin;
        return go;
    }
    std::vector<Coin_Probe*> coins() { return scene().FindObjectsOfType<Coin_Probe>(); }

    // Compares whole lines, so a name that merely begins the same does not match.
    bool journalHas(const std::string& line) const {
        for (auto& l : Linkage_Probe::journal())
            if (l == line) return true;
        return false;
    }
    // Returns the first match, or -1 if the line is missing. Check for -1 before comparing two
    // positions.
    int journalIndex(const std::string& line) const {
        auto& j = Linkage_Probe::journal();
        for (size_t i = 0; i < j.size(); ++i)
            if (j[i] == line) return static_cast<int>(i);
        return -1;
    }

    // Created and destroyed with the fixture, so objects and pointers from one test are never
    // valid in another.
    platform::Engine engine;
};

}  // namespace ostrak_test
