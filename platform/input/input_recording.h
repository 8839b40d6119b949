#pragma once
// Recordings of a run: the input as the input layer saw it, frame by frame and from every source but
// the on-screen controls (they are made again from the pointer and touches that drove them), with
// what it takes to play the run again exactly, and the state hashes the run went through, so a
// replay can tell where it parted from the original.
//   {"format": "ostrak-replay", "version": 1, "game": "0.1.0", "scene": "Range", "seed": 24301,
//    "frame_dt": 0.016666668, "input_type": 0, "screen": [1280, 720], "frames": 1800, "view_from": 0,
//    "store": {"Coins": 1000},
//    "frame_times": [[0, 0.02], [1, 0.016]],   frames from then on take this time (else frame_dt)
//    "screens": [[600, 1920, 1080]],           the screen size from that frame on
//    "events": [{"f": 12, "key_down": "W"}, {"f": 40, "axis": "Vertical", "value": 1, "source": "script"},
//               {"f": 41, "pointer": [640, 360]}, {"f": 41, "mouse_down": 0}, {"f": 50, "scroll": 1},
//               {"f": 60, "pointer_move": [3, -2]}, {"f": 70, "touch": {"id": 0, "phase": "began", "pos": [100, 80]}},
//               {"f": 80, "pad_connected": 0}, {"f": 81, "pad_button": "A", "pad": 0, "down": true},
//               {"f": 82, "pad_axis": "LeftX", "pad": 0, "value": 0.5}, {"f": 90, "button_down": "Fire1"}],
//    "hashes": [{"second": 1, "frame": 59, "world": "…", "store": "…", "tanks": [["Player", "…"]]}]}
// Frame f counts engine frames from the start of the recording (0 is the first); an event of frame f
// is written into the input layer just before that frame samples its input. "source" is "device"
// unless it says "script" (the input script of the run).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input.h"

namespace platform {

inline constexpr int kInputRecordingVersion = 1;
/// Largest recording file read, in bytes.
inline constexpr std::size_t kMaxRecordingBytes = 64u << 20;
/// Most input events one recording keeps (a few hours of constant mouse motion).
inline constexpr std::size_t kMaxRecordedEvents = 1500000;

struct RecordedInput {
    enum class Kind {
        KeyDown, KeyUp, ButtonDown, ButtonUp, Axis, MouseDown, MouseUp, Pointer, PointerMove, Scroll, Touch,
        PadConnected, PadDisconnected, PadButton, PadAxis
    };
    int64_t frame = 0;
    Kind kind = Kind::KeyDown;
    InputSource source = InputSource::Device;  ///< Device or Script
    std::string name;                          ///< button or axis name
    KeyCode key = KeyCode::None;
    int index = 0;                             ///< mouse button, touch id or pad id
    int part = 0;                              ///< pad button or pad axis
    bool down = false;                         ///< pad button pressed
    float value = 0;                           ///< axis value, scroll notches, pad axis value
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;                          ///< px, origin bottom-left; a move's delta
};

/// The state hashes of one second of the run, as hexadecimal text.
struct StateCheckpoint {
    int second = 0;
    int64_t frame = 0;
    std::string world;                                       ///< bodies outside the tanks
    std::string store;                                       ///< the stored values
    std::vector<std::pair<std::string, std::string>> tanks;  ///< per tank: its bodies and hit points
};

struct InputRecording {
    std::string file;                                        ///< where it came from, for messages
    std::string game;                                        ///< version of the game that recorded it
    std::string scene;
    uint64_t seed = 0;
    float frameDt = 1.0f / 60.0f;                            ///< s, frames not listed in frameTimes
    int inputType = -1;                                      ///< the scheme forced from the command line, or -1
    int screenWidth = 1280, screenHeight = 720;              ///< px at the start
    int64_t frames = 0;                                      ///< frames recorded
    int64_t viewFrom = 0;                                    ///< first frame worth watching (F9: a minute before the end)
    std::vector<std::pair<std::string, int>> store;          ///< the store's values at the start, by key
    std::vector<std::pair<int64_t, float>> frameTimes;       ///< (frame, s) from that frame on
    struct Screen { int64_t frame = 0; int width = 0, height = 0; };
    std::vector<Screen> screens;                             ///< size changes after the start
    std::vector<RecordedInput> events;                       ///< in frame order
    std::vector<StateCheckpoint> checkpoints;                ///< one per second
};

/// Reads a recording. On bad input returns nothing and sets `error` to one line naming the file,
/// the place in it and what was expected.
std::optional<InputRecording> ParseInputRecording(std::string_view text, std::string_view file, std::string& error);
std::optional<InputRecording> LoadInputRecording(const std::string& path, std::string& error);
/// The file text: the header first, then one event per line.
std::string InputRecordingText(const InputRecording& recording);

/// Collects what the input layer is told (every source but on-screen controls) while attached.
class InputRecorder {
public:
    InputRecorder();
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Called by the input layer for every write that changes its state; stamps it with the coming frame.
    void Note(RecordedInput e);
    /// The input layer sampled a frame: later writes belong to the next one.
    void FrameSampled() { ++frame_; }
    int64_t frame() const { return frame_; }
    const std::vector<RecordedInput>& events() const { return events_; }
    /// More than kMaxRecordedEvents came: the rest of the run is not recorded.
    bool full() const { return full_; }

private:
    std::vector<RecordedInput> events_;
    int64_t frame_ = 0;
    bool full_ = false;
};

/// Writes a recording's events back into the input layer, each just before its frame samples.
class InputRecordingPlayer {
public:
    explicit InputRecordingPlayer(std::vector<RecordedInput> events);
    /// Applies the events of the coming frame.
    void Apply(InputState& state);
    void FrameSampled() { ++frame_; }

private:
    std::vector<RecordedInput> events_;
    size_t next_ = 0;
    int64_t frame_ = 0;
};

}  // namespace platform
