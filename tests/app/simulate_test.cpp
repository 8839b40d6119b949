// The battle simulator as a designer runs it: short runs, so the whole file stays quick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "program.h"

namespace {

using ostrak_test::readFile;
using ostrak_test::Result;
using ostrak_test::run;

// The folder is named by process id alone, so tests in one process share the path; each SetUp
// empties it and each TearDown removes it.
class Simulator : public ::testing::Test {
protected:
    void SetUp() override {
        dir = "/tmp/ostrak-simulate-test-" + std::to_string(::getpid());
        std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str());
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    std::string dir;
};

TEST_F(Simulator, four_runs_at_once_report_exactly_what_one_at_a_time_reports) {
    // Ends with --report so that each call can put its own file next; apart from that file, the
    // two calls differ only in the number of jobs.
    const std::string common = "simulate --scene Skirmish --runs 4 --seconds 3 --seed 11 --report ";
    Result parallel = run(common + dir + "/four.json --jobs 4");
    Result serial = run(common + dir + "/one.json --jobs 1");
    ASSERT_EQ(parallel.code, 0) << parallel.output;
    ASSERT_EQ(serial.code, 0) << serial.output;
    const std::string four = readFile(dir + "/four.json"), one = readFile(dir + "/one.json");
    // The raw text is compared, not the parsed values, so the order of the runs and the form of
    // the numbers must not depend on which job finishes first.
    EXPECT_EQ(four, one);

    const nlohmann::json report = nlohmann::json::parse(four, nullptr, false);
    ASSERT_TRUE(report.is_object()) << four;
    EXPECT_EQ(report["completed"], 4);
    EXPECT_EQ(report["per_run"].size(), 4u);
    // Each run takes the next seed: 11 for run 0, then 12, 13 and 14 for run 3.
    EXPECT_EQ(report["per_run"][0]["seed"], 11);
    EXPECT_EQ(report["per_run"][3]["seed"], 14);
    EXPECT_EQ(report["interval"], "Wilson score interval, 95%");
    ASSERT_TRUE(report["win_rate"].contains("friendly") && report["win_rate"].contains("hostile")) << four;
    ASSERT_EQ(report["tanks"].size(), 6u) << four;
    for (const auto& tank : report["tanks"]) {
        SCOPED_TRACE(tank.dump());
        EXPECT_GT(tank["distance"].get<double>(), 1.0) << "every tank drives off under its AI";
        EXPECT_GE(tank["survival_rate"].get<double>(), 0.0);
    }
    // The summary names the interval and points at the report; without a terminal there is no bar.
    EXPECT_NE(serial.output.find("Wilson"), std::string::npos) << serial.output;
    EXPECT_NE(serial.output.find(dir + "/one.json"), std::string::npos) << serial.output;
    // A progress bar would use a carriage return to redraw its line; run reads through a pipe, so
    // there is no terminal to draw on.
    EXPECT_EQ(serial.output.find("\r"), std::string::npos) << serial.output;
}

TEST_F(Simulator, the_players_tank_fights_under_the_stand_in) {
    Result r = run("simulate --scene Duel --runs 1 --seconds 60 --report " + dir + "/duel.json");
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json report = nlohmann::json::parse(readFile(dir + "/duel.json"), nullptr, false);
    ASSERT_TRUE(report.is_object());
    // Set by the loop, so that a report with no tank called Player fails the test instead of
    // skipping its main check.
    bool found = false;
    for (const auto& tank : report["per_run"][0]["tanks"]) {
        if (tank["name"] != "Player") continue;
        found = true;
        EXPECT_GT(tank["shots"].get<int>(), 0) << tank.dump();
    }
    EXPECT_TRUE(found) << report.dump();
}

TEST_F(Simulator, runs_that_fail_are_reported_with_their_reason_and_the_rest_still_counts) {
    const std::string scene = dir + "/broken.json";
    ostrak_test::writeFile(scene, "{\"objects\": [{\"name\": \"X\", \"components\": [{\"type\": \"No_Such_Type\"}]}]}");
    Result r = run("simulate --scene " + scene + " --runs 2 --jobs 2 --seconds 2 --report " + dir + "/r.json");
    EXPECT_EQ(r.code, 1) << r.output;
    const nlohmann::json report = nlohmann::json::parse(readFile(dir + "/r.json"), nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.output;
    EXPECT_EQ(report["completed"], 0);
    ASSERT_EQ(report["failures"].size(), 2u);
    const std::string reason = report["failures"][0]["reason"];
    // The reason joins the exit code of the failed run with what went wrong: 1 is what a scene
    // that cannot be loaded gives, and the type name says why.
    EXPECT_NE(reason.find("exit code 1"), std::string::npos) << reason;
    EXPECT_NE(reason.find("No_Such_Type"), std::string::npos) << reason;
    EXPECT_NE(r.output.find("failed"), std::string::npos) << r.output;
}

// Two small levels on a bare plate, each with an enemy that never fights: one shows "mission
// complete" at 2 s while both sides stand; the other destroys its enemy at once (a side wipe the
// player's side would win) and fails at 6 s.
std::string fixtureLevel(bool completes) {
    // In these lists a group of name and value pairs becomes an object, and one more pair of
    // braces round it makes an array holding that object, as components has here. Dropping a pair
    // can change the JSON without a compile error.
    const nlohmann::json enemy = {
        {"name", "Enemy"}, {"template", "templates/battle/spawn_event"}, {"position", {0, 0, 200}},
        {"components", {{{"type", "Event_Controller_CS"}, {"Prefab_Object", {{"asset", "templates/tanks/scout_ai"}}},
                         {"Tank_ID", 2}, {"Relationship", 1}, {"No_Attack", true}, {"Visibility_Radius", 20}}}}};
    // The same event serves both levels: it shows "won" at 2 s or "lost" at 6 s.
    const nlohmann::json outcome = {
        {"name", "Outcome"},
        {"components", {{{"type", "Event_Controller_CS"}, {"Trigger_Type", 0}, {"Trigger_Time", completes ? 2 : 6},
                         {"Event_Type", 1}, {"ispanel", true}, {"Event_Message", completes ? "won" : "lost"}}}}};
    nlohmann::json events = {enemy, outcome};
    // Only the losing level gets the event at 0.5 s that targets the enemy. It comes well before
    // the 6 s outcome, so a run decided by the wipe would show a different winner.
    if (!completes)
        events.push_back({{"name", "Wipe"},
                          {"components", {{{"type", "Event_Controller_CS"}, {"Trigger_Type", 0}, {"Trigger_Time", 0.5},
                                           {"Event_Type", 5}, {"Target_Tanks", {{{"ref", "Events/Enemy"}}}}}}}});
    nlohmann::json level = {
        {"name", completes ? "Fixture win" : "Fixture loss"},
        {"level", {{"objective", "wait"}, {"objectives", {{{"type", "Secure"}}}}, {"player", {{"position", {0, 0, 0}}}}}},
        {"objects", {{{"name", "Plate"}, {"position", {0, -0.5, 0}},
                      {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 600}}}}}},
                     {{"name", "Events"}, {"children", events}}}}};
    // This entry makes the outcome event a failure; the winning level goes without it.
    if (!completes) level["level"]["fail_event"] = "Events/Outcome";
    return level.dump(1);
}

TEST_F(Simulator, a_mission_level_ends_with_its_own_outcome_not_with_a_side_wiped_out) {
    // The mission scene as the game has it, told to play a level file of its own.
    nlohmann::json scene = nlohmann::json::parse(readFile(std::string(OSTRAK_SOURCE_DIR) + "/assets/scenes/DorGamePlay.json"));
    // Points into scene itself, so each case below changes Level_File in place and writes the
    // whole scene out again. Nothing may add to or remove from the arrays around it meanwhile, or
    // the pointer would dangle.
    nlohmann::json* handler = nullptr;
    // A std::function, since the lambda has to call itself by name to go down through children at
    // any depth.
    std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& objects) {
        for (auto& o : objects) {
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c.value("type", "") == "DorObjectiveHandler") handler = &c;
            if (o.contains("children")) walk(o["children"]);
        }
    };
    walk(scene["objects"]);
    ASSERT_NE(handler, nullptr);
    struct Case { bool completes; const char* winner; double before; };
    // Each limit is 2 s after the outcome is due: 4 for the one at 2 s, 8 for the one at 6 s. Both
    // are far below the 20 s allowed, so a run that went on past its outcome would show.
    for (const Case& c : {Case{true, "friendly", 4.0}, Case{false, "hostile", 8.0}}) {
        SCOPED_TRACE(c.winner);
        const std::string level = dir + (c.completes ? "/win_level.json" : "/loss_level.json");
        ostrak_test::writeFile(level, fixtureLevel(c.completes));
        (*handler)["Level_File"] = level;
        const std::string sceneFile = dir + "/mission.json";
        ostrak_test::writeFile(sceneFile, scene.dump(1));
        Result r = run("simulate --scene " + sceneFile + " --runs 1 --seconds 20 --report " + dir + "/r.json");
        ASSERT_EQ(r.code, 0) << r.output;
        const nlohmann::json report = nlohmann::json::parse(readFile(dir + "/r.json"), nullptr, false);
        ASSERT_TRUE(report.is_object()) << r.output;
        const nlohmann::json& run0 = report["per_run"][0];
        EXPECT_EQ(run0["winner"], c.winner) << run0.dump();
        // In the winning case the winner alone would not tell a completed mission from a wiped-out
        // side, so the cause is checked too.
        EXPECT_EQ(run0["decided_by"], "mission") << run0.dump();
        EXPECT_EQ(run0["level"], 0) << run0.dump();
        EXPECT_LT(run0["duration"].get<double>(), c.before) << "the run ends when the outcome shows";
        EXPECT_EQ(report["decided_by"]["mission"], 1);
        EXPECT_NE(r.output.find("decided by its outcome in 1 runs"), std::string::npos) << r.output;
    }
}

TEST_F(Simulator, bad_flags_get_one_line_and_exit_code_2) {
    const char* cases[] = {
        "simulate",                                     // no scene
        "simulate --scene No_Such_Scene",
        "simulate --scene Skirmish --runs 0",
        "simulate --scene Skirmish --runs many",
        "simulate --scene Skirmish --seconds nan",
        "simulate --scene Skirmish --seconds -3",
        "simulate --scene Skirmish --jobs -1",
        "simulate --scene Skirmish --headless",
        "simulate --scene Skirmish --report /no/such/folder/r.json",
    };
    // The flag --headless is good for the program itself but not for simulate, and a report folder
    // that does not exist is treated like a bad flag.
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        Result r = run(args);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_LT(r.output.size(), 400u) << r.output;
        // The first line break must be the last character, so the message is one finished line.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "one line: " << r.output;
    }
}

}  // namespace
