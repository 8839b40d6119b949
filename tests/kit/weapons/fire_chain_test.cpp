// The whole chain in the Range scene, headless: the player's gun, laid by the aiming control on
// the target 300 m away, fires AP shells until the target is destroyed and has dropped its coin.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/DorLevelSelectionManager.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Artillery_Fire_CS.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/engine.h"
#include "platform/core/trace.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/store.h"
#include "platform/store/temp_folder.h"

using namespace Varnak::Ostrak;
using platform::GameObject;

namespace {

// Runs a loaded scene frame by frame and judges it mostly by the trace. One Collect covers one
// frame, so the fixture gathers the events itself and the tests search them by kind afterwards.
class FireChain : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        // A static flag that outlives a test, so it is set here and not assumed. The store is
        // opened in the test's own folder before the scene loads, so progress saved elsewhere
        // cannot affect firsttime.
        DorLevelSelectionManager::isfreemode = false;
        platform::Store::OpenGlobal(folder.path());
        ASSERT_TRUE(platform::SceneManager::LoadNow("Range"));
        Layer_Settings_CS::Layers_Collision_Settings();
        platform::Trace::setEnabled(true);
        // Drops whatever loading the scene has traced, so the counts below start from zero.
        platform::Trace::DiscardEvents();
    }
    void TearDown() override { platform::Trace::setEnabled(false); }

    /// One frame; its trace events are kept.
    void frame() {
        engine.Frame(kFrame);
        nlohmann::json f;
        platform::Trace::Collect(f);
        // Indexing a missing key yields null, and looping over null does nothing, so a frame
        // without events needs no check.
        for (auto& e : f["events"]) events.push_back(e);
    }
    std::vector<nlohmann::json> eventsOf(const std::string& kind) const {
        // Matches keep the order in which they happened, which the check of the first hit relies
        // on.
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e["kind"] == kind) out.push_back(e);
        return out;
    }

    // Declared before the engine and so destroyed after it: the engine is gone before its store's
    // folder goes.
    ostrak_test::TempFolder folder{"ostrak-chain"};
    platform::Engine engine;
    std::vector<nlohmann::json> events;
};

}  // namespace

TEST_F(FireChain, the_laid_gun_kills_the_target_three_hundred_metres_away_and_it_drops_one_coin) {
    platform::Scene& scene = engine.scene();
    GameObject* player = scene.Find("MediumTank");
    GameObject* target = scene.Find("Target_300");
    ASSERT_TRUE(player && target);
    GameObject& hull = player->transform().Find("MainBody")->gameObject();
    auto* aiming = hull.GetComponent<Aiming_Control_CS>();
    ASSERT_TRUE(aiming) << "the medium tank carries its aiming controller";
    auto* gun = hull.GetComponentInChildren<Cannon_Fire_CS>();
    ASSERT_TRUE(gun) << "the medium tank carries its turret with the fire controller";
    auto* turret = hull.GetComponentInChildren<Turret_Horizontal_CS>();
    auto* elevation = hull.GetComponentInChildren<Cannon_Vertical_CS>();
    ASSERT_TRUE(turret && elevation);
    auto* targetCenter = target->GetComponentInChildren<Damage_Control_Center_CS>();
    ASSERT_TRUE(targetCenter);

    for (int i = 0; i < 100; ++i) frame();  // settle on the ground
    aiming->AI_Lock_On(&target->transform().Find("MainBody")->gameObject().transform());

    // Lay, then fire whenever loaded and laid, for at most a minute.
    int shots = 0;
    // 3000 frames of 0.02 s make the minute. The damage centre must outlive the kill, because its
    // flag is read by this condition and again after the loop.
    for (int i = 0; i < 3000 && !targetCenter->isDead; ++i) {
        // Fire clears Is_Loaded at once, so the count rises by one for each reload and not for
        // each frame.
        if (gun->Is_Loaded && turret->Is_Ready && elevation->Is_Ready) {
            gun->Fire();
            ++shots;
        }
        frame();
    }
    // One more second lets events that follow the kill, such as the coin, reach the trace.
    for (int i = 0; i < 50; ++i) frame();

    EXPECT_TRUE(targetCenter->isDead) << shots << " shots";
    EXPECT_EQ(target->tag(), "Finish");
    auto shotEvents = eventsOf("shot");
    auto hits = eventsOf("hit");
    ASSERT_FALSE(shotEvents.empty());
    ASSERT_FALSE(hits.empty()) << "no shell hit anything";
    EXPECT_EQ(hits.front()["tank"], "Target_300") << "the first shell flies to the laid-on target";
    // Type 0 is the shell the gun starts with, and nothing in this test switches it.
    for (auto& h : hits) EXPECT_EQ(h["shell"], 0);
    bool hullDestroyed = false;
    // Other parts of the tank may be reported destroyed as well, so the hull is searched for among
    // all the events.
    for (auto& d : eventsOf("destroyed")) hullDestroyed |= d["tank"] == "Target_300" && d["part"] == "hull";
    EXPECT_TRUE(hullDestroyed);
    auto coins = eventsOf("coin");
    // The kill must pay once, however many parts were destroyed or shells arrived.
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["tank"], "Target_300");
    // Firing the gun marks this key in the global store, so it shows that the firing hook ran
    // within the real scene.
    EXPECT_EQ(platform::Store::global().GetInt("firsttime"), 1);
}

// Checks that the salvo finishes, not what it damages: 400 frames give it 8 s, after which the
// battery must be idle and no shell may remain in the scene.
TEST_F(FireChain, artillery_called_on_a_target_bursts_around_it) {
    platform::Scene& scene = engine.scene();
    GameObject* target = scene.Find("Target_100");
    GameObject* battery = scene.Find("Artillery");
    ASSERT_TRUE(target && battery);
    auto* artillery = battery->GetComponent<Artillery_Fire_CS>();
    ASSERT_TRUE(artillery);
    for (int i = 0; i < 50; ++i) frame();
    artillery->Fire(&target->transform(), 4);
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_FALSE(artillery->isFiring);
    EXPECT_TRUE(scene.FindObjectsOfType<Bullet_Control_CS>().empty()) << "every shell burst or ended";
}
