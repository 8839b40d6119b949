// The command line as a user meets it: the program itself, run with bad and helpful flags.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <cstdio>
#include <string>

#include "program.h"

namespace {
using ostrak_test::Result;
using ostrak_test::run;
}  // namespace

// Exit code 2 stands for a command line that was refused; the output must also list real scenes,
// of which Range and Sandbox are two samples.
TEST(CommandLine, an_unknown_scene_is_refused_with_the_names_of_the_scenes_that_exist) {
    Result r = run("--headless --scene No_Such_Scene --seconds 1");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("no scene 'No_Such_Scene'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Range"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Sandbox"), std::string::npos) << r.output;
}

TEST(CommandLine, negative_or_wordy_seconds_are_refused_in_plain_words) {
    for (const char* bad : {"-1", "-0.5", "soon"}) {
        SCOPED_TRACE(bad);
        Result r = run(std::string("--headless --scene Sandbox --seconds ") + bad);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find("expected a number of seconds, 0 or more"), std::string::npos) << r.output;
        // The largest double is about 1.79769e308, so these digits would show that a parser's own
        // range text had reached the message.
        EXPECT_EQ(r.output.find("179769"), std::string::npos) << "no range limits of a double";
    }
}

TEST(CommandLine, help_shows_the_defaults_and_the_scene_names) {
    Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("=1280x720"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Scenes: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("DriveTest"), std::string::npos) << r.output;
}

TEST(CommandLine, not_a_number_and_infinity_are_refused_with_a_short_line) {
    const std::pair<const char*, const char*> cases[] = {
        {"--frame-dt", "nan"}, {"--frame-dt", "inf"}, {"--frame-dt", "0"}, {"--frame-dt", "2"},
        {"--seconds", "nan"}, {"--seconds", "inf"}, {"--at", "nan"}, {"--at", "-1"},
    };
    for (const auto& [flag, value] : cases) {
        SCOPED_TRACE(std::string(flag) + " " + value);
        // The other flags get a one-second limit, so a value accepted by mistake ends the run
        // soon. A --seconds case goes without, as it would otherwise give the flag twice.
        const std::string limit = std::string(flag) == "--seconds" ? "" : "--seconds 1 ";
        Result r = run("--headless --scene Sandbox " + limit + flag + " " + value);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find("expected"), std::string::npos) << r.output;
        EXPECT_LT(r.output.size(), 200u) << r.output;
    }
}

TEST(CommandLine, zero_seconds_means_until_quit_and_is_accepted) {
    // A real scene would run until quit and hang the test, so a missing one ends it. A refused
    // flag also exits with 2, which is why the message is checked as well.
    Result r = run("--headless --scene No_Such_Scene --seconds 0");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("no scene"), std::string::npos) << r.output;  // got past the flag
}

TEST(CommandLine, a_failed_load_writes_its_errors_to_the_trace_and_makes_no_store) {
    // The process id keeps test processes running side by side apart, and the folder is emptied
    // first in case an earlier process had the same id.
    const std::string dir = "/tmp/ostrak-cli-" + std::to_string(::getpid());
    std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str());
    { FILE* f = std::fopen((dir + "/bad.json").c_str(), "w"); std::fputs("{\"objects\": [{\"components\": [{\"type\": \"Nope\"}]}]}", f); std::fclose(f); }
    Result r = run("--headless --scene " + dir + "/bad.json --data-dir " + dir + "/data --trace " + dir + "/t.jsonl --seconds 1");
    // The scene file is there but cannot be loaded, which gives 1, not the 2 of a bad flag.
    EXPECT_EQ(r.code, 1);
    std::string trace;
    if (FILE* f = std::fopen((dir + "/t.jsonl").c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) trace.append(buf, n);
        std::fclose(f);
    }
    EXPECT_NE(trace.find("unknown component type 'Nope'"), std::string::npos) << trace;
    // Opening for reading never creates the file, so a null handle means the run left no store
    // behind.
    FILE* store = std::fopen((dir + "/data/store.sqlite").c_str(), "r");
    EXPECT_EQ(store, nullptr);
    if (store) std::fclose(store);
    std::system(("rm -rf " + dir).c_str());
}

TEST(CommandLine, a_script_click_that_finds_nothing_fails_the_run) {
    const std::string script = "/tmp/ostrak-click-" + std::to_string(::getpid()) + ".json";
    { FILE* f = std::fopen(script.c_str(), "w"); std::fputs("{\"events\": [{\"t\": 0.1, \"click\": \"No/Such/Button\"}]}", f); std::fclose(f); }
    Result r = run("--headless --scene Sandbox --seconds 0.5 --input " + script);
    // The click is due at 0.1 s, well within the 0.5 s run, so the run does reach it and fails
    // over the missing button.
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("could not be carried out"), std::string::npos) << r.output;
    std::remove(script.c_str());
}
