// Recordings of the input layer: what is recorded, that it reads back as written, that playing it
// gives the layer the same frames, and that a damaged file is refused in plain words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/input/input.h"
#include "platform/input/input_recording.h"

namespace platform {
namespace {

// The tests share the one InputState behind Get(), so both ends of a test put it back to a known
// state. Muting and the recorder are set through calls of their own and are restored beside the
// reset.
class InputRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputState::Get().Reset();
        InputState::Get().SetLiveInputMuted(false);
    }
    void TearDown() override {
        // Recorders are locals of the test bodies and are gone by now, so the shared layer must
        // not keep a pointer to one.
        InputState::Get().SetRecorder(nullptr);
        InputState::Get().SetLiveInputMuted(false);
        InputState::Get().Reset();
    }
    // Stands in for one engine frame. The player has to apply its events before Sample, or they
    // would miss the frame they were recorded in; recorder and player are told afterwards that the
    // frame is over, which moves them on to the next frame number. With neither given it just
    // samples.
    static void frame(InputRecorder* recorder = nullptr, InputRecordingPlayer* player = nullptr) {
        if (player) player->Apply(InputState::Get());
        InputState::Get().Sample();
        if (recorder) recorder->FrameSampled();
        if (player) player->FrameSampled();
    }
};

/// A few frames of play from every kind of source, and on-screen controls beside them.
void play(InputState& s, int frameIndex) {
    // Callers run indices 0 to 4, so the last frame falls to the default case and adds no input.
    // Several calls are there to leave no trace in a recording: a repeated key press, a repeated
    // axis value, a release of a key that was not held, and a Virtual button.
    switch (frameIndex) {
    case 0:
        // The pad events of frame 1 use this same id 3, until frame 3 disconnects it.
        s.PadConnected(3);
        s.SetPointer({100, 200});
        s.KeyDown(KeyCode::W, InputSource::Device);
        s.SetAxis("Vertical", 0.5f, InputSource::Script);
        s.ButtonDown("Fire1", InputSource::Virtual);  // an on-screen button: made again from the pointer
        break;
    case 1:
        s.KeyDown(KeyCode::W, InputSource::Device);  // already held: changes nothing
        // The value is still 0.5 from frame 0, so the recorder is expected to write no second Axis
        // event.
        s.SetAxis("Vertical", 0.5f, InputSource::Script);
        s.SetPointer({130, 190});
        s.MouseDown(0, InputSource::Device);
        s.PadButtonEvent(3, PadButton::A, true);
        s.PadAxisEvent(3, PadAxis::LeftX, 0.75f);
        break;
    case 2:
        s.MouseUp(0, InputSource::Device);
        s.KeyUp(KeyCode::W, InputSource::Device);
        s.KeyUp(KeyCode::Q, InputSource::Device);  // never held
        s.Scroll(2);
        s.MovePointer({4, -3});
        s.TouchEvent(0, TouchPhase::Began, {300, 40});
        // The same kind of call as Fire1 in frame 0, but from a script, and so it is recorded.
        s.ButtonDown("Jump", InputSource::Script);
        break;
    case 3:
        s.TouchEvent(0, TouchPhase::Ended, {310, 44});
        s.ButtonUp("Jump", InputSource::Script);
        s.PadDisconnected(3);
        break;
    default:
        break;
    }
}

TEST_F(InputRecordingTest, records_changes_from_devices_and_scripts_with_their_frames_and_not_on_screen_controls) {
    InputRecorder recorder;
    for (int f = 0; f < 5; ++f) {
        play(InputState::Get(), f);
        frame(&recorder);
    }
    using K = RecordedInput::Kind;
    struct Want { int64_t frame; K kind; };
    // play() makes 21 calls and 17 events are expected. The four left out are the Virtual Fire1 in
    // frame 0, the second W press and the second axis write in frame 1, and the release of Q in
    // frame 2. Within a frame the events keep the order of the calls.
    const Want want[] = {
        {0, K::PadConnected}, {0, K::Pointer}, {0, K::KeyDown}, {0, K::Axis},
        {1, K::Pointer}, {1, K::MouseDown}, {1, K::PadButton}, {1, K::PadAxis},
        {2, K::MouseUp}, {2, K::KeyUp}, {2, K::Scroll}, {2, K::PointerMove}, {2, K::Touch}, {2, K::ButtonDown},
        {3, K::Touch}, {3, K::ButtonUp}, {3, K::PadDisconnected},
    };
    const auto& got = recorder.events();
    // Has to be an ASSERT: the loop below indexes want by the size of got.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].frame, want[i].frame);
        EXPECT_EQ(got[i].kind, want[i].kind);
    }
    // Index 3 is the axis write of frame 0 and index 2 the W press, so the source is kept per
    // event and not per frame.
    EXPECT_EQ(got[3].source, InputSource::Script);
    EXPECT_EQ(got[2].source, InputSource::Device);
}

TEST_F(InputRecordingTest, written_text_reads_back_and_replays_into_the_same_frames) {
    InputRecording recording;
    // Holds a copy of the sampled frame after each step, as the reference the replay is compared
    // with.
    std::vector<InputState::Frame> original;
    {
        // The inner scope ends the recorder's life before the replay starts, so its events are
        // copied out first.
        InputRecorder recorder;
        for (int f = 0; f < 5; ++f) {
            play(InputState::Get(), f);
            frame(&recorder);
            original.push_back(InputState::Get().frame());
        }
        recording.events = recorder.events();
    }
    recording.game = "test";
    recording.scene = "Sandbox";
    // This is 2^64 - 1. A reader that went through a double would round it to 2^64 and fail the
    // comparison.
    recording.seed = 18446744073709551615ull;  // the largest seed survives the trip
    // Neither 1/60 nor the 1/30 below has an exact binary form, and both are compared with ==, so
    // the text must carry enough digits to give back the same float.
    recording.frameDt = 1.0f / 60.0f;
    recording.frames = 5;
    recording.store = {{"Coins", 1000}, {"Tank", -2}};
    recording.frameTimes = {{0, 0.5f}, {2, 1.0f / 30.0f}};
    recording.screens = {{3, 800, 600}};
    recording.checkpoints = {{1, 4, "0123456789abcdef", "fedcba9876543210", {{"Tank_1", "00000000000000ff"}}}};

    std::string error;
    auto back = ParseInputRecording(InputRecordingText(recording), "r.json", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, recording.seed);
    EXPECT_EQ(back->frameDt, recording.frameDt);
    EXPECT_EQ(back->store, recording.store);
    EXPECT_EQ(back->frameTimes, recording.frameTimes);
    ASSERT_EQ(back->screens.size(), 1u);
    EXPECT_EQ(back->screens[0].width, 800);
    ASSERT_EQ(back->checkpoints.size(), 1u);
    EXPECT_EQ(back->checkpoints[0].tanks, recording.checkpoints[0].tanks);
    ASSERT_EQ(back->events.size(), recording.events.size());

    // Played into a fresh layer whose devices are muted, the frames come out the same.
    InputState::Get().Reset();
    // Muting drops calls made with the Device source, yet the player's events must still pass: W
    // was recorded from Device, and keyHeld has to match the original.
    InputState::Get().SetLiveInputMuted(true);
    InputRecordingPlayer player(back->events);
    for (int f = 0; f < 5; ++f) {
        InputState::Get().KeyDown(KeyCode::E, InputSource::Device);  // a live key during a replay
        // The recording leaves out Virtual input, so the replay has to press this button again in
        // frame 0, as play() did. Muting is for devices and does not concern this source.
        if (f == 0) InputState::Get().ButtonDown("Fire1", InputSource::Virtual);  // the on-screen button, made again
        frame(nullptr, &player);
        const InputState::Frame& now = InputState::Get().frame();
        SCOPED_TRACE(f);
        EXPECT_FALSE(now.keyHeld[static_cast<int>(KeyCode::E)]) << "live devices are muted";
        // The comparisons are exact, floats included: the same events in the same frames go
        // through the same arithmetic. axisValue also covers values derived from keys and the pad,
        // not just the recorded axis write.
        EXPECT_EQ(now.keyHeld, original[f].keyHeld);
        EXPECT_EQ(now.mouseDown, original[f].mouseDown);
        EXPECT_EQ(now.pointer.x, original[f].pointer.x);
        EXPECT_EQ(now.pointerDelta.y, original[f].pointerDelta.y);
        EXPECT_EQ(now.wheel, original[f].wheel);
        EXPECT_EQ(now.touches.size(), original[f].touches.size());
        EXPECT_EQ(now.axisValue, original[f].axisValue);
    }
}

TEST_F(InputRecordingTest, each_refusal_names_the_file_and_the_place) {
    // The valid opening of a replay, left without a closing brace so that a case can append its
    // events and one mistake. Its 100 frames set the limits the cases probe.
    const std::string head =
        R"({"format": "ostrak-replay", "version": 1, "game": "0.1.0", "scene": "Drive", "seed": 1, "frame_dt": 0.0166,)"
        R"( "input_type": -1, "screen": [1280, 720], "frames": 100, )";
    struct Case { std::string text; const char* fragment; };
    // With 100 frames an event may lie in frames 0 to 99, so f = 100 is refused, while view_from
    // may also be 100 and fails at 101. Events may share a frame but not go back, so 4 after 5 is
    // refused; frame_times must strictly rise, so a second 3 is refused. 1e999 is too large for a
    // double. The last case gives its length, 27, because a string built from the bare literal
    // would stop at the NUL byte.
    const Case cases[] = {
        {R"({"format": "ostrak-replay", "version": 2})", "$.version: expected 1 (this game reads replays of format 1; the file says 2)"},
        {R"({"format": "an-input-script"})", "$.format: expected \"ostrak-replay\": this is not a replay"},
        {R"([1])", "$: expected an object"},
        {head + R"("events": [{"f": 3, "key_down": "W"}, )", "not valid JSON: line 1"},
        {head + R"("events": [{"f": 3, "axis": "Vertical", "value": 1e999}]})", "not valid JSON"},
        {head + R"("events": [{"f": 3, "axis": "Vertical", "value": "NaN"}]})", "$.events[0].value: expected a finite number"},
        {head + R"("events": [{"f": 100, "key_down": "W"}]})", "$.events[0].f: expected a frame number from 0 to 99"},
        {head + R"("events": [{"f": 5, "key_down": "W"}, {"f": 4, "key_up": "W"}]})", "$.events[1].f: expected frame 5 or later"},
        {head + R"("events": [{"f": 5, "key_down": "Wq"}]})", "$.events[0].key_down: expected a key name"},
        {head + R"("events": [{"f": 5, "teleport": 1}]})", "$.events[0]: expected an action"},
        {head + R"("events": [{"f": 5, "key_down": "W", "hold": 1}]})", "$.events[0].hold: expected only the keys"},
        {head + R"("events": [{"f": 5, "pad_axis": "LeftX", "pad": 0, "value": 3}]})", "$.events[0].value: expected a finite number"},
        {head + R"("events": [{"f": 5, "pad_button": "Z", "pad": 0, "down": true}]})", "$.events[0].pad_button: expected a pad button: one of \"A\""},
        {head + R"("events": [{"f": 5, "touch": {"id": 0, "phase": "tap", "pos": [0, 0]}}]})", "$.events[0].touch.phase: expected a touch phase"},
        {head + R"("events": [], "frame_times": [[3, -1]]})", "$.frame_times[0][1]: expected a frame time"},
        {head + R"("events": [], "frame_times": [[3, 0.1], [3, 0.2]]})", "$.frame_times[1][0]: expected a frame after 3"},
        {head + R"("events": [], "store": {"Coins": 1.5}})", "$.store.Coins: expected a whole number"},
        {head + R"("events": [], "hashes": [{"second": 1, "frame": 59, "world": "xyz", "store": "0000000000000000", "tanks": []}]})",
         "$.hashes[0].world: expected 16 hexadecimal digits"},
        {head + R"("events": [], "view_from": 101})", "$.view_from: expected a frame from 0 to 100"},
        {head + R"("events": [], "extra": 1})", "$.extra: expected only the keys"},
        {R"({"format": "ostrak-replay", "version": 1, "game": "0.1.0", "scene": "Drive", "seed": -4, "frame_dt": 0.0166,)"
         R"( "input_type": -1, "screen": [1280, 720], "frames": 100, "events": []})", "$.seed: expected a whole number >= 0"},
        {std::string("{\"format\": \"ostrak-replay\"\0}", 27), "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        // The result converts to bool, and false means refused with the reason in error.
        EXPECT_FALSE(ParseInputRecording(c.text, "bad.json", error));
        EXPECT_NE(error.find("replay 'bad.json': "), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // The message has to stay on one line, even when the bad text sits in the middle of a
        // longer file.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(InputRecordingTest, a_file_past_the_size_limit_is_refused_before_it_is_read) {
    const std::string file = ::testing::TempDir() + "/huge-replay.json";
    {
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Seeking past the end and writing one byte makes a file of kMaxRecordingBytes + 11 bytes
        // without writing the bytes between. The seek alone would not lengthen the file.
        ASSERT_EQ(std::fseek(f, static_cast<long>(kMaxRecordingBytes) + 10, SEEK_SET), 0);
        std::fputc('}', f);
        // Closing flushes the byte to disk; before that the file may still look empty to the
        // loader.
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(LoadInputRecording(file, error));
    EXPECT_NE(error.find("replay '" + file + "': is larger than the limit"), std::string::npos) << error;
    // The checks above are EXPECTs, which let the test run on, so the large file is removed even
    // when one of them fails.
    std::remove(file.c_str());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Replays the fuzz corpus: each input reads and plays, or is refused with an error naming the file.
TEST(InputRecordingFuzzCorpus, every_input_reads_or_fails_cleanly) {
    const std::filesystem::path dir = std::filesystem::path(OSTRAK_SOURCE_DIR) / "fuzz/corpus/input_recording";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int read = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps the corpus bytes as they are, with no line-end translation.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        auto recording = ParseInputRecording(ss.str(), entry.path().filename().string(), error);
        if (!recording) {
            EXPECT_NE(error.find(entry.path().filename().string()), std::string::npos) << error;
            continue;
        }
        ++read;
        // A local state in place of the shared one, so what one input leaves held cannot reach the
        // next.
        InputState state;
        InputRecordingPlayer player(std::move(recording->events));
        // The count is fixed and not taken from the recording, so an input that claims a huge
        // number of frames cannot stretch the test.
        for (int f = 0; f < 400; ++f) {
            player.Apply(state);
            state.Sample();
            player.FrameSampled();
        }
    }
    // Without this a corpus in which nothing parsed would pass, and the playback loop would go
    // unused.
    EXPECT_GE(read, 2);
}

}  // namespace
}  // namespace platform
