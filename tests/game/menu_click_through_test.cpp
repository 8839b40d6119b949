// The whole front door as a mouse player goes through it, run by the game itself: from the title
// through the menu and the garage (buying the second tank with the first-run coins) into the first
// mission; a second run on the same data starts with the coins the first one left.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/store/temp_folder.h"
#include "support/trace_file.h"

namespace {

struct GameRun {
    std::vector<std::string> scenes;
    std::vector<std::pair<std::string, int>> storeWrites;
    std::vector<std::string> tanks;  ///< the last frame's
    long nonFinite = 0;
    int exitCode = -1;
};

// Runs the game once through the shell and reduces its trace to a GameRun. The paths sit in single
// quotes so that spaces survive, which also means that no path may hold a single quote itself.
// std::to_string writes 16 as "16.000000". An empty script leaves out --input, so that run gets no
// scripted clicks.
GameRun play(const std::filesystem::path& dataDir, double seconds, const std::string& script = {}) {
    const std::filesystem::path trace = dataDir / "trace.jsonl";
    std::string command = std::string(OSTRAK_BINARY_DIR) + "/ostrak --headless --data-dir '" + dataDir.string() +
                          "' --seconds " + std::to_string(seconds) + " --trace '" + trace.string() + "'";
    if (!script.empty()) command += " --input '" + std::string(OSTRAK_SOURCE_DIR) + "/" + script + "'";
    command += " > '" + (dataDir / "out.txt").string() + "' 2>&1";
    GameRun run;
    // std::system returns the platform's status value, which need not be the plain exit code, so
    // the tests compare it with 0 and nothing else.
    run.exitCode = std::system(command.c_str());
    const ostrak_test::TraceFile read = ostrak_test::ReadTraceFile(trace);
    run.nonFinite = read.nonFinite;
    for (const nlohmann::json& frame : read.frames) {
        for (const auto& e : frame.value("events", nlohmann::json::array())) {
            if (e.value("kind", "") == "scene") run.scenes.push_back(e.value("name", ""));
            if (e.value("kind", "") == "store") run.storeWrites.emplace_back(e.value("key", ""), e.value("value", 0));
        }
        // A frame that lists tanks replaces the list read before, and a frame without the key
        // leaves it alone, so what remains comes from the last frame that had one.
        if (frame.contains("tanks")) {
            run.tanks.clear();
            for (const auto& t : frame["tanks"]) run.tanks.push_back(t.value("name", ""));
        }
    }
    return run;
}

// Later writes replace earlier ones, so 1000 followed by 200 gives 200. A key that was not written
// gives -12345, which keeps "no write" apart from a real 0.
int lastWrite(const GameRun& run, const std::string& key) {
    int value = -12345;
    for (const auto& [k, v] : run.storeWrites)
        if (k == key) value = v;
    return value;
}

}  // namespace

TEST(MenuClickThrough, clicks_lead_from_the_title_to_the_first_mission_with_the_bought_tank_and_the_coins_stay) {
    ostrak_test::TempFolder data("ostrak-click");
    const GameRun first = play(data.path(), 16, "assets/input/menu_to_mission.json");
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.nonFinite, 0);
    ASSERT_EQ(first.scenes, (std::vector<std::string>{"Startup", "DorMainMenu", "DorGamePlay"}));
    EXPECT_EQ(lastWrite(first, "EarnCoins"), 200) << "1000 granted, 800 paid";
    EXPECT_EQ(lastWrite(first, "Player2"), 1);
    EXPECT_EQ(lastWrite(first, "Player"), 1);
    EXPECT_EQ(lastWrite(first, "unlocked"), 0);
    ASSERT_FALSE(first.tanks.empty());
    EXPECT_EQ(first.tanks.front(), "Warden") << "the second tank is the one in the mission";

    // Same folder, no script: this run has just the stored data to start from. The -12345 checks
    // below show that neither key was written at all, which says more than an unchanged value
    // would.
    const GameRun second = play(data.path(), 3);
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.nonFinite, 0);
    EXPECT_EQ(second.scenes, (std::vector<std::string>{"Startup", "DorMainMenu"}));
    EXPECT_EQ(lastWrite(second, "EarnCoins"), -12345) << "no second grant";
    EXPECT_EQ(lastWrite(second, "first"), -12345);
}
