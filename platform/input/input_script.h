#pragma once
// Input scripts: a JSON timeline that drives the input layer in tests and headless runs.
//   {"events": [{"t": 0.5, "axis": {"Vertical": 1}}, {"t": 1, "key_down": "W"}, {"t": 2, "key_up": "W"},
//               {"t": 2, "button_down": "Fire1"}, {"t": 2.2, "button_up": "Fire1"},
//               {"t": 3, "pointer": [640, 360]}, {"t": 3, "mouse_down": 0}, {"t": 3.1, "mouse_up": 0},
//               {"t": 3.5, "scroll": 1},
//               {"t": 4, "touch": {"id": 0, "phase": "began", "pos": [100, 100]}},
//               {"t": 5, "click": "Canvas/Main/Play"}]}
// `t` is unscaled seconds since the run started; a state holds until changed. Positions are px with
// the origin at the bottom left, as Input::mousePosition reports them. `click` moves the pointer to
// the centre of that UI element (a path from a root object), presses mouse button 0 there and
// releases it one frame later, so the UI routes it like a real click.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace platform {

struct InputScriptEvent {
    enum class Kind { Axis, KeyDown, KeyUp, ButtonDown, ButtonUp, Pointer, MouseDown, MouseUp, Scroll, Touch, Click };
    double t = 0;                 ///< unscaled s since the start
    Kind kind = Kind::Axis;
    std::string name;             ///< axis or button name, or the click's object path
    float value = 0;              ///< axis value, or scroll notches
    KeyCode key = KeyCode::None;
    int button = 0;               ///< mouse button 0..2
    int touchId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;             ///< px, origin bottom-left
    std::string where;            ///< "events[3]", for messages while playing
};

struct InputScript {
    std::string file;                     ///< where it came from, for messages
    std::vector<InputScriptEvent> events; ///< sorted by t, file order kept for equal t
};

/// Reads a script. On bad input returns nothing and sets `error` to one line naming the file,
/// the JSON path and what was expected. Axis and button names must be ones `names` binds (the
/// input layer's current bindings when not given): a misspelt name would do nothing, silently.
std::optional<InputScript> ParseInputScript(std::string_view text, std::string_view file, std::string& error,
                                            const InputBindings* names = nullptr);
/// Reads a script from a file; a missing or unreadable file is an error too.
std::optional<InputScript> LoadInputScript(const std::string& path, std::string& error);

/// Feeds a script into the input layer: each frame, before sampling, every event that is due.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script);
    /// Applies every event with t <= now, and the release of a click begun the frame before.
    void Advance(double now, InputState& state);
    bool finished() const { return next_ >= script_.events.size() && !releasePending_; }
    /// Events that could not be carried out (a click that found no element).
    int failures() const { return failures_; }

    /// Finds the screen centre (px, bottom-left) of the active UI element at an object path.
    using Locator = std::function<std::optional<Vector2>(std::string_view path)>;
    static void SetClickLocator(Locator locator);

private:
    InputScript script_;
    size_t next_ = 0;
    bool releasePending_ = false;
    int failures_ = 0;
};

}  // namespace platform
