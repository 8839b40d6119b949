/*
 * Turns recordings of input into JSON text and back, collects the events of a live session and
 * feeds stored ones into InputState. Loading goes from file to text to a JSON tree, which is
 * checked value by value; the first bad value throws inside the parser and becomes a one-line
 * error with its path. The writer puts out the same keys the reader accepts, so the two must
 * change together. Recorder and player both work by frame number, and the player relies on the
 * frame order that the reader enforces.
 */
#include "platform/input/input_recording.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/file_read.h"
#include "platform/core/json_text.h"

namespace platform {

namespace {

using json = nlohmann::json;

constexpr const char* kFormat = "ostrak-replay";
constexpr int64_t kMaxFrames = 1000000000;  // over six months at 60 frames a second
// Counted in bytes, not characters, so a name with accents reaches the limit sooner. The error
// text for stored names spells out the same 256.
constexpr size_t kMaxNameBytes = 256;

// Position in this table is the PadButton value: the reader casts the index found here and the
// writer indexes with it. The strings are also what files contain, so renaming one makes existing
// recordings unreadable.
constexpr const char* kPadButtons[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick",
                                       "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
constexpr const char* kPadAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
// These catch a button or axis added to the enum but not to the table. They compare counts only,
// so a changed order still compiles and would silently swap names.
static_assert(std::size(kPadButtons) == static_cast<size_t>(PadButton::Count));
static_assert(std::size(kPadAxes) == static_cast<size_t>(PadAxis::Count));

// Indexed by TouchPhase in both directions, so the order must follow the enum's.
constexpr const char* kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};

/// Thrown inside the parser only; becomes the one-line error.
struct RecordingError {
    // Place of the bad value counted from the root, such as $.events[3].f.
    std::string path;
    std::string expected;
};

// Being noreturn lets readKey and readOneOf end in a call to it without a return value.
[[noreturn]] void fail(std::string path, std::string expected) { throw RecordingError{std::move(path), std::move(expected)}; }

// Both bounds are inclusive. The unsigned check comes before the conversion because a value above
// INT64_MAX would wrap: 18446744073709551615 would turn into -1, which input_type accepts. A
// number written as 3.0 is a float to the JSON library and is refused.
int64_t readInteger(const json& j, const std::string& path, int64_t lo, int64_t hi, const std::string& expected) {
    if (!j.is_number_integer()) fail(path, expected);
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) fail(path, expected);
    const int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) fail(path, expected);
    return v;
}

// The limit applies to the magnitude, so -limit and limit both pass. It is tested on the double,
// before narrowing, so an enormous number is refused instead of overflowing the float.
float readFloat(const json& j, const std::string& path, double limit = 1e9) {
    if (!j.is_number()) fail(path, "a finite number");
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limit) fail(path, "a finite number");
    return static_cast<float>(d);
}

Vector2 readPair(const json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 2) fail(path, "an array [x, y] of pixels");
    return {readFloat(j[0], path + "[0]"), readFloat(j[1], path + "[1]")};
}

std::string readName(const json& j, const std::string& path, const char* expected) {
    if (!j.is_string()) fail(path, expected);
    const auto& s = j.get_ref<const std::string&>();
    if (s.empty() || s.size() > kMaxNameBytes) fail(path, expected);
    return s;
}

// Returns the position of the text in the table, which callers store or cast to an enum. A value
// that is not a string takes the same path as an unknown name, and the list of choices is built
// only for that error.
template <size_t N>
int readOneOf(const json& j, const std::string& path, const char* const (&names)[N], const char* what) {
    if (j.is_string())
        for (size_t i = 0; i < N; ++i)
            if (j.get_ref<const std::string&>() == names[i]) return static_cast<int>(i);
    std::string list;
    for (const char* n : names) list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    fail(path, std::string(what) + ": one of " + list);
}

// KeyCode::None stands for an unknown name here, so it can't come out of a file as a key.
KeyCode readKey(const json& j, const std::string& path) {
    if (j.is_string())
        if (KeyCode k = KeyFromName(j.get_ref<const std::string&>()); k != KeyCode::None) return k;
    fail(path, "a key name such as \"W\", \"Space\" or \"LeftShift\"");
}

// Checks the digits but keeps the text as it is, upper or lower case included, so a plain string
// comparison of two hashes depends on their case. The cast to unsigned char is needed because
// isxdigit is undefined for negative char values.
std::string hexText(const json& j, const std::string& path) {
    if (!j.is_string()) fail(path, "16 hexadecimal digits");
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() != 16 || !std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        fail(path, "16 hexadecimal digits");
    return s;
}

// Gives a reference into the object, so the object must outlive it. A missing key is reported at
// the path it should have had, such as $.events[3].f.
const json& member(const json& o, const char* key, const std::string& path, const char* expected) {
    auto it = o.find(key);
    if (it == o.end()) fail(path + "." + key, expected);
    return *it;
}

// Refuses misspelled keys and also events that mix actions. With key_down and key_up in one event,
// readEvent picks key_down and then fails here on key_up. Callers check first that the value is an
// object. Optional keys are listed too, since an absent one passes.
void onlyKeys(const json& o, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; })) {
            std::string list;
            for (const char* k : allowed) list += (list.empty() ? "\"" : ", \"") + std::string(k) + "\"";
            fail(path + "." + it.key(), "only the keys " + list);
        }
}

constexpr const char* kActions =
    "one of \"key_down\", \"key_up\", \"button_down\", \"button_up\", \"axis\", \"mouse_down\", \"mouse_up\", "
    "\"pointer\", \"pointer_move\", \"scroll\", \"touch\", \"pad_connected\", \"pad_disconnected\", "
    "\"pad_button\", \"pad_axis\"";

// The first action key found decides the kind, and the closing onlyKeys call of that branch
// rejects leftovers of any other. A new action needs a branch here, a case in eventJson, a case in
// Apply and an entry in kActions.
RecordedInput readEvent(const json& e, const std::string& where, int64_t frames, int64_t previous) {
    using K = RecordedInput::Kind;
    if (!e.is_object()) fail(where, "an object {\"f\": frame, <action>: ...}");
    RecordedInput r;
    // With 600 frames the range is 0 to 599. With 0 frames the upper bound is held at 0 instead of
    // -1, so frame 0 is still accepted.
    r.frame = readInteger(member(e, "f", where, "a frame number"), where + ".f", 0, std::max<int64_t>(0, frames - 1),
                          "a frame number from 0 to " + std::to_string(std::max<int64_t>(0, frames - 1)));
    // Equal frames are fine, since several events can fall in one frame. Going back is not: Apply
    // stops at the first event of a later frame, so an earlier one placed behind it would be
    // played late.
    if (r.frame < previous) fail(where + ".f", "frame " + std::to_string(previous) + " or later (events are in frame order)");
    // Without this key the source keeps the default of RecordedInput. The writer puts the key out
    // for script events only.
    if (auto s = e.find("source"); s != e.end()) {
        if (*s == "device") r.source = InputSource::Device;
        else if (*s == "script") r.source = InputSource::Script;
        else fail(where + ".source", "\"device\" or \"script\"");
    }
    auto has = [&](const char* k) { return e.contains(k); };
    auto at = [&](const char* k) { return where + "." + k; };
    if (has("key_down") || has("key_up")) {
        const char* k = has("key_down") ? "key_down" : "key_up";
        r.kind = has("key_down") ? K::KeyDown : K::KeyUp;
        r.key = readKey(e[k], at(k));
        onlyKeys(e, where, {"f", "source", k});
    } else if (has("button_down") || has("button_up")) {
        const char* k = has("button_down") ? "button_down" : "button_up";
        r.kind = has("button_down") ? K::ButtonDown : K::ButtonUp;
        r.name = readName(e[k], at(k), "a button name such as \"Fire1\"");
        onlyKeys(e, where, {"f", "source", k});
    } else if (has("axis")) {
        r.kind = K::Axis;
        r.name = readName(e["axis"], at("axis"), "an axis name such as \"Vertical\"");
        r.value = readFloat(member(e, "value", where, "the axis value"), at("value"));
        onlyKeys(e, where, {"f", "source", "axis", "value"});
    } else if (has("mouse_down") || has("mouse_up")) {
        const char* k = has("mouse_down") ? "mouse_down" : "mouse_up";
        r.kind = has("mouse_down") ? K::MouseDown : K::MouseUp;
        r.index = static_cast<int>(readInteger(e[k], at(k), 0, 2, "a mouse button 0, 1 or 2"));
        onlyKeys(e, where, {"f", "source", k});
    } else if (has("pointer")) {
        r.kind = K::Pointer;
        r.position = readPair(e["pointer"], at("pointer"));
        onlyKeys(e, where, {"f", "source", "pointer"});
    } else if (has("pointer_move")) {
        r.kind = K::PointerMove;
        r.position = readPair(e["pointer_move"], at("pointer_move"));
        onlyKeys(e, where, {"f", "source", "pointer_move"});
    } else if (has("scroll")) {
        r.kind = K::Scroll;
        r.value = readFloat(e["scroll"], at("scroll"), 1e6);
        onlyKeys(e, where, {"f", "source", "scroll"});
    } else if (has("touch")) {
        r.kind = K::Touch;
        const json& t = e["touch"];
        const std::string path = at("touch");
        if (!t.is_object()) fail(path, "an object {\"id\": n, \"phase\": \"began\", \"pos\": [x, y]}");
        onlyKeys(t, path, {"id", "phase", "pos"});
        r.index = static_cast<int>(readInteger(member(t, "id", path, "a touch id 0..1000"), path + ".id", 0, 1000, "a touch id 0..1000"));
        r.phase = static_cast<TouchPhase>(readOneOf(member(t, "phase", path, "a touch phase"), path + ".phase", kPhases, "a touch phase"));
        r.position = readPair(member(t, "pos", path, "an array [x, y] of pixels"), path + ".pos");
        onlyKeys(e, where, {"f", "source", "touch"});
    } else if (has("pad_connected") || has("pad_disconnected")) {
        const char* k = has("pad_connected") ? "pad_connected" : "pad_disconnected";
        r.kind = has("pad_connected") ? K::PadConnected : K::PadDisconnected;
        r.index = static_cast<int>(readInteger(e[k], at(k), 0, 1000000, "a pad id 0..1000000"));
        onlyKeys(e, where, {"f", "source", k});
    } else if (has("pad_button")) {
        r.kind = K::PadButton;
        // For pads, part holds the button or axis as a table position, while index holds the pad
        // id.
        r.part = readOneOf(e["pad_button"], at("pad_button"), kPadButtons, "a pad button");
        r.index = static_cast<int>(readInteger(member(e, "pad", where, "a pad id 0..1000000"), at("pad"), 0, 1000000, "a pad id 0..1000000"));
        const json& down = member(e, "down", where, "true or false");
        if (!down.is_boolean()) fail(at("down"), "true or false");
        r.down = down.get<bool>();
        onlyKeys(e, where, {"f", "source", "pad_button", "pad", "down"});
    } else if (has("pad_axis")) {
        r.kind = K::PadAxis;
        r.part = readOneOf(e["pad_axis"], at("pad_axis"), kPadAxes, "a pad axis");
        r.index = static_cast<int>(readInteger(member(e, "pad", where, "a pad id 0..1000000"), at("pad"), 0, 1000000, "a pad id 0..1000000"));
        // The limit of 1.0 makes this -1 to 1 inclusive, while a named axis above may take any
        // value up to 1e9 in magnitude.
        r.value = readFloat(member(e, "value", where, "a value from -1 to 1"), at("value"), 1.0);
        onlyKeys(e, where, {"f", "source", "pad_axis", "pad", "value"});
    } else {
        fail(where, std::string("an action: ") + kActions);
    }
    return r;
}

// Seconds must rise strictly but may leave gaps. The first call gets 0 as previous, so the first
// checkpoint is at second 1 or later; after second 5 the next may be 6 or 9, but not 5.
StateCheckpoint readCheckpoint(const json& h, const std::string& where, int64_t frames, int previous) {
    if (!h.is_object()) fail(where, "an object {\"second\", \"frame\", \"world\", \"store\", \"tanks\"}");
    onlyKeys(h, where, {"second", "frame", "world", "store", "tanks"});
    StateCheckpoint c;
    c.second = static_cast<int>(readInteger(member(h, "second", where, "a second"), where + ".second", previous + 1,
                                            kMaxFrames, "a second after " + std::to_string(previous)));
    c.frame = readInteger(member(h, "frame", where, "a frame number"), where + ".frame", 0, std::max<int64_t>(0, frames - 1),
                          "a frame number below " + std::to_string(frames));
    c.world = hexText(member(h, "world", where, "16 hexadecimal digits"), where + ".world");
    c.store = hexText(member(h, "store", where, "16 hexadecimal digits"), where + ".store");
    const json& tanks = member(h, "tanks", where, "an array of [name, hash]");
    if (!tanks.is_array()) fail(where + ".tanks", "an array of [name, hash]");
    for (size_t i = 0; i < tanks.size(); ++i) {
        const std::string at = where + ".tanks[" + std::to_string(i) + "]";
        if (!tanks[i].is_array() || tanks[i].size() != 2) fail(at, "[name, hash]");
        c.tanks.emplace_back(readName(tanks[i][0], at + "[0]", "a tank name"), hexText(tanks[i][1], at + "[1]"));
    }
    return c;
}

// The order of the checks matters. Format and version come before the key list, so a replay of
// another version is reported as such and not as having an unknown key. The frame count is read
// before the parts whose frame numbers it bounds.
InputRecording readRecording(const json& root, const std::string& name) {
    InputRecording r;
    r.file = name;
    if (!root.is_object()) fail("$", "an object with \"format\": \"ostrak-replay\"");
    // A missing format counts as empty and fails here. A format that isn't a string makes the JSON
    // library throw its own exception, which ParseInputRecording also catches.
    if (root.value("format", "") != kFormat) fail("$.format", std::string("\"") + kFormat + "\": this is not a replay");
    const json& version = member(root, "version", "$", "the format version");
    if (!version.is_number_integer() || version.get<int64_t>() != kInputRecordingVersion)
        fail("$.version", std::to_string(kInputRecordingVersion) + " (this game reads replays of format " +
                              std::to_string(kInputRecordingVersion) + "; the file says " + version.dump().substr(0, 20) + ")");
    onlyKeys(root, "$", {"format", "version", "game", "scene", "seed", "frame_dt", "input_type", "screen", "frames",
                         "view_from", "store", "frame_times", "screens", "events", "hashes"});
    r.game = readName(member(root, "game", "$", "the game version"), "$.game", "the game version");
    r.scene = readName(member(root, "scene", "$", "a scene name"), "$.scene", "a scene name");
    const json& seed = member(root, "seed", "$", "a seed");
    // Doesn't go through readInteger, which stops at INT64_MAX: a seed may use all 64 bits, up to
    // 18446744073709551615.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0)) fail("$.seed", "a whole number >= 0");
    r.seed = seed.get<uint64_t>();
    r.frameDt = readFloat(member(root, "frame_dt", "$", "a frame time"), "$.frame_dt", 1.0);
    // Compared as floats, so 0.0001 in the file still passes. The upper end of 1 s was already
    // enforced by the limit given to readFloat.
    if (!(r.frameDt >= 0.0001f)) fail("$.frame_dt", "a frame time from 0.0001 to 1 s");
    r.inputType = static_cast<int>(readInteger(member(root, "input_type", "$", "-1 or 0..5"), "$.input_type", -1, 5, "-1 or 0..5"));
    const json& screen = member(root, "screen", "$", "[width, height]");
    if (!screen.is_array() || screen.size() != 2) fail("$.screen", "[width, height] in pixels");
    r.screenWidth = static_cast<int>(readInteger(screen[0], "$.screen[0]", 1, 16384, "a width from 1 to 16384"));
    r.screenHeight = static_cast<int>(readInteger(screen[1], "$.screen[1]", 1, 16384, "a height from 1 to 16384"));
    r.frames = readInteger(member(root, "frames", "$", "a frame count"), "$.frames", 0, kMaxFrames,
                           "a frame count from 0 to " + std::to_string(kMaxFrames));
    // Unlike an event's frame, this may equal the frame count: with 600 frames, 600 is valid here
    // while the last event frame is 599.
    r.viewFrom = root.contains("view_from")
                     ? readInteger(root["view_from"], "$.view_from", 0, r.frames, "a frame from 0 to " + std::to_string(r.frames))
                     : 0;
    if (auto it = root.find("store"); it != root.end()) {
        if (!it->is_object()) fail("$.store", "an object of stored names and whole numbers");
        for (auto kv = it->begin(); kv != it->end(); ++kv) {
            if (kv.key().empty() || kv.key().size() > kMaxNameBytes) fail("$.store", "names of 1 to 256 bytes");
            r.store.emplace_back(kv.key(), static_cast<int>(readInteger(kv.value(), "$.store." + kv.key(), INT32_MIN, INT32_MAX,
                                                                          "a whole number")));
        }
    }
    if (auto it = root.find("frame_times"); it != root.end()) {
        if (!it->is_array()) fail("$.frame_times", "an array of [frame, seconds]");
        // Starting at -1 allows frame 0, and previous + 1 as the lower bound permits one entry per
        // frame at most. With 10 frames and an entry at 4, the next must lie in 5 to 9; after 9
        // nothing more fits.
        int64_t previous = -1;
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string at = "$.frame_times[" + std::to_string(i) + "]";
            const json& e = (*it)[i];
            if (!e.is_array() || e.size() != 2) fail(at, "[frame, seconds]");
            const int64_t f = readInteger(e[0], at + "[0]", previous + 1, std::max<int64_t>(0, r.frames - 1),
                                          "a frame after " + std::to_string(previous) + " and below " + std::to_string(r.frames));
            const float dt = readFloat(e[1], at + "[1]", 3600);
            // The limit in readFloat is on the magnitude and would let -5 through, so the sign is
            // tested separately. Zero is a valid frame time.
            if (dt < 0) fail(at + "[1]", "a frame time from 0 to 3600 s");
            r.frameTimes.emplace_back(f, dt);
            previous = f;
        }
    }
    if (auto it = root.find("screens"); it != root.end()) {
        if (!it->is_array()) fail("$.screens", "an array of [frame, width, height]");
        int64_t previous = -1;
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string at = "$.screens[" + std::to_string(i) + "]";
            const json& e = (*it)[i];
            if (!e.is_array() || e.size() != 3) fail(at, "[frame, width, height]");
            InputRecording::Screen s;
            s.frame = readInteger(e[0], at + "[0]", previous + 1, std::max<int64_t>(0, r.frames - 1), "a later frame in the recording");
            s.width = static_cast<int>(readInteger(e[1], at + "[1]", 1, 16384, "a width from 1 to 16384"));
            s.height = static_cast<int>(readInteger(e[2], at + "[2]", 1, 16384, "a height from 1 to 16384"));
            r.screens.push_back(s);
            previous = s.frame;
        }
    }
    const json& events = member(root, "events", "$", "an array of events");
    if (!events.is_array()) fail("$.events", "an array of events");
    // Tested before the reserve, so an oversized list is refused without allocating for it. The
    // recorder stops at the same count.
    if (events.size() > kMaxRecordedEvents) fail("$.events", "at most " + std::to_string(kMaxRecordedEvents) + " events");
    r.events.reserve(events.size());
    // Starts at 0, not -1 as in the lists above, because events may share a frame and the bound is
    // compared without adding one.
    int64_t previous = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        r.events.push_back(readEvent(events[i], "$.events[" + std::to_string(i) + "]", r.frames, previous));
        previous = r.events.back().frame;
    }
    if (auto it = root.find("hashes"); it != root.end()) {
        if (!it->is_array()) fail("$.hashes", "an array of state hashes");
        int second = 0;
        for (size_t i = 0; i < it->size(); ++i) {
            r.checkpoints.push_back(readCheckpoint((*it)[i], "$.hashes[" + std::to_string(i) + "]", r.frames, second));
            second = r.checkpoints.back().second;
        }
    }
    return r;
}

// The mirror of readEvent: each case must write exactly the keys that the matching branch there
// allows, or the saved text won't load again. Part and phase are used as table indexes unchecked,
// so they must hold valid enum values.
json eventJson(const RecordedInput& e) {
    using K = RecordedInput::Kind;
    // The JSON library makes an object from a braced list of pairs that start with a string, and
    // an array from other lists. So this is an object, while the {x, y} positions below become
    // two-element arrays.
    json j = {{"f", e.frame}};
    switch (e.kind) {
    case K::KeyDown: j["key_down"] = KeyName(e.key); break;
    case K::KeyUp: j["key_up"] = KeyName(e.key); break;
    case K::ButtonDown: j["button_down"] = e.name; break;
    case K::ButtonUp: j["button_up"] = e.name; break;
    case K::Axis: j["axis"] = e.name; j["value"] = e.value; break;
    case K::MouseDown: j["mouse_down"] = e.index; break;
    case K::MouseUp: j["mouse_up"] = e.index; break;
    case K::Pointer: j["pointer"] = {e.position.x, e.position.y}; break;
    case K::PointerMove: j["pointer_move"] = {e.position.x, e.position.y}; break;
    case K::Scroll: j["scroll"] = e.value; break;
    case K::Touch:
        j["touch"] = {{"id", e.index}, {"phase", kPhases[static_cast<int>(e.phase)]}, {"pos", {e.position.x, e.position.y}}};
        break;
    case K::PadConnected: j["pad_connected"] = e.index; break;
    case K::PadDisconnected: j["pad_disconnected"] = e.index; break;
    case K::PadButton: j["pad_button"] = kPadButtons[e.part]; j["pad"] = e.index; j["down"] = e.down; break;
    case K::PadAxis: j["pad_axis"] = kPadAxes[e.part]; j["pad"] = e.index; j["value"] = e.value; break;
    }
    if (e.source == InputSource::Script) j["source"] = "script";
    return j;
}

}  // namespace

// On failure returns nothing and sets error; on success error is left alone. No parser exception
// of either kind handled below leaves this function. A bad event order gives, for example: replay
// 'a.json': $.events[3].f: expected frame 120 or later (events are in frame order).
std::optional<InputRecording> ParseInputRecording(std::string_view text, std::string_view file, std::string& error) {
    const std::string name(file);
    json root;
    if (std::string why = ParseJsonText(text, root); !why.empty()) {
        // Adds the "not valid JSON" prefix only when the message doesn't already start with it.
        error = "replay '" + name + "': " + (why.rfind("not valid JSON", 0) == 0 ? why : "not valid JSON: " + why);
        return std::nullopt;
    }
    try {
        return readRecording(root, name);
    } catch (const RecordingError& e) {
        error = "replay '" + name + "': " + e.path + ": expected " + e.expected;
    } catch (const json::exception& e) {
        error = "replay '" + name + "': " + e.what();
    }
    return std::nullopt;
}

// A failed read and a failed parse look alike to the caller: no value, and an error that begins
// with the path.
std::optional<InputRecording> LoadInputRecording(const std::string& path, std::string& error) {
    std::string text;
    if (std::string why = ReadWholeFile(path, text, kMaxRecordingBytes); !why.empty()) {
        error = "replay '" + path + "': " + why;
        return std::nullopt;
    }
    return ParseInputRecording(text, path, error);
}

// Builds the outer object by hand so that each top-level key, event and checkpoint gets a line of
// its own, while the JSON library handles the quoting and numbers inside. The recording's file
// name isn't written; the reader takes it from its caller.
std::string InputRecordingText(const InputRecording& r) {
    // Created as an explicit empty object, like the empty arrays below, because a default json
    // value would be written as null and readRecording refuses null for these keys.
    json store = json::object();
    for (const auto& [key, value] : r.store) store[key] = value;
    json times = json::array();
    for (const auto& [frame, dt] : r.frameTimes) times.push_back({frame, dt});
    json screens = json::array();
    for (const auto& s : r.screens) screens.push_back({s.frame, s.width, s.height});
    auto line = [](const char* key, const json& value, bool last = false) {
        return std::string(" \"") + key + "\": " + value.dump() + (last ? "\n" : ",\n");
    };
    std::string out = "{\n";
    out += line("format", kFormat);
    out += line("version", kInputRecordingVersion);
    out += line("game", r.game);
    out += line("scene", r.scene);
    out += line("seed", r.seed);
    // The float is written with the digits of its double value, so 1/60 comes out as
    // 0.01666666753590107. The reader narrows that back to the same float.
    out += line("frame_dt", r.frameDt);
    out += line("input_type", r.inputType);
    out += line("screen", json::array({r.screenWidth, r.screenHeight}));
    out += line("frames", r.frames);
    out += line("view_from", r.viewFrom);
    out += line("store", store);
    out += line("frame_times", times);
    out += line("screens", screens);
    out += " \"events\": [";
    // The separator goes in front of each event, so no comma trails the last one, which JSON
    // forbids. An empty list closes on the same line as [].
    for (size_t i = 0; i < r.events.size(); ++i) out += (i ? ",\n  " : "\n  ") + eventJson(r.events[i]).dump();
    out += r.events.empty() ? "],\n" : "\n ],\n";
    out += " \"hashes\": [";
    for (size_t i = 0; i < r.checkpoints.size(); ++i) {
        const StateCheckpoint& c = r.checkpoints[i];
        json tanks = json::array();
        for (const auto& [name, hash] : c.tanks) tanks.push_back({name, hash});
        json h = {{"second", c.second}, {"frame", c.frame}, {"world", c.world}, {"store", c.store}, {"tanks", tanks}};
        out += (i ? ",\n  " : "\n  ") + h.dump();
    }
    out += r.checkpoints.empty() ? "]\n" : "\n ]\n";
    out += "}\n";
    return out;
}

// ---- recording ----

InputRecorder::InputRecorder() { InputState::Get().SetRecorder(this); }

// A second recorder may have registered itself before this one is destroyed, as happens when one
// replaces another. Clearing without the check would disconnect the newer one.
InputRecorder::~InputRecorder() {
    if (InputState::Get().recorder() == this) InputState::Get().SetRecorder(nullptr);
}

// Stamps the event with the recorder's own frame, whatever the caller put there. Once the limit is
// reached, full_ stays set and later events are dropped, so what is kept is an unbroken start of
// the session and still small enough in count to load.
void InputRecorder::Note(RecordedInput e) {
    if (full_) return;
    if (events_.size() >= kMaxRecordedEvents) {
        full_ = true;
        return;
    }
    e.frame = frame_;
    events_.push_back(std::move(e));
}

// ---- playing back ----

InputRecordingPlayer::InputRecordingPlayer(std::vector<RecordedInput> events) : events_(std::move(events)) {}

// Plays the events that are due and remembers in next_ where to go on, so each event is applied
// once. Events of a frame keep their recorded order. The comparison is <=, not ==, so an event
// with a frame already past can't block the ones behind it.
void InputRecordingPlayer::Apply(InputState& s) {
    using K = RecordedInput::Kind;
    // Lives until Apply returns, so it covers every call in the loop.
    InputState::Replaying own(s);
    while (next_ < events_.size() && events_[next_].frame <= frame_) {
        const RecordedInput& e = events_[next_++];
        switch (e.kind) {
        case K::KeyDown: s.KeyDown(e.key, e.source); break;
        case K::KeyUp: s.KeyUp(e.key, e.source); break;
        case K::ButtonDown: s.ButtonDown(e.name, e.source); break;
        case K::ButtonUp: s.ButtonUp(e.name, e.source); break;
        case K::Axis: s.SetAxis(e.name, e.value, e.source); break;
        case K::MouseDown: s.MouseDown(e.index, e.source); break;
        case K::MouseUp: s.MouseUp(e.index, e.source); break;
        // From here down the calls take no source, so the one stored with such an event has no
        // effect on playback.
        case K::Pointer: s.SetPointer(e.position); break;
        case K::PointerMove: s.MovePointer(e.position); break;
        case K::Scroll: s.Scroll(e.value); break;
        case K::Touch: s.TouchEvent(e.index, e.phase, e.position); break;
        case K::PadConnected: s.PadConnected(e.index); break;
        case K::PadDisconnected: s.PadDisconnected(e.index); break;
        case K::PadButton: s.PadButtonEvent(e.index, static_cast<PadButton>(e.part), e.down); break;
        case K::PadAxis: s.PadAxisEvent(e.index, static_cast<PadAxis>(e.part), e.value); break;
        }
    }
}

}  // namespace platform
