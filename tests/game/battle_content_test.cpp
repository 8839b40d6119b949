// The battle content as a player meets it: each battle scene loads without a warning and runs with
// its computer-driven tanks, none of them leaving the world or sinking through the ground.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "game/Progress_Keys.h"
#include "platform/store/store.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using shell_test::ShellWorld;

namespace {

// One simulated frame in seconds. The loops below run static_cast<int>(1.0f / kStep) = 50 frames
// for each second they count, so a change here changes the frame count and not the simulated time.
constexpr float kStep = 0.02f;

// What one pass over the scene found. A pass is good when faults is empty; the AI counts let a
// test also require that enough computer-driven tanks are there at all.
struct Tank_Check {
    int tanks = 0;
    int friendlyAI = 0;
    int hostileAI = 0;
    std::vector<std::string> faults;
};

// The hull of every live tank: a finite pose, and on or above the ground under it.
Tank_Check checkTanks(platform::Scene& scene) {
    Tank_Check c;
    for (ID_Settings_CS* id : scene.FindObjectsOfType<ID_Settings_CS>()) {
        platform::Transform* hull = id->transform().Find("MainBody");
        // A tank without a MainBody child, or one that is switched off, is passed over and is not
        // a fault, so a tank waiting to be rebuilt does not fail the check.
        if (!hull || !id->gameObject().activeInHierarchy()) continue;
        ++c.tanks;
        // Relationship 0 counts as friendly and every other value as hostile. A tank without
        // AI_Settings_CS, such as one the player drives, adds to neither count. The conditional
        // yields the counter itself, which is why ++ can be applied to it.
        if (id->GetComponent<AI_Settings_CS>()) ++(id->Relationship == 0 ? c.friendlyAI : c.hostileAI);
        const platform::Vector3 p = hull->position();
        // Tested before anything else, because comparisons with NaN are false and such a hull
        // would slip through the height test further down.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            c.faults.push_back(id->name() + " has a non-finite position");
            continue;
        }
        // The lowest static surface under the hull is the ground (a bridge deck or a roof lies above it).
        float ground = INFINITY;
        // The ray starts 200 m above the hull and runs 1000 m down, so it reaches 800 m below it.
        // Starting above matters: the ground over a sunken hull is still hit. Hits that carry a
        // rigidbody are skipped, so a movable body is not taken for the ground.
        for (const platform::RaycastHit& hit : platform::Physics::RaycastAll({p.x, p.y + 200.0f, p.z}, {0, -1, 0}, 1000.0f, 1))
            if (!hit.rigidbody) ground = std::min(ground, hit.point.y);
        // With no static hit, ground is still INFINITY, which means the hull has left the map.
        // Otherwise 0.3 m of sinking is allowed: over ground at 5.0 a hull at 4.8 passes, while
        // one at 4.6 is reported as about 0.4 m below.
        if (!std::isfinite(ground)) c.faults.push_back(id->name() + " is off the ground at " + std::to_string(p.x) + ", " + std::to_string(p.z));
        else if (p.y < ground - 0.3f) c.faults.push_back(id->name() + " is " + std::to_string(ground - p.y) + " m below the ground");
    }
    return c;
}

std::vector<std::string> problems(const platform::LogCapture& log) {
    std::vector<std::string> out;
    // Every entry above or beside the plain Line level counts as a problem. Returning the texts,
    // and not a count, makes a failed comparison print the messages themselves.
    for (const platform::LogEntry& e : log.entries())
        if (e.level != platform::LogLevel::Line) out.push_back(e.text);
    return out;
}

}  // namespace

TEST(FreeModeMap, loads_clean_and_both_sides_roam_and_fight_on_the_ground) {
    // Declared before the world, so that messages from building the world and loading the scene
    // are captured too.
    platform::LogCapture log;
    ShellWorld world;
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorFreeMode"));
    for (int second = 0; second < 8; ++second) {
        world.Frames(static_cast<int>(1.0f / kStep), kStep);
        const Tank_Check c = checkTanks(world.scene());
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(c.faults.empty()) << "at " << second + 1 << " s: " << c.faults.front();
        // Numbers are checked after the first second only, since the two sides fight and the
        // counts may fall later.
        if (second == 0) {
            EXPECT_GE(c.friendlyAI, 3);
            EXPECT_GE(c.hostileAI, 4);
        }
    }
    EXPECT_EQ(problems(log), std::vector<std::string>{});
    // They come back: every computer-driven tank is rebuilt after it is destroyed.
    for (AI_Settings_CS* ai : world.scene().FindObjectsOfType<AI_Settings_CS>()) {
        auto* respawn = ai->GetComponent<Respawn_Controller_CS>();
        // Stops the test before the pointer is used in the checks below.
        ASSERT_NE(respawn, nullptr) << ai->name();
        EXPECT_GT(respawn->Respawn_Times, 100) << ai->name();
        EXPECT_TRUE(respawn->This_Prefab) << ai->name();
        EXPECT_TRUE(respawn->Respawn_Point_Pack) << ai->name();
    }
}

TEST(MissionLevelFile, a_level_whose_start_and_spawn_lie_below_the_ground_puts_both_tanks_on_it) {
    // The mission scene told to play a small level of its own: a plate whose top is at y 0, the
    // player's start and an enemy's spawn 2 m under it.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ostrak-level-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The plate is 1 m thick and centred at y -0.5, so its top is at -0.5 + 0.5 = 0. Mind the
    // braces: a list of string-keyed pairs becomes a JSON object, and one more pair of braces
    // around it makes an array with that single object.
    const nlohmann::json level = {
        {"name", "Below"},
        {"level", {{"objective", "stand"}, {"objectives", {{{"type", "Secure"}}}}, {"player", {{"position", {0, -2, 0}}}}}},
        {"objects", {{{"name", "Plate"}, {"position", {0, -0.5, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}}}}},
                     {{"name", "Enemy"}, {"template", "templates/battle/spawn_event"}, {"position", {0, -2, 60}},
                      {"components", {{{"type", "Event_Controller_CS"}, {"Prefab_Object", {{"asset", "templates/tanks/scout_ai"}}},
                                       {"Tank_ID", 2}, {"Relationship", 1}, {"No_Attack", true}}}}}}}};
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // scene load reads it.
    std::ofstream(dir / "below.json") << level.dump(1);
    std::ifstream in(std::string(OSTRAK_SOURCE_DIR) + "/assets/scenes/DorGamePlay.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    // A std::function, because the lambda has to call itself for the children of each object; the
    // handler may sit at any depth.
    std::function<void(nlohmann::json&)> point = [&](nlohmann::json& objects) {
        for (auto& o : objects) {
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c.value("type", "") == "DorObjectiveHandler") c["Level_File"] = (dir / "below.json").string();
            if (o.contains("children")) point(o["children"]);
        }
    };
    point(scene["objects"]);
    // The altered scene is written beside the level file, and the asset it was read from stays as
    // it is.
    std::ofstream(dir / "mission.json") << scene.dump(1);

    ShellWorld world;
    ASSERT_TRUE(platform::SceneManager::LoadNow((dir / "mission.json").string()));
    // 100 frames of 0.02 s give the tanks 2 s to appear and settle.
    world.Frames(100, kStep);
    int tanks = 0;
    for (ID_Settings_CS* id : world.scene().FindObjectsOfType<ID_Settings_CS>()) {
        platform::Transform* hull = id->transform().Find("MainBody");
        if (!hull || !id->gameObject().activeInHierarchy()) continue;
        ++tanks;
        EXPECT_GT(hull->position().y, 0.0f) << id->name() << " sank under the plate";
        // The upper bound catches a tank that was lifted too far and hangs or was thrown above the
        // plate.
        EXPECT_LT(hull->position().y, 1.5f) << id->name();
    }
    // Without this count the loop would also pass with no tanks in the scene.
    EXPECT_EQ(tanks, 2);
    std::filesystem::remove_all(dir);
}

namespace {

/// Seconds each level runs: a few in the suite; OSTRAK_LEVEL_SECONDS=120 for the full check.
float levelSeconds() {
    const char* v = std::getenv("OSTRAK_LEVEL_SECONDS");
    // Unset, unreadable, zero and negative values all end up as the default of 4 s. strtof gives 0
    // for text that is not a number.
    const float s = v ? std::strtof(v, nullptr) : 0.0f;
    return s > 0.0f ? s : 4.0f;
}

class MissionLevel : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(MissionLevel, loads_clean_and_runs_with_its_ai_on_the_ground) {
    platform::LogCapture log;
    ShellWorld world;
    // Stored before the load, so that the scene starts with the level index already in place.
    platform::Store::global().SetInt(Progress_Keys::unlocked, GetParam());
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorGamePlay"));
    // Rounded up to whole seconds: 2.5 runs 3.
    const int seconds = static_cast<int>(std::ceil(levelSeconds()));
    for (int second = 0; second < seconds; ++second) {
        world.Frames(static_cast<int>(1.0f / kStep), kStep);
        const Tank_Check c = checkTanks(world.scene());
        // Ends the level at its first bad second, where the free mode test goes on and reports the
        // later seconds as well.
        ASSERT_TRUE(c.faults.empty()) << "at " << second + 1 << " s: " << c.faults.front();
    }
    EXPECT_EQ(problems(log), std::vector<std::string>{});
}

// The end of the range is excluded, so the levels are 0 to 9, and each shows up under its own
// name, such as level_3.
INSTANTIATE_TEST_SUITE_P(TenLevels, MissionLevel, ::testing::Range(0, 10),
                         [](const auto& info) { return "level_" + std::to_string(info.param); });
