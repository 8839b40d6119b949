// The two AI scenes as they ship: the Duel's hostiles find and hit the idle player, the Skirmish's
// six tanks all get moving and fight, and the same seed gives the same battle.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ai_fixture.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/math/random.h"
#include "platform/scene/scene_manager.h"

namespace ai_test {
namespace {

using AIScenes = ArenaTest;

std::map<std::string, Vector3> HullPositions(platform::Scene& scene) {
    // Keyed by tank name, so two tanks sharing a name would count once; a tank without a hull is
    // left out.
    std::map<std::string, Vector3> at;
    for (ID_Settings_CS* id : scene.FindObjectsOfType<ID_Settings_CS>())
        if (platform::Transform* hull = id->transform().Find("MainBody")) at[id->gameObject().name()] = hull->position();
    return at;
}

TEST_F(AIScenes, in_the_duel_the_hostiles_find_and_hit_the_idle_player) {
    ASSERT_TRUE(platform::SceneManager::LoadNow("Duel"));
    Steps(1);
    auto* player = Find("Player")->GetComponentInChildren<Damage_Control_Center_CS>();
    ASSERT_TRUE(player);
    const float full = player->MainBody_HP;
    EXPECT_GT(Until(60, [&] { return player->MainBody_HP < full; }), 0) << "nobody hit the player in a minute";
}

TEST_F(AIScenes, in_the_skirmish_every_tank_gets_moving_and_shells_land) {
    ASSERT_TRUE(platform::SceneManager::LoadNow("Skirmish"));
    Steps(1);
    const auto start = HullPositions(scene());
    ASSERT_EQ(start.size(), 6u);
    std::map<std::string, float> furthest;
    int hit = 0;
    // The condition never holds, so this runs the full 30 s and serves as a per-frame hook. It
    // keeps the greatest distance from the start: a tank that goes out 25 m and returns to 5 still
    // counts as 25.
    Until(30, [&] {
        for (const auto& [name, p] : HullPositions(scene()))
            furthest[name] = std::max(furthest[name], Vector3::Distance(p, start.at(name)));
        return false;
    });
    // Each tank adds at most one, whether it is dead or merely below 700.
    for (auto* centre : scene().FindObjectsOfType<Damage_Control_Center_CS>())
        hit += centre->MainBody_HP < 700 || centre->isDead;
    for (const auto& [name, d] : furthest) EXPECT_GT(d, 20.0f) << name << " hardly moved";
    EXPECT_GT(hit, 0) << "half a minute without a tank badly hit";
}

TEST_F(AIScenes, the_same_seed_gives_the_same_skirmish) {
    auto run = [] {
        // Each run has its own engine, so no scene state carries over from the first to the
        // second.
        platform::Engine engine;
        platform::Time::setFixedDeltaTime(kStep);
        // Seeded before loading, so random draws made while the scene loads repeat as well.
        platform::Random::global().Seed(7);
        // An ASSERT would not compile here, because the lambda returns a value.
        EXPECT_TRUE(platform::SceneManager::LoadNow("Skirmish"));
        for (int i = 0; i < 750; ++i) engine.Frame(kStep);
        return HullPositions(engine.scene());
    };
    const auto a = run();
    const auto b = run();
    // Without this, two empty results would pass as equal.
    ASSERT_EQ(a.size(), 6u);
    for (const auto& [name, p] : a) EXPECT_EQ(p, b.at(name)) << name;
}

}  // namespace
}  // namespace ai_test
