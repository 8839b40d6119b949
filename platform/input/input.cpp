/*
 * Collects key, mouse, pad, touch and on-screen events and turns them once a frame into a snapshot
 * that game code queries by name. Events change live state and pending sums only. BeginFrame
 * latches the device and script layers and fills the raw part of the snapshot, which UI routing
 * reads; EndFrame then latches the virtual layer, hides mouse presses the UI took and resolves the
 * bound axes and buttons. Queries by bound name are therefore current only after EndFrame. Device
 * events can also be noted by a recorder, or muted.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/input/input_recording.h"

namespace platform {

namespace {

// The name is a view, so it must refer to storage that lives as long as the table; string literals
// do.
struct KeyEntry { KeyCode code; std::string_view name; };

std::vector<KeyEntry> buildKeyTable() {
    std::vector<KeyEntry> t = {
        {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"}, {KeyCode::Return, "Return"},
        {KeyCode::Escape, "Escape"}, {KeyCode::Space, "Space"}, {KeyCode::Delete, "Delete"},
        {KeyCode::KeypadPeriod, "KeypadPeriod"}, {KeyCode::KeypadDivide, "KeypadDivide"},
        {KeyCode::KeypadMultiply, "KeypadMultiply"}, {KeyCode::KeypadMinus, "KeypadMinus"},
        {KeyCode::KeypadPlus, "KeypadPlus"}, {KeyCode::KeypadEnter, "KeypadEnter"},
        {KeyCode::UpArrow, "UpArrow"}, {KeyCode::DownArrow, "DownArrow"}, {KeyCode::RightArrow, "RightArrow"},
        {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::Insert, "Insert"}, {KeyCode::Home, "Home"},
        {KeyCode::End, "End"}, {KeyCode::PageUp, "PageUp"}, {KeyCode::PageDown, "PageDown"},
        {KeyCode::RightShift, "RightShift"}, {KeyCode::LeftShift, "LeftShift"},
        {KeyCode::RightControl, "RightControl"}, {KeyCode::LeftControl, "LeftControl"},
        {KeyCode::RightAlt, "RightAlt"}, {KeyCode::LeftAlt, "LeftAlt"},
    };
    static const char* const alpha[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                        "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    static const char* const keypad[] = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                         "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    // These four groups are built by counting up from a first code, so they rely on the enum
    // keeping each group consecutive: Alpha7 is 48 + 7 = 55, D is 97 + 3 = 100 and F12 is 282 + 11
    // = 293.
    for (int i = 0; i < 10; ++i) t.push_back({static_cast<KeyCode>(48 + i), alpha[i]});
    for (int i = 0; i < 10; ++i) t.push_back({static_cast<KeyCode>(256 + i), keypad[i]});
    for (int i = 0; i < 26; ++i) t.push_back({static_cast<KeyCode>(97 + i), letters[i]});
    for (int i = 0; i < 12; ++i) t.push_back({static_cast<KeyCode>(282 + i), fkeys[i]});
    return t;
}

// Built on first use and then shared; KeyName and KeyFromName scan it from front to back.
const std::vector<KeyEntry>& keyTable() {
    static const std::vector<KeyEntry> t = buildKeyTable();
    return t;
}

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char can hold.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Gives the slot in the per-key arrays, or -1 for 0, negative codes and codes from kKeyCodeLimit
// up. KeyCode::None thereby means "no key" everywhere, and callers must test the result before
// indexing.
int keyIndex(KeyCode k) {
    int i = static_cast<int>(k);
    return (i > 0 && i < kKeyCodeLimit) ? i : -1;
}

/// Snaps the rest band to exactly 0 and rescales the rest so full deflection still reads 1.
float deadZoned(float v, float dz) {
    if (!std::isfinite(v)) return 0.0f;
    float a = std::fabs(v);
    if (a <= dz) return 0.0f;
    // With a dead zone of 0.2, a value of -0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5 and returns
    // -0.5. A dead zone of 1 or more would divide by zero or less, so it yields 0.
    float s = dz < 1.0f ? (a - dz) / (1.0f - dz) : 0.0f;
    s = std::min(s, 1.0f);
    return v < 0 ? -s : s;
}

// Compares by size and keeps the sign: -0.8 replaces 0.5, but 0.8 does not then replace -0.8,
// since a tie keeps the earlier value.
void keepLarger(float& best, float v) {
    if (std::fabs(v) > std::fabs(best)) best = v;
}

// Kept outside InputState, so Reset leaves the router and the swipe hook in place.
std::function<void(Engine&)>& routerSlot() {
    static std::function<void(Engine&)> r;
    return r;
}
std::function<void()>& swipeHookSlot() {
    static std::function<void()> h;
    return h;
}

}  // namespace

// An unknown code gives an empty view.
std::string_view KeyName(KeyCode k) {
    for (auto& e : keyTable()) if (e.code == k) return e.name;
    return {};
}

// Ignores case, so "leftshift" finds LeftShift. An unknown name gives KeyCode::None, which the
// rest of the code treats as no key.
KeyCode KeyFromName(std::string_view name) {
    for (auto& e : keyTable()) if (equalsNoCase(e.name, name)) return e.code;
    return KeyCode::None;
}

InputBindings InputBindings::Defaults() {
    using K = KeyCode;
    using PB = PadButton;
    using PA = PadAxis;
    InputBindings b;
    // The returned reference points into b.axes and is good only until the next call, whose
    // push_back may move the vector. Finish setting up one axis before asking for another.
    auto axis = [&](std::string name) -> AxisBinding& {
        b.axes.push_back({});
        b.axes.back().name = std::move(name);
        return b.axes.back();
    };
    auto& h = axis("Horizontal");
    // Each pair is the negative key, then the positive one: A pulls to -1, D to +1, and both
    // together give 0.
    h.keys = {{K::A, K::D}, {K::LeftArrow, K::RightArrow}};
    h.padAxes = {{PA::LeftX, 1}};
    auto& v = axis("Vertical");
    v.keys = {{K::S, K::W}, {K::DownArrow, K::UpArrow}};
    // The scale of -1 turns the stick's sign over: a raw LeftY of -1 reads as +1, the same as
    // holding W.
    v.padAxes = {{PA::LeftY, -1}};
    axis("Horizontal2").padAxes = {{PA::RightX, 1}};
    axis("Vertical2").padAxes = {{PA::RightY, -1}};
    axis("Horizontal3").padButtons = {{PB::DpadLeft, PB::DpadRight}};
    axis("Vertical3").padButtons = {{PB::DpadDown, PB::DpadUp}};
    axis("Trigger L").padAxes = {{PA::TriggerLeft, 1}};
    axis("Trigger R").padAxes = {{PA::TriggerRight, 1}};
    // With no negative button the axis runs from 0 to 1 only. The same name is also bound as a
    // button below; axes and buttons have separate indexes, so the two do not clash.
    axis("Bumper L").padButtons = {{PB::None, PB::LeftShoulder}};
    axis("Bumper R").padButtons = {{PB::None, PB::RightShoulder}};
    axis("Mouse X").mouse = MouseAxis::X;
    axis("Mouse Y").mouse = MouseAxis::Y;
    axis("Mouse ScrollWheel").mouse = MouseAxis::Wheel;
    // A drag across most of a 1280-unit-wide canvas turns a wide view by about half a turn.
    auto& swipeX = axis("Swipe X");
    swipeX.mouse = MouseAxis::SwipeX;
    // Mouse-type axes are not clamped to 1: a drag of 100 units within one frame reads as 100 *
    // 0.04 = 4.
    swipeX.sensitivity = 0.04f;
    auto& swipeY = axis("Swipe Y");
    swipeY.mouse = MouseAxis::SwipeY;
    swipeY.sensitivity = 0.04f;
    auto& pinch = axis("Pinch");
    pinch.mouse = MouseAxis::Pinch;
    pinch.sensitivity = 1.0f;

    // An input may appear in several buttons. Space is in both Jump and Submit, and one press
    // shows under both names, because resolving a button does not consume the key.
    auto button = [&](std::string name, std::vector<KeyCode> keys, std::vector<int> mouse, std::vector<PadButton> pad) {
        b.buttons.push_back({std::move(name), std::move(keys), std::move(mouse), std::move(pad)});
    };
    // Q and E, not the usual shift and alt: the left shift is a game key (the cursor), and the
    // schemes that read these names lock left and right with them, as Q and E do in the others.
    button("Fire1", {K::LeftControl}, {0}, {PB::A});
    button("Fire2", {K::E}, {1}, {PB::B});
    button("Fire3", {K::Q}, {2}, {PB::X});
    button("Jump", {K::Space}, {}, {PB::Y});
    button("Bumper L", {}, {}, {PB::LeftShoulder});
    button("Bumper R", {}, {}, {PB::RightShoulder});
    button("Stick Press L", {}, {}, {PB::LeftStick});
    button("Stick Press R", {}, {}, {PB::RightStick});
    button("Back", {}, {}, {PB::Back});
    button("Start", {}, {}, {PB::Start});
    // Menus: press the focused button, go back one screen.
    button("Submit", {K::Return, K::KeypadEnter, K::Space}, {}, {PB::A});
    button("Cancel", {K::Escape}, {}, {PB::B});
    return b;
}

// ---- InputState ----

InputState::InputState() { SetBindings(InputBindings::Defaults()); }

InputState& InputState::Get() {
    static InputState s;
    return s;
}

void InputState::SetRouter(std::function<void(Engine&)> router) { routerSlot() = std::move(router); }
const std::function<void(Engine&)>& InputState::router() { return routerSlot(); }

// Bound axes and buttons read 0 and released from here until the next EndFrame fills them again.
void InputState::SetBindings(InputBindings b) {
    bindings_ = std::move(b);
    indexBindings();
}

// Rebuilds everything derived from bindings_: the remap tables, the name indexes and the value
// arrays. It has to run after each change of the bindings, since the arrays are indexed by
// position in them.
void InputState::indexBindings() {
    for (int k = 0; k < kKeyCodeLimit; ++k) keyTo_[k] = static_cast<KeyCode>(k);
    // Starts from identity, and a later remap of the same key wins. A target that is no valid key
    // becomes None and so disables the key. Remaps do not chain: with A to B and B to C, pressing
    // A gives B.
    for (const KeyRemap& r : bindings_.keyRemaps)
        if (int i = keyIndex(r.from); i >= 0) keyTo_[i] = keyIndex(r.to) >= 0 ? r.to : KeyCode::None;
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) padTo_[b] = static_cast<PadButton>(b);
    for (const PadRemap& r : bindings_.padRemaps) {
        const int from = static_cast<int>(r.from), to = static_cast<int>(r.to);
        if (from >= 0 && from < static_cast<int>(PadButton::Count))
            padTo_[from] = to >= 0 && to < static_cast<int>(PadButton::Count) ? r.to : PadButton::None;
    }
    axisIndex_.clear();
    buttonIndex_.clear();
    // emplace keeps the first entry, so of two axes or buttons with the same name only the first
    // can be reached.
    for (size_t i = 0; i < bindings_.axes.size(); ++i) axisIndex_.emplace(bindings_.axes[i].name, static_cast<int>(i));
    for (size_t i = 0; i < bindings_.buttons.size(); ++i) buttonIndex_.emplace(bindings_.buttons[i].name, static_cast<int>(i));
    // Axis and Button index these arrays without a bounds check, so their sizes must match the
    // bindings.
    frame_.axisValue.assign(bindings_.axes.size(), 0.0f);
    frame_.buttonValue.assign(bindings_.buttons.size(), {});
    axisButtonHeld_.assign(bindings_.buttons.size(), false);
}

// Clears live input, pending sums and the snapshot, but keeps the bindings, the recorder and the
// mute setting.
void InputState::Reset() {
    for (auto& l : layers_) l = Layer{};
    pads_.clear();
    touches_.clear();
    pointer_ = pendingDelta_ = pendingSwipe_ = pendingPadDrag_ = {};
    pendingWheel_ = pendingPinch_ = 0;
    pointerUnknown_ = true;
    captured_.clear();
    mouseCaptured_.fill(false);
    warned_.clear();
    pointerOverUi = false;
    mouseOverUi = false;
    keyHeldAs_.fill(KeyCode::None);
    pendingDeviceKey_ = KeyCode::None;
    pendingDevicePad_ = PadButton::None;
    // Clearing frame_ also empties the per-binding value arrays. Passing the bindings back through
    // SetBindings gives them their size again before a query can index them.
    InputBindings b = std::move(bindings_);
    frame_ = Frame{};
    SetBindings(std::move(b));
}

namespace {
using Rec = RecordedInput::Kind;
// The caller fills in the fields that its kind of event uses.
RecordedInput noted(Rec kind, InputSource s) {
    RecordedInput e;
    e.kind = kind;
    e.source = s;
    return e;
}
}  // namespace

void InputState::KeyDown(KeyCode k, InputSource s) {
    // Muting stops device and script input, while on-screen controls keep working through the
    // virtual layer.
    if (liveMuted_ && s != InputSource::Virtual) return;
    int i = keyIndex(k);
    if (i < 0) return;
    if (s == InputSource::Device) {
        // Notes the physical key before remapping and only when it was up, so repeats sent while
        // it is held are not recorded.
        if (recorder_ && keyHeldAs_[i] == KeyCode::None) {
            RecordedInput e = noted(Rec::KeyDown, s);
            e.key = k;
            recorder_->Note(std::move(e));
        }
        // Keeps the first physical key pressed since the last BeginFrame, before remapping;
        // BeginFrame publishes it as frame_.deviceKey.
        if (pendingDeviceKey_ == KeyCode::None) pendingDeviceKey_ = k;
        if (keyHeldAs_[i] != KeyCode::None) return;
        // Remembers what this press became, so that KeyUp releases the same key even if the
        // bindings change while it is held. If A was pressed as B and the remap is then removed,
        // letting go of A still releases B.
        keyHeldAs_[i] = keyTo_[i];
        i = keyIndex(keyTo_[i]);
        if (i < 0) return;
    } else if (recorder_ && s == InputSource::Script && !layer(s).keys[i].held) {
        // Script keys are recorded on a change only, like device keys, but are not remapped.
        RecordedInput e = noted(Rec::KeyDown, s);
        e.key = k;
        recorder_->Note(std::move(e));
    }
    layer(s).keys[i].Press();
}
void InputState::KeyUp(KeyCode k, InputSource s) {
    if (liveMuted_ && s != InputSource::Virtual) return;
    int i = keyIndex(k);
    if (i < 0) return;
    if (s == InputSource::Device) {
        if (recorder_ && keyHeldAs_[i] != KeyCode::None) {
            RecordedInput e = noted(Rec::KeyUp, s);
            e.key = k;
            recorder_->Note(std::move(e));
        }
        // Takes the stored target and clears it in one step. A release without a matching press
        // yields None, hence -1, and releases nothing.
        i = keyIndex(std::exchange(keyHeldAs_[i], KeyCode::None));
    } else if (recorder_ && s == InputSource::Script && layer(s).keys[i].held) {
        RecordedInput e = noted(Rec::KeyUp, s);
        e.key = k;
        recorder_->Note(std::move(e));
    }
    if (i >= 0) layer(s).keys[i].Release();
}
void InputState::ButtonDown(std::string_view name, InputSource s) {
    if (liveMuted_ && s != InputSource::Virtual) return;
    auto& m = layer(s).buttons;
    auto it = m.find(name);
    // A cell is made on the first press under a name and stays afterwards. The name need not be
    // bound: Button answers for unbound names straight from these cells.
    if (it == m.end()) it = m.emplace(std::string(name), Cell{}).first;
    if (recorder_ && s != InputSource::Virtual && !it->second.held) {
        RecordedInput e = noted(Rec::ButtonDown, s);
        e.name = std::string(name);
        recorder_->Note(std::move(e));
    }
    it->second.Press();
}
void InputState::ButtonUp(std::string_view name, InputSource s) {
    if (liveMuted_ && s != InputSource::Virtual) return;
    auto& m = layer(s).buttons;
    auto it = m.find(name);
    // A release of a name that was not pressed before creates no cell.
    if (it == m.end()) return;
    if (recorder_ && s != InputSource::Virtual && it->second.held) {
        RecordedInput e = noted(Rec::ButtonUp, s);
        e.name = std::string(name);
        recorder_->Note(std::move(e));
    }
    it->second.Release();
}
// The value holds until it is written again; frames do not reset it, so a control that lets go has
// to write 0. It is also not clamped.
void InputState::SetAxis(std::string_view name, float value, InputSource s) {
    if (liveMuted_ && s != InputSource::Virtual) return;
    if (!std::isfinite(value)) {
        Log::Warning("input: axis '" + std::string(name) + "' refused a non-finite value");
        return;
    }
    auto& m = layer(s).axes;
    auto it = m.find(name);
    // Only changes are recorded. The first write to a name counts as one, even when it writes 0.
    const bool changes = it == m.end() || it->second != value;
    if (recorder_ && s != InputSource::Virtual && changes) {
        RecordedInput e = noted(Rec::Axis, s);
        e.name = std::string(name);
        e.value = value;
        recorder_->Note(std::move(e));
    }
    if (it == m.end()) m.emplace(std::string(name), value);
    else it->second = value;
}
void InputState::MouseDown(int button, InputSource s) {
    if (liveMuted_ && s != InputSource::Virtual) return;
    if (button < 0 || button >= 3) return;
    // A layer has three mouse buttons; other numbers were turned away above, so the index is in
    // range.
    Cell& c = layer(s).mouse[button];
    if (recorder_ && s != InputSource::Virtual && !c.held) {
        RecordedInput e = noted(Rec::MouseDown, s);
        e.index = button;
        recorder_->Note(std::move(e));
    }
    c.Press();
}
void InputState::MouseUp(int button, InputSource s) {
    if (liveMuted_ && s != InputSource::Virtual) return;
    if (button < 0 || button >= 3) return;
    Cell& c = layer(s).mouse[button];
    if (recorder_ && s != InputSource::Virtual && c.held) {
        RecordedInput e = noted(Rec::MouseUp, s);
        e.index = button;
        recorder_->Note(std::move(e));
    }
    c.Release();
}
void InputState::SetPointer(Vector2 p) {
    if (liveMuted_) return;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // The first position is recorded even if it equals the stored one, because playing it back has
    // to clear pointerUnknown_ as well.
    if (recorder_ && (pointerUnknown_ || p.x != pointer_.x || p.y != pointer_.y)) {
        RecordedInput e = noted(Rec::Pointer, InputSource::Device);
        e.position = p;
        recorder_->Note(std::move(e));
    }
    // The first position a device reports is where the pointer already was, not a move from the origin.
    if (std::exchange(pointerUnknown_, false)) {
        pointer_ = p;
        return;
    }
    // Moves add up until BeginFrame takes them: going from 10 to 14 and back to 11 within a frame
    // gives 4 - 3 = 1.
    pendingDelta_ += p - pointer_;
    pointer_ = p;
}
// Adds motion without moving pointer_, so mousePosition stays where it was while the Mouse X and
// Mouse Y axes still see the movement.
void InputState::MovePointer(Vector2 d) {
    if (liveMuted_) return;
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    if (recorder_ && (d.x != 0 || d.y != 0)) {
        RecordedInput e = noted(Rec::PointerMove, InputSource::Device);
        e.position = d;
        recorder_->Note(std::move(e));
    }
    pendingDelta_ += d;
}
void InputState::Scroll(float notches) {
    if (liveMuted_) return;
    if (!std::isfinite(notches)) return;
    if (recorder_ && notches != 0) {
        RecordedInput e = noted(Rec::Scroll, InputSource::Device);
        e.value = notches;
        recorder_->Note(std::move(e));
    }
    pendingWheel_ += notches;
}
// Ends up in the Mouse X and Mouse Y axes, whereas AddPadDrag feeds Swipe X and Swipe Y. Both
// sums, and the pinch, are taken in EndFrame, so amounts added after BeginFrame still count in the
// same frame.
void InputState::AddSwipeDelta(Vector2 d) {
    if (std::isfinite(d.x) && std::isfinite(d.y)) pendingSwipe_ += d;
}
void InputState::AddPadDrag(Vector2 d) {
    if (std::isfinite(d.x) && std::isfinite(d.y)) pendingPadDrag_ += d;
}
void InputState::AddPinch(float spread) {
    if (std::isfinite(spread)) pendingPinch_ += spread;
}

void InputState::TouchEvent(int id, TouchPhase phase, Vector2 p) {
    if (liveMuted_) return;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (recorder_) {
        RecordedInput e = noted(Rec::Touch, InputSource::Device);
        e.index = id;
        e.phase = phase;
        e.position = p;
        recorder_->Note(std::move(e));
    }
    // Touches already waiting to show their end are skipped. If the system reuses an id at once,
    // the new touch gets its own entry beside the old one.
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const LiveTouch& t) { return t.id == id && !t.endPending; });
    switch (phase) {
    case TouchPhase::Began:
        if (it != touches_.end()) { it->position = p; return; }  // a repeated begin is a move
        // The current and the latched position both start at p, so the touch begins without a
        // delta.
        touches_.push_back({id, p, p, true, false, false});
        return;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (it == touches_.end()) touches_.push_back({id, p, p, true, false, false});  // a move without a begin starts it
        else it->position = p;
        return;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        if (it == touches_.end()) return;
        it->position = p;
        // The entry is only marked here. BeginFrame reports the end in a snapshot and then removes
        // it, so game code gets to see it.
        it->endPending = true;
        it->canceled = phase == TouchPhase::Canceled;
        return;
    }
}

// Calling it twice with the same value changes nothing. A captured first touch does not add to the
// swipe in EndFrame, which also lifts the capture when the touch ends.
void InputState::SetTouchCaptured(int id, bool captured) {
    auto it = std::find(captured_.begin(), captured_.end(), id);
    if (captured && it == captured_.end()) captured_.push_back(id);
    if (!captured && it != captured_.end()) captured_.erase(it);
}
bool InputState::touchCaptured(int id) const {
    return std::find(captured_.begin(), captured_.end(), id) != captured_.end();
}

// The pointer leads into pads_, so it is no longer good once PadConnected adds a pad; look the pad
// up again after that.
InputState::Pad* InputState::pad(int id) {
    for (auto& p : pads_) if (p.id == id) return &p;
    return nullptr;
}
void InputState::PadConnected(int id) {
    if (liveMuted_) return;
    if (recorder_ && (!pad(id) || pad(id)->gone)) {
        RecordedInput e = noted(Rec::PadConnected, InputSource::Device);
        e.index = id;
        recorder_->Note(std::move(e));
    }
    // A pad that comes back before BeginFrame has dropped it keeps its entry.
    if (Pad* p = pad(id)) p->gone = false;
    else {
        pads_.push_back(Pad{id, {}, {}, {}, false});
        // Needed because a zeroed array would read as held: 0 is the index of a real button, while
        // None is negative.
        pads_.back().heldAs.fill(PadButton::None);
    }
}
void InputState::PadDisconnected(int id) {
    if (liveMuted_) return;
    // Held buttons release in the next frame, so "released" edges are not lost.
    if (Pad* p = pad(id)) {
        if (recorder_ && !p->gone) {
            RecordedInput e = noted(Rec::PadDisconnected, InputSource::Device);
            e.index = id;
            recorder_->Note(std::move(e));
        }
        for (auto& c : p->buttons) c.Release();
        p->heldAs.fill(PadButton::None);
        // Sticks and triggers drop to rest at once; without this their last values would go on
        // steering while the entry waits to be removed.
        p->axes.fill(0.0f);
        p->gone = true;
    }
}
void InputState::PadButtonEvent(int id, PadButton b, bool down) {
    if (liveMuted_) return;
    int i = static_cast<int>(b);
    if (i < 0 || i >= static_cast<int>(PadButton::Count)) return;
    // An event from an unknown pad connects it first, so the lookup on the next line cannot fail.
    if (!pad(id)) PadConnected(id);
    Pad& p = *pad(id);
    // True for real changes only: a press while nothing is held, or a release while something is.
    // A repeated press or a stray release is not recorded.
    if (recorder_ && (p.heldAs[i] == PadButton::None) == down) {
        RecordedInput e = noted(Rec::PadButton, InputSource::Device);
        e.index = id;
        e.part = i;
        e.down = down;
        recorder_->Note(std::move(e));
    }
    if (down) {
        if (pendingDevicePad_ == PadButton::None) pendingDevicePad_ = b;
        if (p.heldAs[i] != PadButton::None) return;
        // As with keys, the remapped button is stored at the press, so the release reaches the
        // same one after a rebinding.
        p.heldAs[i] = padTo_[i];
    }
    const int as = static_cast<int>(down ? p.heldAs[i] : std::exchange(p.heldAs[i], PadButton::None));
    // None is negative and comes up when the button is remapped to nothing or when a release has
    // no press to match.
    if (as < 0) return;
    if (down) p.buttons[as].Press(); else p.buttons[as].Release();
}
void InputState::PadAxisEvent(int id, PadAxis a, float value) {
    if (liveMuted_) return;
    int i = static_cast<int>(a);
    if (i < 0 || i >= static_cast<int>(PadAxis::Count) || !std::isfinite(value)) return;
    if (!pad(id)) PadConnected(id);
    // Values are limited to -1..1 but stored without a dead zone; each axis binding has its own,
    // which EndFrame applies.
    const float v = std::clamp(value, -1.0f, 1.0f);
    if (recorder_ && pad(id)->axes[i] != v) {
        RecordedInput e = noted(Rec::PadAxis, InputSource::Device);
        e.index = id;
        e.part = i;
        e.value = v;
        recorder_->Note(std::move(e));
    }
    pad(id)->axes[i] = v;
}

// Turns the presses and releases gathered since the last latch into this frame's state. Axis
// values are left alone, since they simply hold their last value.
void InputState::Layer::Latch() {
    for (auto& c : keys) c.Latch();
    for (auto& c : mouse) c.Latch();
    for (auto& [n, c] : buttons) c.Latch();
}

// Call once a frame, before UI routing. The virtual layer is not latched here, because on-screen
// controls may still write to it until EndFrame.
void InputState::BeginFrame() {
    layer(InputSource::Device).Latch();
    layer(InputSource::Script).Latch();
    std::erase_if(pads_, [](const Pad& p) {
        if (!p.gone) return false;
        for (auto& c : p.buttons) if (c.pendingUp) return false;  // its releases show first
        return true;
    });
    // The removal above tests for pending releases before this latch, so a disconnected pad
    // survives the frame in which its releases are shown.
    for (auto& p : pads_) for (auto& c : p.buttons) c.Latch();

    // Taken and cleared together, so a press is published for exactly one frame.
    frame_.deviceKey = std::exchange(pendingDeviceKey_, KeyCode::None);
    frame_.devicePad = std::exchange(pendingDevicePad_, PadButton::None);
    frame_.pointer = pointer_;
    frame_.pointerDelta = pendingDelta_;
    frame_.wheel = pendingWheel_;
    pendingDelta_ = {};
    pendingWheel_ = 0;

    // Touches: a tap begun and ended between two frames shows Began, then Ended a frame later.
    frame_.touches.clear();
    for (auto& t : touches_) {
        Touch out;
        out.fingerId = t.id;
        out.position = t.position;
        // The begin is tested first: a quick tap has both flags set, shows Began in this frame and
        // takes the end branch in the next.
        if (t.beganPending) {
            out.phase = TouchPhase::Began;
            t.beganPending = false;
        } else if (t.endPending) {
            out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            out.deltaPosition = t.position - t.latched;
            t.latched = t.position;
            frame_.touches.push_back(out);
            // Maps 0 to -1 and 3 to -4. Plain negation would leave id 0 unmarked, and the erase
            // below would miss it. The snapshot already has its own copy of the id.
            t.id = -1 - t.id;  // retired below; ids are never negative
            continue;
        } else {
            out.deltaPosition = t.position - t.latched;
            out.phase = (out.deltaPosition.x != 0 || out.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        t.latched = t.position;
        frame_.touches.push_back(out);
    }
    std::erase_if(touches_, [](const LiveTouch& t) { return t.id < 0; });
    combine();  // the UI's routing reads this frame's buttons before the names resolve
}

// Merges the layers with OR, so a key held by both a device and a script stays held until both let
// go. It runs twice a frame, and the second run adds the freshly latched virtual layer.
void InputState::combine() {
    bool anyHeld = false, anyDown = false;
    for (int k = 0; k < kKeyCodeLimit; ++k) {
        bool h = false, d = false, u = false;
        for (auto& l : layers_) {
            const Cell& c = l.keys[k];
            h |= c.frameHeld; d |= c.down; u |= c.up;
        }
        frame_.keyHeld[k] = h; frame_.keyDown[k] = d; frame_.keyUp[k] = u;
        anyHeld |= h; anyDown |= d;
    }
    for (int m = 0; m < 3; ++m) {
        bool h = false, d = false, u = false;
        for (auto& l : layers_) {
            const Cell& c = l.mouse[m];
            h |= c.frameHeld; d |= c.down; u |= c.up;
        }
        frame_.mouseHeld[m] = h; frame_.mouseDown[m] = d; frame_.mouseUp[m] = u;
        anyHeld |= h; anyDown |= d;
    }
    // Pad buttons count towards anyKey, as mouse buttons do; named buttons in the layers do not.
    for (auto& p : pads_)
        for (auto& c : p.buttons) { anyHeld |= c.frameHeld; anyDown |= c.down; }
    frame_.anyKey = anyHeld;
    frame_.anyKeyDown = anyDown;
}

// Must run after combine, which rewrites the mouse arrays. anyKey and anyKeyDown are already set
// by then and still include a captured press.
void InputState::captureMouse() {
    // A press that lands on an on-screen control belongs to it until its release: the names and
    // mouse queries of game code never see it.
    for (int m = 0; m < 3; ++m) {
        if (frame_.mouseDown[m] && mouseOverUi) mouseCaptured_[m] = true;
        if (!mouseCaptured_[m]) continue;
        // The capture ends on the release, yet the line below still hides that frame, so the game
        // does not get an "up" without its "down". The held test also ends a capture whose release
        // was not seen.
        if (frame_.mouseUp[m] || !frame_.mouseHeld[m]) mouseCaptured_[m] = false;
        frame_.mouseHeld[m] = frame_.mouseDown[m] = frame_.mouseUp[m] = false;
    }
}

// Call once a frame after UI routing, which has by then set the captures and the over-UI flags and
// written the virtual input.
void InputState::EndFrame() {
    layer(InputSource::Virtual).Latch();
    frame_.swipeDelta = pendingSwipe_;
    frame_.padDrag = pendingPadDrag_;
    frame_.pinch = pendingPinch_;
    pendingSwipe_ = pendingPadDrag_ = {};
    pendingPinch_ = 0;
    if (!frame_.touches.empty()) {
        const Touch& first = frame_.touches.front();
        // Only the first touch in the list swipes, and not if an on-screen control holds it.
        if (!touchCaptured(first.fingerId) && first.phase != TouchPhase::Began) frame_.swipeDelta += first.deltaPosition;
    }
    // Done after the swipe test, so a captured touch is still excluded in its last frame.
    // Afterwards the id is free for a new, uncaptured touch.
    for (auto& t : frame_.touches)
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) SetTouchCaptured(t.fingerId, false);

    combine();
    captureMouse();

    // The strongest source sets an axis; sources are not added up. A key at -1 beats a stick at
    // 0.5, so holding a key and pushing the stick cannot exceed full deflection.
    for (size_t i = 0; i < bindings_.axes.size(); ++i) {
        const AxisBinding& a = bindings_.axes[i];
        float best = 0;
        for (auto& kp : a.keys) {
            int n = keyIndex(kp.negative), p = keyIndex(kp.positive);
            float v = (p >= 0 && frame_.keyHeld[p] ? 1.0f : 0.0f) - (n >= 0 && frame_.keyHeld[n] ? 1.0f : 0.0f);
            keepLarger(best, v);
        }
        for (auto& pad : pads_) {
            for (auto& s : a.padAxes) {
                int ai = static_cast<int>(s.axis);
                // The dead zone comes before the scale, so it applies to the raw reading of the
                // stick or trigger.
                if (ai >= 0 && ai < static_cast<int>(PadAxis::Count)) keepLarger(best, deadZoned(pad.axes[ai], a.deadZone) * s.scale);
            }
            for (auto& bp : a.padButtons) {
                int n = static_cast<int>(bp.negative), p = static_cast<int>(bp.positive);
                float v = (p >= 0 && pad.buttons[p].frameHeld ? 1.0f : 0.0f) - (n >= 0 && pad.buttons[n].frameHeld ? 1.0f : 0.0f);
                keepLarger(best, v);
            }
        }
        switch (a.mouse) {
        // Pointer motion and swipes are added together, so one binding serves mouse and touch.
        // Sensitivity applies to these motion sources only, not to keys or pads.
        case MouseAxis::X: keepLarger(best, (frame_.pointerDelta.x + frame_.swipeDelta.x) * a.sensitivity); break;
        case MouseAxis::Y: keepLarger(best, (frame_.pointerDelta.y + frame_.swipeDelta.y) * a.sensitivity); break;
        case MouseAxis::Wheel: keepLarger(best, frame_.wheel * a.sensitivity); break;
        case MouseAxis::SwipeX: keepLarger(best, frame_.padDrag.x * a.sensitivity); break;
        case MouseAxis::SwipeY: keepLarger(best, frame_.padDrag.y * a.sensitivity); break;
        case MouseAxis::Pinch: keepLarger(best, frame_.pinch * a.sensitivity); break;
        case MouseAxis::None: break;
        }
        for (auto& l : layers_) {
            if (auto it = l.axes.find(a.name); it != l.axes.end()) keepLarger(best, it->second);
            // An on-screen or scripted button of the same name reads as full deflection, as a pad's does.
            if (auto it = l.buttons.find(a.name); it != l.buttons.end() && it->second.frameHeld) keepLarger(best, 1.0f);
        }
        frame_.axisValue[i] = best;
    }

    // A button is the OR of all its sources. One source can therefore report "up" while another
    // still holds the button, so `up` does not imply that `held` is false.
    for (size_t i = 0; i < bindings_.buttons.size(); ++i) {
        const ButtonBinding& b = bindings_.buttons[i];
        Frame::ButtonValue v;
        auto add = [&v](bool h, bool d, bool u) { v.held |= h; v.down |= d; v.up |= u; };
        for (KeyCode k : b.keys)
            if (int ki = keyIndex(k); ki >= 0) add(frame_.keyHeld[ki], frame_.keyDown[ki], frame_.keyUp[ki]);
        for (int m : b.mouseButtons)
            if (m >= 0 && m < 3) add(frame_.mouseHeld[m], frame_.mouseDown[m], frame_.mouseUp[m]);
        for (auto& pad : pads_)
            for (PadButton pb : b.padButtons)
                if (int pi = static_cast<int>(pb); pi >= 0 && pi < static_cast<int>(PadButton::Count)) {
                    const Cell& c = pad.buttons[pi];
                    add(c.frameHeld, c.down, c.up);
                }
        for (auto& l : layers_)
            if (auto it = l.buttons.find(b.name); it != l.buttons.end()) add(it->second.frameHeld, it->second.down, it->second.up);
        // An axis written under the same name holds the button past half deflection, with edges.
        bool axisHeld = false;
        for (auto& l : layers_)
            if (auto it = l.axes.find(b.name); it != l.axes.end()) axisHeld |= std::fabs(it->second) >= 0.5f;
        // Edges come from comparing with the previous frame: going from 0.2 to 0.7 gives down,
        // staying at 0.7 gives held alone, and falling to 0.3 gives up.
        add(axisHeld, axisHeld && !axisButtonHeld_[i], !axisHeld && axisButtonHeld_[i]);
        axisButtonHeld_[i] = axisHeld;
        frame_.buttonValue[i] = v;
    }
}

// Warns once per name, since queries run every frame and would flood the log. Reset clears the
// list.
void InputState::warnUnknown(std::string_view name) const {
    for (auto& w : warned_) if (w == name) return;
    warned_.emplace_back(name);
    Log::Warning("input: no axis or button is named '" + std::string(name) + "'");
}

// A bound name returns the value that EndFrame worked out. For other names a written axis is read
// live, so a SetAxis shows at once.
float InputState::Axis(std::string_view name) const {
    if (auto it = axisIndex_.find(name); it != axisIndex_.end()) return frame_.axisValue[it->second];
    // Names outside the table answer from on-screen controls and scripts alone.
    float best = 0;
    bool known = false;
    for (auto& l : layers_) {
        if (auto it = l.axes.find(name); it != l.axes.end()) { keepLarger(best, it->second); known = true; }
        if (auto it = l.buttons.find(name); it != l.buttons.end()) {
            if (it->second.frameHeld) keepLarger(best, 1.0f);
            known = true;
        }
    }
    // A name that is bound only as a button is no mistake, so it reads 0 without a warning.
    if (!known && buttonIndex_.find(name) == buttonIndex_.end()) warnUnknown(name);
    return best;
}

InputState::Frame::ButtonValue InputState::Button(std::string_view name) const {
    if (auto it = buttonIndex_.find(name); it != buttonIndex_.end()) return frame_.buttonValue[it->second];
    Frame::ButtonValue v;
    bool known = false;
    for (auto& l : layers_)
        if (auto it = l.buttons.find(name); it != l.buttons.end()) {
            v.held |= it->second.frameHeld; v.down |= it->second.down; v.up |= it->second.up;
            known = true;
        }
    // For unbound names an axis gives `held` but no edges, because the previous state is kept only
    // for bound buttons.
    for (auto& l : layers_)
        if (auto it = l.axes.find(name); it != l.axes.end()) {
            v.held |= std::fabs(it->second) >= 0.5f;
            known = true;
        }
    if (!known && axisIndex_.find(name) == axisIndex_.end()) warnUnknown(name);
    return v;
}

// ---- Input ----

float Input::GetAxis(std::string_view name) { return InputState::Get().Axis(name); }
// The same value as GetAxis; no smoothing is applied to either.
float Input::GetAxisRaw(std::string_view name) { return InputState::Get().Axis(name); }
bool Input::GetButton(std::string_view name) { return InputState::Get().Button(name).held; }
bool Input::GetButtonDown(std::string_view name) { return InputState::Get().Button(name).down; }
bool Input::GetButtonUp(std::string_view name) { return InputState::Get().Button(name).up; }
// Device keys were remapped when they were pressed, so k is the key after remapping, not the
// physical one.
bool Input::GetKey(KeyCode k) { int i = keyIndex(k); return i >= 0 && InputState::Get().frame().keyHeld[i]; }
bool Input::GetKeyDown(KeyCode k) { int i = keyIndex(k); return i >= 0 && InputState::Get().frame().keyDown[i]; }
bool Input::GetKeyUp(KeyCode k) { int i = keyIndex(k); return i >= 0 && InputState::Get().frame().keyUp[i]; }
// Reads the masked state, so after EndFrame a press captured by an on-screen control does not show
// here.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && InputState::Get().frame().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && InputState::Get().frame().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && InputState::Get().frame().mouseUp[b]; }
// The position as of the last BeginFrame; later moves show in the next frame. UI capture does not
// hide it.
Vector3 Input::mousePosition() { return Vector3(InputState::Get().frame().pointer); }
bool Input::anyKey() { return InputState::Get().frame().anyKey; }
bool Input::anyKeyDown() { return InputState::Get().frame().anyKeyDown; }
int Input::touchCount() { return static_cast<int>(InputState::Get().frame().touches.size()); }
// An index out of range gives a default Touch. Touches captured by on-screen controls are still in
// the list.
Touch Input::GetTouch(int i) {
    const auto& t = InputState::Get().frame().touches;
    return (i >= 0 && i < static_cast<int>(t.size())) ? t[i] : Touch{};
}
bool Input::IsPointerOverUI() { return InputState::Get().pointerOverUi; }
void Input::SetSwipeHook(std::function<void()> hook) { swipeHookSlot() = std::move(hook); }
const std::function<void()>& Input::swipeHook() { return swipeHookSlot(); }

}  // namespace platform
