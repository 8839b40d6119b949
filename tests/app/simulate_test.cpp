// The battle simulator as a designer runs it: short runs, so the whole file stays quick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "program.h"

namespace {

using ostrak_test::readFile;
using ostrak_test::Result;
using ostrak_test::run;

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
    const std::string common = "simulate --scene Skirmish --runs 4 --seconds 3 --seed 11 --report ";
    Result parallel = run(common + dir + "/four.json --jobs 4");
    Result serial = run(common + dir + "/one.json --jobs 1");
    ASSERT_EQ(parallel.code, 0) << parallel.output;
    ASSERT_EQ(serial.code, 0) << serial.output;
    const std::string four = readFile(dir + "/four.json"), one = readFile(dir + "/one.json");
    EXPECT_EQ(four, one);

    const nlohmann::json report = nlohmann::json::parse(four, nullptr, false);
    ASSERT_TRUE(report.is_object()) << four;
    EXPECT_EQ(report["completed"], 4);
    EXPECT_EQ(report["per_run"].size(), 4u);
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
    EXPECT_EQ(serial.output.find("\r"), std::string::npos) << serial.output;
}

TEST_F(Simulator, the_players_tank_fights_under_the_stand_in) {
    Result r = run("simulate --scene Duel --runs 1 --seconds 60 --report " + dir + "/duel.json");
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json report = nlohmann::json::parse(readFile(dir + "/duel.json"), nullptr, false);
    ASSERT_TRUE(report.is_object());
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
    EXPECT_NE(reason.find("exit code 1"), std::string::npos) << reason;
    EXPECT_NE(reason.find("No_Such_Type"), std::string::npos) << reason;
    EXPECT_NE(r.output.find("failed"), std::string::npos) << r.output;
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
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        Result r = run(args);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_LT(r.output.size(), 400u) << r.output;
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "one line: " << r.output;
    }
}

}  // namespace
