/*
 * Checks input scripts from JSON text to the values game code reads. ParseInputScript turns text
 * into a script or an error that names the file and the JSON path; a parsed script is handed to
 * the engine's InputModule, or in the corpus test to an InputScriptPlayer directly. Events then
 * take effect as frames advance the clock, so a script must be playing before the frame that
 * reaches its first event. Mistakes in the text are refused at parsing, while a click on an absent
 * UI element shows up as a logged error during play.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_module.h"
#include "platform/input/input_script.h"

namespace platform {
namespace {

TEST(InputScript, each_refusal_names_the_file_and_the_json_path) {
    struct Case { const char* text; const char* fragment; };
    const Case cases[] = {
        {R"([1, 2])", "$: expected an object {\"events\": [...]}"},
        {R"({"events": 3})", "$.events: expected an array"},
        {R"({"evnts": []})", "$.evnts: expected only the key \"events\""},
        {R"({"events": [{"key_down": "W"}]})", "$.events[0].t: expected a number of seconds >= 0"},
        {R"({"events": [{"t": -1, "key_down": "W"}]})", "$.events[0].t: expected a number of seconds >= 0"},
        {R"({"events": [{"t": 1}]})", "$.events[0]: expected an action"},
        {R"({"events": [{"t": 1, "jump": 1}]})", "$.events[0].jump: expected an action"},
        {R"({"events": [{"t": 1, "key_down": "Wq"}]})", "$.events[0].key_down: expected a key name"},
        {R"({"events": [{"t": 1, "key_down": "W", "key_up": "W"}]})", "$.events[0].key_up: expected no second action"},
        {R"({"events": [{"t": 1, "axis": {"Vertical": "up"}}]})", "$.events[0].axis.Vertical: expected a number"},
        {R"({"events": [{"t": 1, "mouse_down": 3}]})", "$.events[0].mouse_down: expected a mouse button 0, 1 or 2"},
        {R"({"events": [{"t": 1, "pointer": [1]}]})", "$.events[0].pointer: expected an array [x, y]"},
        {R"({"events": [{"t": 1, "touch": {"id": 0, "phase": "began"}}]})", "$.events[0].touch.pos: expected an array"},
        {R"({"events": [{"t": 1, "touch": {"id": 0, "phase": "tap", "pos": [0, 0]}}]})", "$.events[0].touch.phase: expected a phase"},
        {R"({"events": [{"t": 1, "click": ""}]})", "$.events[0].click: expected a UI object path"},
        {R"({"events": [{"t": 1, "key_down": "W", "hold": 2}]})", "$.events[0].hold: expected an action"},
        {R"({"events": [{"t": 1, "axis": {"Vertcal": 1}}]})",
         "$.events[0].axis.Vertcal: expected an axis name: one of \"Horizontal\", \"Vertical\""},
        {R"({"events": [{"t": 1, "button_down": "Fire9"}]})",
         "$.events[0].button_down: expected a button name: one of \"Fire1\""},
        {R"({"events": [)", "not valid JSON: line 1, column 13"},
        {"{\"events\": [{\"t\": 1,\n \"t\": 2, \"key_down\": \"W\"}]}",
         "not valid JSON: line 2, column 2: the key \"t\" is given twice in one object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "run.json", error)) << c.text;
        // rfind with start position 0 can match at the front alone, so this means "starts with".
        EXPECT_EQ(error.rfind("input script 'run.json': ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
    std::string error;
    // The length of 15 counts the leading NUL; without it the string would be built empty and the
    // case would test something else.
    EXPECT_FALSE(ParseInputScript(std::string("\0{\"events\": []}", 15), "run.json", error));
    EXPECT_NE(error.find("line 1, column 1: a NUL byte"), std::string::npos) << error;
    EXPECT_FALSE(LoadInputScript("/nonexistent/run.json", error));
    EXPECT_NE(error.find("'/nonexistent/run.json': cannot be read"), std::string::npos) << error;
}

struct ScriptFixture : ::testing::Test {
    Engine engine;
    void play(const char* text) {
        std::string error;
        auto s = ParseInputScript(text, "test.json", error);
        // In a helper, ASSERT returns from the helper and not from the test, so the caller runs on
        // with no script playing.
        ASSERT_TRUE(s) << error;
        engine.module<InputModule>()->Play(std::move(*s));
    }
    // Steps of 0.1 s put the n-th frame at t = n * 0.1, which lets a test line frames up with
    // event times.
    void frame() { engine.Frame(0.1f); }
};

TEST_F(ScriptFixture, events_land_in_the_frame_their_time_is_reached_and_states_hold) {
    // The release of W stands before its press in the text, so this passes only if the player goes
    // by time. Fire1 goes down and up at the same t of 0.3, and both edges must show in that one
    // frame.
    play(R"({"events": [{"t": 0.3, "key_up": "W"}, {"t": 0.1, "key_down": "W"}, {"t": 0.2, "axis": {"Vertical2": 0.5}},
                        {"t": 0.2, "pointer": [640, 360]}, {"t": 0.3, "button_down": "Fire1"}, {"t": 0.3, "button_up": "Fire1"},
                        {"t": 0.4, "scroll": 2}, {"t": 0.4, "touch": {"id": 2, "phase": "began", "pos": [10, 20]}}]})");
    frame();  // t = 0.1
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W)) << "events are sorted by time";
    frame();  // 0.2
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetAxis("Vertical2"), 0.5f);
    EXPECT_EQ(Input::mousePosition(), Vector3(640, 360, 0));
    frame();  // 0.3
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_EQ(Input::GetAxis("Vertical2"), 0.5f) << "an axis holds until changed";
    frame();  // 0.4
    // Two wheel notches at a tenth each give 0.2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));
    // The script counts as finished in the very frame that plays its last events, not one frame
    // later.
    EXPECT_TRUE(engine.module<InputModule>()->scriptFinished());
}

TEST_F(ScriptFixture, a_click_on_a_missing_element_is_one_error_naming_the_event) {
    LogCapture log;
    // Parsing accepts the path, as play() asserts; the element is looked up when the event is due,
    // and t = 0 is due in the first frame.
    play(R"({"events": [{"t": 0, "click": "Canvas/Nowhere"}]})");
    frame();
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "input script 'test.json': $.events[0].click: no active UI element at 'Canvas/Nowhere'"));
    // A click that finds no target must not leave the mouse button pressed.
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(ScriptFixture, a_bad_script_file_is_refused_with_its_error_logged) {
    // The process id keeps test programs that run at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("ostrak_bad_script_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script is loaded.
    std::ofstream(path) << R"({"events": [{"t": "soon", "key_down": "W"}]})";
    LogCapture log;
    EXPECT_FALSE(PlayInputScript(engine, path.string()));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "$.events[0].t: expected a number of seconds >= 0"));
    std::filesystem::remove(path);
}

// Replays the fuzz corpus: each input parses or is refused with an error naming the file.
TEST(InputScriptFuzzCorpus, every_input_parses_or_fails_cleanly) {
    const std::filesystem::path dir = std::filesystem::path(OSTRAK_SOURCE_DIR) / "fuzz/corpus/input_script";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        auto script = ParseInputScript(ss.str(), entry.path().filename().string(), error);
        if (!script) {
            EXPECT_NE(error.find(entry.path().filename().string()), std::string::npos) << error;
            continue;
        }
        // A fresh state per input keeps keys held by one script out of the next.
        InputState state;
        InputScriptPlayer player(std::move(*script));
        // Advances the clock to 100, 200, 300 and 400, so events spread over a long time are
        // reached in a few steps. Sample follows each advance, as in a real frame.
        for (int f = 1; f <= 4; ++f) {
            player.Advance(f * 100.0, state);
            state.Sample();
        }
    }
}

}  // namespace
}  // namespace platform
