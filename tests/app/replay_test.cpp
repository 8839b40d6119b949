// Recording a run and playing it back, as a player or a tester does it from the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program.h"

namespace {

using ostrak_test::readFile;
using ostrak_test::Result;
using ostrak_test::run;
using ostrak_test::writeFile;

// Drive ahead, turn right for a moment, stop: the turn begins in the fourth second.
constexpr const char* kDriveScript =
    R"({"events": [{"t": 0.5, "key_down": "W"}, {"t": 3.2, "key_down": "D"}, {"t": 4.0, "key_up": "D"}, {"t": 5.5, "key_up": "W"}]})";

// Gives each test an empty folder of its own. The test name is part of the path because tests run
// in one process share the process id.
class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        dir = "/tmp/ostrak-replay-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf " + dir + " && mkdir -p " + dir).c_str());
        writeFile(dir + "/drive.json", kDriveScript);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    /// Records six seconds of the Drive scene driven by the script; the recording's text.
    std::string recordDrive(const std::string& extra = "") {
        // Script, data and recording all live in the test's folder. A bad exit code is noted
        // without stopping, so the caller goes on with whatever was written.
        Result r = run("--headless --scene Drive --input " + dir + "/drive.json --seconds 6 --data-dir " + dir +
                       "/data --record " + dir + "/r.json " + extra);
        EXPECT_EQ(r.code, 0) << r.output;
        return readFile(dir + "/r.json");
    }
    std::string dir;
};

TEST_F(Replays, a_recorded_drive_replays_with_every_state_hash_equal_and_the_hashes_reach_the_trace) {
    const std::string text = recordDrive();
    const nlohmann::json recording = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(recording.is_object()) << text.substr(0, 400);
    EXPECT_EQ(recording["scene"], "Drive");
    // Six seconds at 60 frames a second make 360 frames, with one hash for each whole second.
    EXPECT_EQ(recording["frames"], 360);
    ASSERT_EQ(recording["hashes"].size(), 6u);
    ASSERT_GE(recording["events"].size(), 4u);
    EXPECT_EQ(recording["events"][0]["key_down"], "W");
    // The tanks move, so their hashes change from second to second.
    EXPECT_NE(recording["hashes"][1]["tanks"][0][1], recording["hashes"][2]["tanks"][0][1]);

    Result r = run("--headless --replay " + dir + "/r.json --trace " + dir + "/t.jsonl");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("all 6 state hashes equal"), std::string::npos) << r.output;

    // The trace holds one state hash per second, the same as the recording's.
    std::istringstream trace(readFile(dir + "/t.jsonl"));
    int seconds = 0;
    for (std::string line; std::getline(trace, line);) {
        const nlohmann::json frame = nlohmann::json::parse(line, nullptr, false);
        for (const auto& e : frame.value("events", nlohmann::json::array())) {
            if (e.value("kind", "") != "state_hash") continue;
            ++seconds;
            // Seconds count from 1 and the array from 0, so second 6 is compared with hashes[5].
            const auto& then = recording["hashes"][e["second"].get<int>() - 1];
            EXPECT_EQ(e["world"], then["world"]);
            // The recording keeps tanks as pairs of name and hash, the trace as an object keyed by
            // name, so the name from the first pair finds the hash to compare.
            EXPECT_EQ(e["tanks"][then["tanks"][0][0].get<std::string>()], then["tanks"][0][1]);
        }
    }
    // Without this count a trace that held no hashes would pass, as the loop would compare
    // nothing.
    EXPECT_EQ(seconds, 6);
}

TEST_F(Replays, an_edited_input_parts_from_the_recording_at_the_first_second_after_the_edit) {
    std::string text = recordDrive();
    // The turn starts nine frames later: the fourth second is the first to differ.
    const std::string from = R"({"f":191,"key_down":"D","source":"script"})";
    // The key goes down at 3.2 s, 192 frames in, which is frame 191 when counted from 0. The exact
    // text is searched for, so a change in the recording's layout stops the test here.
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 800);
    text.replace(at, from.size(), R"({"f":200,"key_down":"D","source":"script"})");
    writeFile(dir + "/edited.json", text);
    Result r = run("--headless --replay " + dir + "/edited.json");
    // 3 is the code for a replay that ran but differed; a file that is refused gives 1.
    EXPECT_EQ(r.code, 3) << r.output;
    // The fourth second covers frames 180 to 239 and is hashed at its last one. Both key frames,
    // 191 and 200, lie inside it, so the three seconds before still match.
    EXPECT_NE(r.output.find("diverges at second 4 (frame 239): tank 'Tank_1' differs"), std::string::npos) << r.output;
}

TEST_F(Replays, a_replay_leaves_the_players_data_alone) {
    recordDrive();
    // Taken after the recording, so only the replay can account for a difference.
    const std::string before = readFile(dir + "/data/store.sqlite");
    Result r = run("--headless --replay " + dir + "/r.json");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(readFile(dir + "/data/store.sqlite"), before);
}

TEST_F(Replays, damaged_or_foreign_files_are_refused_with_the_file_and_the_place) {
    const std::string text = recordDrive();
    struct Case { const char* name; std::string content; const char* fragment; };
    std::string wrongVersion = text, nan = text;
    // The 12 is the length of the text "version": 1, quotes and space included. If that text is
    // not found, replace throws and the test fails.
    wrongVersion.replace(wrongVersion.find("\"version\": 1"), 12, "\"version\": 4");
    const size_t dt = nan.find("\"frame_dt\": ");
    // JSON has no NaN literal, so a string takes its place; the cut ends before the comma and the
    // rest stays valid JSON.
    nan.replace(dt, nan.find(',', dt) - dt, "\"frame_dt\": \"NaN\"");
    const Case cases[] = {
        {"truncated.json", text.substr(0, text.size() / 2), "not valid JSON: line "},
        {"version.json", wrongVersion, "$.version: expected 1 (this game reads replays of format 1; the file says 4)"},
        {"nan.json", nan, "$.frame_dt: expected a finite number"},
        {"script.json", kDriveScript, "$.format: expected \"ostrak-replay\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "/" + c.name, c.content);
        Result r = run("--headless --replay " + dir + "/" + c.name);
        EXPECT_EQ(r.code, 1) << r.output;
        // The message must name the file, then go straight on to the place and the reason.
        EXPECT_NE(r.output.find("replay '" + dir + "/" + c.name + "': " + c.fragment), std::string::npos) << r.output;
        EXPECT_LT(r.output.size(), 400u) << r.output;
    }
    // A huge file is refused before it is read.
    ASSERT_EQ(std::system(("truncate -s 80M " + dir + "/huge.json").c_str()), 0);
    // truncate only sets the length, so the 80 MiB file holds no written data yet is over the
    // limit.
    Result huge = run("--headless --replay " + dir + "/huge.json");
    EXPECT_EQ(huge.code, 1);
    EXPECT_NE(huge.output.find("huge.json': is larger than the limit of 64 MiB"), std::string::npos) << huge.output;
    // What the recording decides cannot be given again beside it.
    Result both = run("--headless --replay " + dir + "/r.json --scene Range");
    EXPECT_EQ(both.code, 2) << both.output;
}

// The variables set here pass to the program that run starts, so SDL draws without a display and
// OpenAL plays to a null device. They stay set for the rest of this test process.
TEST_F(Replays, a_recording_made_in_a_window_steps_by_the_fixed_frame_time_and_replays_headless) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    writeFile(dir + "/short.json", R"({"events": [{"t": 0.2, "key_down": "W"}, {"t": 1.0, "key_down": "A"}]})");
    Result rec = run("--scene Drive --input " + dir + "/short.json --seconds 1.5 --size 320x180 --no-antialiasing --data-dir " +
                     dir + "/data --record " + dir + "/w.json");
    ASSERT_EQ(rec.code, 0) << rec.output;
    const nlohmann::json recording = nlohmann::json::parse(readFile(dir + "/w.json"), nullptr, false);
    ASSERT_TRUE(recording.is_object());
    EXPECT_EQ(recording["frame_times"].size(), 0u) << "every frame took the fixed frame time";
    EXPECT_EQ(recording["screen"], nlohmann::json::array({320, 180}));
    Result r = run("--headless --replay " + dir + "/w.json");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("state hashes equal"), std::string::npos) << r.output;
}

}  // namespace
