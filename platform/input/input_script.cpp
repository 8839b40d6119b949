/*
 * Turns the text of a JSON timeline into a time-sorted list of input events and plays that list
 * into an InputState. Small readers each check one kind of value and throw at the first bad one
 * with its JSON path; ParseInputScript catches that and makes the single error line. Playing is a
 * cursor over the sorted list: Advance applies the events that have come due and leaves the rest
 * for later calls. A click also needs a locator function, held in one slot shared by all players,
 * and a second Advance to let the button go.
 */
#include "platform/input/input_script.h"

#include "platform/core/file_read.h"
#include "platform/core/json_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace platform {

namespace {

using json = nlohmann::json;

/// Thrown inside the parser only; becomes the one-line error.
struct ScriptError {
    // JSON path of the bad value, such as $.events[3].touch.id.
    std::string path;
    // A noun phrase, since ParseInputScript prints it after the word "expected".
    std::string expected;
};

// Because it never returns, readers such as readKey can end on it without a value, and an iterator
// may be used right after its end check.
[[noreturn]] void fail(std::string path, std::string expected) { throw ScriptError{std::move(path), std::move(expected)}; }

double readTime(const json& j, const std::string& path) {
    if (!j.is_number()) fail(path, "a number of seconds >= 0");
    double t = j.get<double>();
    if (!std::isfinite(t) || t < 0) fail(path, "a number of seconds >= 0");
    return t;
}

float readFloat(const json& j, const std::string& path) {
    if (!j.is_number()) fail(path, "a number");
    double d = j.get<double>();
    // The bound also keeps the narrowing to float in range: 1e300 is finite as a double but does
    // not fit a float.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) fail(path, "a finite number");
    return static_cast<float>(d);
}

int readInt(const json& j, const std::string& path, int lo, int hi, const std::string& expected) {
    // A value written as 1.0 is a float to the JSON library and is refused, although it is whole.
    if (!j.is_number_integer()) fail(path, expected);
    auto v = j.get<int64_t>();
    // Compared in 64 bits before the cast, so 4294967296 is refused instead of wrapping to 0.
    if (v < lo || v > hi) fail(path, expected);
    return static_cast<int>(v);
}

Vector2 readPosition(const json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 2) fail(path, "an array [x, y] of pixels");
    return {readFloat(j[0], path + "[0]"), readFloat(j[1], path + "[1]")};
}

std::string readName(const json& j, const std::string& path, const char* expected) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) fail(path, expected);
    return j.get<std::string>();
}

KeyCode readKey(const json& j, const std::string& path) {
    const char* expected = "a key name such as \"W\", \"Space\", \"LeftShift\" or \"KeypadEnter\"";
    if (j.is_string()) {
        KeyCode k = KeyFromName(j.get_ref<const std::string&>());
        if (k == KeyCode::None) fail(path, expected);
        return k;
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        // A number must also have a key name, so gaps in the KeyCode range are refused, and so is
        // 0 (None).
        if (v > 0 && v < kKeyCodeLimit && !KeyName(static_cast<KeyCode>(v)).empty()) return static_cast<KeyCode>(v);
    }
    fail(path, expected);
}

TouchPhase readPhase(const json& j, const std::string& path) {
    const char* expected = "a phase: \"began\", \"moved\", \"stationary\", \"ended\" or \"canceled\"";
    if (!j.is_string()) fail(path, expected);
    const auto& s = j.get_ref<const std::string&>();
    if (s == "began") return TouchPhase::Began;
    if (s == "moved") return TouchPhase::Moved;
    if (s == "stationary") return TouchPhase::Stationary;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "canceled" || s == "cancelled") return TouchPhase::Canceled;
    fail(path, expected);
}

// Joins the bound names, quoted and comma-separated, for an error message; with no bindings the
// text is empty.
template <class Binding>
std::string knownNames(const std::vector<Binding>& bound) {
    std::string list;
    for (const Binding& b : bound) list += (list.empty() ? "\"" : ", \"") + b.name + "\"";
    return list;
}

template <class Binding>
bool isBound(const std::vector<Binding>& bound, std::string_view name) {
    return std::any_of(bound.begin(), bound.end(), [&](const Binding& b) { return b.name == name; });
}

// Has to list the same words as isAction, or the message would offer an action that the parser
// refuses.
const char* const kActions =
    "one of \"axis\", \"key_down\", \"key_up\", \"button_down\", \"button_up\", \"pointer\", "
    "\"mouse_down\", \"mouse_up\", \"scroll\", \"touch\", \"click\"";

// A word added here needs a branch in readEvent too; without one it ends in the last fail there.
bool isAction(const std::string& key) {
    static const char* const actions[] = {"axis",     "key_down", "key_up", "button_down", "button_up", "pointer",
                                          "mouse_down", "mouse_up", "scroll", "touch",       "click"};
    return std::any_of(std::begin(actions), std::end(actions), [&](const char* a) { return key == a; });
}

// Checks one element of the events array and appends its meaning to `out`: one event per name for
// "axis", one event for the other actions. The object must hold "t" and exactly one action. A
// throw can leave earlier events in `out`, which does no harm because ParseInputScript then drops
// the whole script.
void readEvent(const json& e, const std::string& where, const InputBindings& names, std::vector<InputScriptEvent>& out) {
    if (!e.is_object()) fail(where, "an object {\"t\": seconds, <action>: ...}");
    auto tIt = e.find("t");
    if (tIt == e.end()) fail(where + ".t", "a number of seconds >= 0");
    const double t = readTime(*tIt, where + ".t");
    const json* action = nullptr;
    std::string key;
    // Walks all the keys instead of looking up known ones, so a misspelt action is an error. This
    // json type keeps keys sorted: for {"scroll": 1, "click": "A"} the message names "scroll" as
    // the second action.
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (it.key() == "t") continue;
        if (!isAction(it.key())) fail(where + "." + it.key(), std::string("an action: ") + kActions);
        if (action) fail(where + "." + it.key(), std::string("no second action in one event; it already has \"") + key + "\"");
        action = &it.value();
        key = it.key();
    }
    if (!action) fail(where, std::string("an action: ") + kActions);
    const std::string path = where + "." + key;
    InputScriptEvent ev;
    ev.t = t;
    ev.where = where;
    using K = InputScriptEvent::Kind;
    if (key == "axis") {
        if (!action->is_object() || action->empty()) fail(path, "an object of axis names to values, like {\"Vertical\": 1}");
        for (auto it = action->begin(); it != action->end(); ++it) {
            if (!isBound(names.axes, it.key())) fail(path + "." + it.key(), "an axis name: one of " + knownNames(names.axes));
            // Each axis gets its own copy of the time and place, so {"Horizontal": 1, "Vertical":
            // -1} at t 2 becomes two events that fall due together.
            InputScriptEvent a = ev;
            a.kind = K::Axis;
            a.name = it.key();
            a.value = readFloat(it.value(), path + "." + it.key());
            out.push_back(std::move(a));
        }
        // The axis events are stored already, and the chain below has no branch for "axis", so
        // going on would end in its fail.
        return;
    }
    if (key == "key_down" || key == "key_up") {
        ev.kind = key == "key_down" ? K::KeyDown : K::KeyUp;
        ev.key = readKey(*action, path);
    } else if (key == "button_down" || key == "button_up") {
        ev.kind = key == "button_down" ? K::ButtonDown : K::ButtonUp;
        ev.name = readName(*action, path, "a button name such as \"Fire1\"");
        if (!isBound(names.buttons, ev.name)) fail(path, "a button name: one of " + knownNames(names.buttons));
    } else if (key == "pointer") {
        ev.kind = K::Pointer;
        ev.position = readPosition(*action, path);
    } else if (key == "mouse_down" || key == "mouse_up") {
        ev.kind = key == "mouse_down" ? K::MouseDown : K::MouseUp;
        ev.button = readInt(*action, path, 0, 2, "a mouse button 0, 1 or 2");
    } else if (key == "scroll") {
        ev.kind = K::Scroll;
        ev.value = readFloat(*action, path);
    } else if (key == "touch") {
        ev.kind = K::Touch;
        if (!action->is_object()) fail(path, "an object {\"id\": n, \"phase\": \"began\", \"pos\": [x, y]}");
        // Unknown members are looked for before missing ones, so a misspelt "ids" is reported by
        // that name and not as a missing "id".
        for (auto it = action->begin(); it != action->end(); ++it)
            if (it.key() != "id" && it.key() != "phase" && it.key() != "pos") fail(path + "." + it.key(), "only \"id\", \"phase\" and \"pos\"");
        auto id = action->find("id");
        auto phase = action->find("phase");
        auto pos = action->find("pos");
        if (id == action->end()) fail(path + ".id", "a touch id 0..1000");
        if (phase == action->end()) fail(path + ".phase", "a phase: \"began\", \"moved\", \"stationary\", \"ended\" or \"canceled\"");
        if (pos == action->end()) fail(path + ".pos", "an array [x, y] of pixels");
        ev.touchId = readInt(*id, path + ".id", 0, 1000, "a touch id 0..1000");
        ev.phase = readPhase(*phase, path + ".phase");
        ev.position = readPosition(*pos, path + ".pos");
    } else if (key == "click") {
        ev.kind = K::Click;
        // Only checked to be non-empty text; whether the element exists is asked in Advance, when
        // the click is due.
        ev.name = readName(*action, path, "a UI object path such as \"Canvas/Main/Play\"");
    } else {
        fail(path, std::string("an action: ") + kActions);
    }
    out.push_back(std::move(ev));
}

// The one locator shared by all players, built on first use. It stays empty until SetClickLocator
// is called.
InputScriptPlayer::Locator& locatorSlot() {
    static InputScriptPlayer::Locator l;
    return l;
}


}  // namespace

std::optional<InputScript> ParseInputScript(std::string_view text, std::string_view file, std::string& error,
                                            const InputBindings* names) {
    const std::string name(file);
    // Without `names` the check uses the bindings of this moment, so they must be set up before
    // the script is read.
    const InputBindings& bound = names ? *names : InputState::Get().bindings();
    json root;
    if (std::string why = ParseJsonText(text, root); !why.empty()) {
        error = "input script '" + name + "': not valid JSON: " + why;
        return std::nullopt;
    }
    InputScript script;
    script.file = name;
    try {
        if (!root.is_object()) fail("$", "an object {\"events\": [...]}");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "events") fail("$." + it.key(), "only the key \"events\"");
        auto events = root.find("events");
        if (events == root.end() || !events->is_array()) fail("$.events", "an array of events");
        for (size_t i = 0; i < events->size(); ++i)
            readEvent((*events)[i], "$.events[" + std::to_string(i) + "]", bound, script.events);
    } catch (const ScriptError& e) {
        // Gives, for example: input script 'a.json': $.events[0].scroll: expected a number
        error = "input script '" + name + "': " + e.path + ": expected " + e.expected;
        return std::nullopt;
    } catch (const json::exception& e) {
        // Errors thrown by the JSON library itself have no path from the readers, so its own text
        // follows the file name.
        error = "input script '" + name + "': " + e.what();
        return std::nullopt;
    }
    // Advance stops at the first event not yet due, so it needs this order. The sort must be
    // stable: a "pointer" and a "mouse_down" both at t 3 have to play as written, or the press
    // would land at the old position.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.t < b.t; });
    return script;
}

// The path doubles as the script's name in messages, and names are checked against the input
// layer's current bindings.
std::optional<InputScript> LoadInputScript(const std::string& path, std::string& error) {
    std::string text;
    if (std::string why = ReadWholeFile(path, text); !why.empty()) {
        error = "input script '" + path + "': " + why;
        return std::nullopt;
    }
    return ParseInputScript(text, path, error);
}

// The events must already be sorted by t, as ParseInputScript leaves them.
InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

// Replaces the locator for existing players as well; an empty function makes later clicks fail.
void InputScriptPlayer::SetClickLocator(Locator locator) { locatorSlot() = std::move(locator); }

// Meant to run once per frame before the input is sampled. The cursor only moves forward, so an
// event plays once. After a long frame, say from 1.0 to 1.5 s, everything due in between is
// applied in this one call, in order.
void InputScriptPlayer::Advance(double now, InputState& s) {
    // Comes before the due events, so the press made by the last call was there for one sampling,
    // and a new click in this call starts with the button up.
    if (releasePending_) {
        s.MouseUp(0, InputSource::Script);
        releasePending_ = false;
    }
    // A little slack, so an event at 0.5 s fires in the frame whose summed float time is 0.49999.
    constexpr double kSlack = 1e-4;
    using K = InputScriptEvent::Kind;
    while (next_ < script_.events.size() && script_.events[next_].t <= now + kSlack) {
        // The cursor moves on before the event is applied, so a click that finds nothing is not
        // tried again.
        const InputScriptEvent& e = script_.events[next_++];
        switch (e.kind) {
        case K::Axis: s.SetAxis(e.name, e.value, InputSource::Script); break;
        case K::KeyDown: s.KeyDown(e.key, InputSource::Script); break;
        case K::KeyUp: s.KeyUp(e.key, InputSource::Script); break;
        case K::ButtonDown: s.ButtonDown(e.name, InputSource::Script); break;
        case K::ButtonUp: s.ButtonUp(e.name, InputSource::Script); break;
        case K::Pointer: s.SetPointer(e.position); break;
        case K::MouseDown: s.MouseDown(e.button, InputSource::Script); break;
        case K::MouseUp: s.MouseUp(e.button, InputSource::Script); break;
        case K::Scroll: s.Scroll(e.value); break;
        case K::Touch: s.TouchEvent(e.touchId, e.phase, e.position); break;
        case K::Click: {
            std::optional<Vector2> centre;
            // With no locator set, `centre` stays empty and the click fails just as if the element
            // had not been found.
            if (auto& locate = locatorSlot()) centre = locate(e.name);
            if (!centre) {
                // A failed click does not stop the script: it is counted and logged with its
                // place, and later events still play.
                ++failures_;
                Log::Error("input script '" + script_.file + "': " + e.where + ".click: no active UI element at '" + e.name + "'");
                break;
            }
            // The pointer moves first, so that the press happens over the element.
            s.SetPointer(*centre);
            s.MouseDown(0, InputSource::Script);
            // Also keeps finished() false until the next call has released the button, even when
            // this was the last event.
            releasePending_ = true;
            break;
        }
        }
    }
}

}  // namespace platform
