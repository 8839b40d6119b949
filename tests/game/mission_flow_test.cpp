// The mission loop played by the game itself, headless, on a data folder a first run left: an input
// script wins the first level (the test helper only lays the gun; the shells, kills and events are
// the game's) and presses Next; another loses the tank and presses Restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/store/temp_folder.h"
#include "tests/support/trace_file.h"

namespace {

struct MissionRun {
    int exitCode = -1;
    std::vector<std::string> scenes;
    std::vector<int> levels;          ///< numbers of the levels built, in order
    std::vector<std::string> outcomes;
    std::vector<nlohmann::json> rewards;
    int unlocked = -1;                ///< last value written, -1 when none
    int coins = -1;
    long nonFinite = 0;
};

MissionRun play(const std::filesystem::path& data, const std::string& args) {
    const std::filesystem::path trace = data / "trace.jsonl";
    std::filesystem::remove(trace);
    const std::string command = std::string(OSTRAK_BINARY_DIR) + "/ostrak --headless --data-dir '" + data.string() +
                                "' --trace '" + trace.string() + "' " + args + " > '" + (data / "out.txt").string() + "' 2>&1";
    MissionRun run;
    run.exitCode = std::system(command.c_str());
    const ostrak_test::TraceFile file = ostrak_test::ReadTraceFile(trace);
    run.nonFinite = file.nonFinite;
    for (const auto& frame : file.frames)
        for (const auto& e : frame.value("events", nlohmann::json::array())) {
            const std::string kind = e.value("kind", "");
            if (kind == "scene") run.scenes.push_back(e.value("name", ""));
            if (kind == "level") run.levels.push_back(e.value("number", -1));
            if (kind == "mission") run.outcomes.push_back(e.value("outcome", ""));
            if (kind == "reward") run.rewards.push_back(e);
            if (kind == "store" && e.value("key", "") == "unlocked") run.unlocked = e.value("value", -1);
            if (kind == "store" && e.value("key", "") == "EarnCoins") run.coins = e.value("value", -1);
        }
    return run;
}

std::string script(const char* name) { return std::string(" --input '") + OSTRAK_SOURCE_DIR + "/assets/input/" + name + "'"; }

}  // namespace

TEST(MissionFlow, the_first_level_is_won_through_its_events_next_pays_and_opens_level_1_and_a_lost_tank_restarts) {
    ostrak_test::TempFolder data("ostrak-mission");
    ASSERT_EQ(play(data.path(), "--seconds 3").exitCode, 0);  // the first run: title, menu, first-run coins

    const MissionRun won = play(data.path(), "--scene DorGamePlay --seconds 21" + script("mission_win.json"));
    ASSERT_EQ(won.exitCode, 0);
    EXPECT_EQ(won.nonFinite, 0);
    EXPECT_EQ(won.outcomes, std::vector<std::string>{"complete"});
    ASSERT_EQ(won.rewards.size(), 1u);
    EXPECT_EQ(won.rewards[0].value("coins", 0), 1000);
    EXPECT_EQ(won.coins, 2000) << "1000 from the first run and the reward";
    EXPECT_EQ(won.unlocked, 1);
    EXPECT_EQ(won.levels, (std::vector<int>{0, 1}));
    EXPECT_EQ(won.scenes, (std::vector<std::string>{"DorGamePlay", "DorGamePlay"}));

    const MissionRun lost = play(data.path(), "--scene DorGamePlay --seconds 6" + script("mission_lose.json"));
    ASSERT_EQ(lost.exitCode, 0);
    EXPECT_EQ(lost.outcomes, std::vector<std::string>{"failed"});
    EXPECT_EQ(lost.levels, (std::vector<int>{1, 1})) << "restart builds the same level";
    EXPECT_EQ(lost.unlocked, -1) << "restart stores the value it read, which changes nothing";
    EXPECT_TRUE(lost.rewards.empty());
}
