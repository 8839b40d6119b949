/*
 * Drives a settings panel whose rows step values or wait for a new key or pad button. The panel
 * edits its own copy, settings_, loaded each time it is enabled; after an edit, changed() saves
 * it, applies it and redraws the rows. Rows keep no values: they pass presses up to the panel and
 * read the result back in Refresh. Rebinding is a small state machine in which Begin_Capture sets
 * capture_, Update waits for the press and endCapture returns to idle. The file-level current and
 * cancelFrame let other menus ask whether a press belongs to the panel.
 */
#include "game/DorSettingsPanel.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Varnak::Ostrak {

namespace {

platform::Ref<DorSettingsPanel> current;
int cancelFrame = -1;  // the frame in which the panel took "Cancel" or a binding's key

const platform::Register<DorSettingsPanel> panelType("DorSettingsPanel", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Pages", &DorSettingsPanel::Pages);
    t.field("Tabs", &DorSettingsPanel::Tabs);
    t.field("Scheme_Pictures", &DorSettingsPanel::Scheme_Pictures);
    t.field("Scheme_Text", &DorSettingsPanel::Scheme_Text);
    t.field("Key_Rows", &DorSettingsPanel::Key_Rows);
    t.field("Pad_Rows", &DorSettingsPanel::Pad_Rows);
    t.field("Binding_Row", &DorSettingsPanel::Binding_Row);
    t.field("Message", &DorSettingsPanel::Message);
    t.field("Row_Height", &DorSettingsPanel::Row_Height);
    t.field("Capture_Seconds", &DorSettingsPanel::Capture_Seconds);
    t.message("Open", &DorSettingsPanel::Open);
    t.message("Show_Page", &DorSettingsPanel::Show_Page);
    t.message("Close", &DorSettingsPanel::Close);
    t.message("Reset_Defaults", &DorSettingsPanel::Reset_Defaults);
});

const platform::Register<DorSettingsRow> rowType("DorSettingsRow", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Setting", &DorSettingsRow::Setting);
    t.field("Index", &DorSettingsRow::Index);
    t.field("Label", &DorSettingsRow::Label);
    t.field("Value", &DorSettingsRow::Value);
    t.field("Fill", &DorSettingsRow::Fill);
    t.message("Less", &DorSettingsRow::Less);
    t.message("More", &DorSettingsRow::More);
    t.message("Press", &DorSettingsRow::Press);
});

// Step walks this list in order and round its ends, so 0, which reads "No cap", lies between 240
// and 30.
constexpr int kFrameCaps[] = {30, 60, 120, 144, 240, 0};

// The position is the scheme number. A further scheme also needs a name in Value_Text, a picture
// in Scheme_Pictures and a wider range in Step.
const char* const kSchemeText[] = {
    "Keyboard and mouse: W and S step the speed up and down, the mouse turns the view and the turret.",
    "Keyboard and mouse: the tank drives while W A S D are held, the mouse turns the view and the turret.",
    "Keyboard and mouse: the gun aims where the pointer is; hold the right button to turn the view.",
    "One stick: a touch screen's stick or a gamepad's left stick drives, the right side turns the view.",
    "Twin sticks: the left stick drives ahead and back, the right one turns; hold the left bumper to lay the gun.",
    "Triggers: each trigger drives its track ahead, the bumpers back; the left stick lays the gun.",
};

/// One numeric or on/off setting: its field, its steps and how it reads.
struct Stepper {
    const char* name;
    // A pointer to member, so one table entry serves whichever Game_Settings object it is applied
    // to.
    int Game_Settings::*field;
    int min, max, step;      // step 0: an on/off toggle
    const char* off = "Off";
    const char* on = "On";
};

// The names are matched against DorSettingsRow::Setting. An entry here is enough for Step,
// Value_Text and Value_Fill to handle a setting; window size, frame cap and control scheme have
// rules of their own in the code instead.
const Stepper kSteppers[] = {
    {"Master_Volume", &Game_Settings::Master_Volume, 0, 100, 10},
    {"Effects_Volume", &Game_Settings::Effects_Volume, 0, 100, 10},
    {"Music_Volume", &Game_Settings::Music_Volume, 0, 100, 10},
    {"Camera_Sensitivity", &Game_Settings::Camera_Sensitivity, 10, 300, 10},
    {"Aim_Sensitivity", &Game_Settings::Aim_Sensitivity, 10, 300, 10},
    {"Fullscreen", &Game_Settings::Fullscreen, 0, 1, 0, "Window", "Full screen"},
    {"Invert_Look", &Game_Settings::Invert_Look, 0, 1, 0},
    {"Colour_Blind", &Game_Settings::Colour_Blind, 0, 1, 0},
    {"Vsync", &Game_Settings::Vsync, 0, 1, 0},
    {"Show_Fps", &Game_Settings::Show_Fps, 0, 1, 0},
};

// Null means the name is not in the table; callers then try the settings with special rules.
const Stepper* stepper(const std::string& name) {
    for (const Stepper& s : kSteppers) if (name == s.name) return &s;
    return nullptr;
}

template <class T, size_t N>
int indexIn(const T (&list)[N], const T& v) {
    for (size_t i = 0; i < N; ++i) if (list[i] == v) return static_cast<int>(i);
    return -1;
}

// Needs an index within the action list of the chosen device, as nothing is checked here.
std::string actionLabel(bool pad, int index) {
    return pad ? Game_Settings::Pad_Actions()[static_cast<size_t>(index)].label
               : Game_Settings::Key_Actions()[static_cast<size_t>(index)].label;
}

// Calls SetActive only on a real change, since refresh() comes through here after every step.
void show(const platform::Ref<platform::GameObject>& go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

DorSettingsPanel* DorSettingsPanel::Instance() { return current.get(); }

// The frame stamp covers the rest of the frame in which a press was taken. By then capture_ may
// already be -1, and a menu that updates after the panel would otherwise treat the same key as
// navigation.
bool DorSettingsPanel::Holds_Keys() {
    const DorSettingsPanel* p = current.get();
    return (p && p->Capturing()) || cancelFrame == platform::Time::frameCount();
}

// Closing makes the object inactive at once, so the stamp is what still answers true for later
// callers in that frame. Without it one "Cancel" could close the panel and also act on the menu
// beneath.
bool DorSettingsPanel::Takes_Cancel() {
    const DorSettingsPanel* p = current.get();
    return (p && p->gameObject().activeInHierarchy()) || cancelFrame == platform::Time::frameCount();
}

void DorSettingsPanel::Awake() { current = this; }

// Loading comes first because the page and the rows are drawn from settings_. page_ survives
// closing, so the panel reopens on the page last shown.
void DorSettingsPanel::OnEnable() {
    current = this;
    settings_ = Game_Settings::Load();
    buildBindingRows();
    Show_Page(page_);
    say("");
}

// Drops a capture that was still waiting; otherwise a panel hidden from outside would come back
// still listening for a key.
void DorSettingsPanel::OnDisable() {
    capture_ = -1;
}

// Has two modes: idle, where only "Cancel" matters, and capturing, where the next press is tested
// as a binding. While capturing, "Cancel" does not close the panel.
void DorSettingsPanel::Update() {
    platform::InputState& in = platform::InputState::Get();
    if (capture_ < 0) {
        if (platform::Input::GetButtonDown("Cancel")) {
            cancelFrame = platform::Time::frameCount();
            Close();
        }
        return;
    }
    cancelFrame = platform::Time::frameCount();  // the press is the row's answer, not navigation
    // Skipping the starting frame keeps the key or button that activated the row from being bound
    // to it immediately.
    if (platform::Time::frameCount() == captureFrame_) return;  // the press that started it
    // Unscaled time keeps the countdown running when the time scale is 0, as in a paused game.
    captureLeft_ -= platform::Time::unscaledDeltaTime();
    const platform::KeyCode key = in.deviceKeyPressed();
    // Tested before the device is considered, so the keyboard's Escape also ends a wait for a pad
    // button, and Escape itself can never be bound here.
    if (key == platform::KeyCode::Escape) return endCapture("Nothing changed.");
    if (captureLeft_ <= 0) return endCapture("No press came; nothing changed.");
    // One press, of the device the row binds: its name, whether it may be bound, who has it.
    std::string pressed;
    bool bindable = false;
    int user = -1;
    const platform::PadButton button = in.devicePadPressed();
    // Only the device being bound counts: a pad press is ignored while a key is awaited, and the
    // other way round.
    if (!capturePad_) {
        if (key == platform::KeyCode::None) return;
        pressed = Game_Settings::Key_Label(key);
        bindable = Game_Settings::Bindable(key);
        user = settings_.Key_User(key, capture_);
    } else {
        if (button == platform::PadButton::None) return;
        pressed = Game_Settings::Pad_Label(button);
        bindable = Game_Settings::Bindable(button);
        user = settings_.Pad_User(button, capture_);
    }
    const char* const another = capturePad_ ? "another button" : "another key";
    // A refused press leaves the capture open for another try, but the time is not renewed: a
    // refusal after 4 of 6 seconds leaves 2.
    if (!bindable) return say(pressed + " cannot be bound; choose " + another + ".");
    if (user >= 0)
        return say(pressed + " is already " + actionLabel(capturePad_, user) + ". Choose " + another + ", or move that one first.");
    // Reached only by a bindable press that no other action holds, so settings_ is untouched on
    // every earlier exit.
    if (capturePad_) settings_.Pads[static_cast<size_t>(capture_)] = button;
    else settings_.Keys[static_cast<size_t>(capture_)] = key;
    // Built before endCapture, which sets capture_ to -1 and so loses the action's index.
    const std::string done = actionLabel(capturePad_, capture_) + ": " + pressed;
    changed();
    endCapture(done);
}

// Clamps the number: with 3 pages, 7 shows page 2 and -1 shows page 0. Switching pages also
// abandons a waiting capture, whose row may no longer be visible.
void DorSettingsPanel::Show_Page(int n) {
    if (Pages.empty()) return;
    page_ = std::clamp(n, 0, static_cast<int>(Pages.size()) - 1);
    for (size_t i = 0; i < Pages.size(); ++i) show(Pages[i], static_cast<int>(i) == page_);
    for (size_t i = 0; i < Tabs.size(); ++i)
        if (Tabs[i])
            if (auto* img = Tabs[i]->GetComponent<platform::Image>())
                img->color = static_cast<int>(i) == page_ ? platform::Color{0.95f, 0.66f, 0.18f, 1} : platform::Color{0.16f, 0.19f, 0.24f, 1};
    endCapture("");
    refresh();
}

void DorSettingsPanel::Open() {
    current = this;
    gameObject().SetActive(true);
}

// Only deactivates the object, so the built binding rows and the current page are kept for the
// next opening.
void DorSettingsPanel::Close() {
    capture_ = -1;
    gameObject().SetActive(false);
}

// The panel's copy is replaced as well as the stored settings; otherwise the next change would
// save the old values over the defaults.
void DorSettingsPanel::Reset_Defaults() {
    Game_Settings::Reset();
    settings_ = Game_Settings();
    settings_.Apply();
    endCapture("Every setting is back to its default.");
    refresh();
}

// Changes one field of settings_ and lets changed() do the rest. Any negative direction counts as
// -1, and zero or more as +1.
void DorSettingsPanel::Step(const std::string& name, int direction) {
    const int d = direction < 0 ? -1 : 1;
    Game_Settings& s = settings_;
    if (const Stepper* st = stepper(name)) {
        int& v = s.*st->field;
        // Toggles ignore the direction. Numbers stop at their limits: a volume of 95 goes up to
        // 100, not 105.
        v = st->step == 0 ? (v ? 0 : 1) : std::clamp(v + d * st->step, st->min, st->max);
    } else if (name == "Window_Size") {
        const auto& sizes = Game_Settings::Window_Sizes();
        // Finds the first size not smaller than the current one, which needs a non-empty list
        // sorted by width, then height. A window of 1500 x 900 between entries 1280 x 720 and 1600
        // x 900 is no exact match, so up lands on 1600 x 900 and down on 1280 x 720. From an exact
        // match up moves one further, and both ends hold.
        int i = 0;
        while (i < static_cast<int>(sizes.size()) && (sizes[i].first < s.Window_Width ||
                                                       (sizes[i].first == s.Window_Width && sizes[i].second < s.Window_Height)))
            ++i;
        const bool exact = i < static_cast<int>(sizes.size()) && sizes[i] == std::make_pair(s.Window_Width, s.Window_Height);
        i = std::clamp(d > 0 ? (exact ? i + 1 : i) : i - 1, 0, static_cast<int>(sizes.size()) - 1);
        s.Window_Width = sizes[static_cast<size_t>(i)].first;
        s.Window_Height = sizes[static_cast<size_t>(i)].second;
    } else if (name == "Frame_Cap") {
        const int n = static_cast<int>(std::size(kFrameCaps));
        // A cap that is not in the list is treated as the first entry, so stepping up from 75
        // gives 60.
        const int i = std::max(0, indexIn(kFrameCaps, s.Frame_Cap));
        // Adding n keeps the remainder from going negative: from 30 down, (0 - 1 + 6) % 6 = 5,
        // which is no cap.
        s.Frame_Cap = kFrameCaps[(i + d + n) % n];
    } else if (name == "Control_Scheme") {
        // -1 (each battle's own) is where a fresh start is; stepping goes round 0..5.
        s.Control_Scheme = s.Control_Scheme < 0 ? (d > 0 ? 0 : 5) : (s.Control_Scheme + d + 6) % 6;
    } else {
        // An unknown name, including the "Key" and "Pad" of binding rows, leaves without saving
        // anything.
        return;
    }
    changed();
}

// Every numeric table entry reads as a percentage, the sensitivities too, so 300 shows as "300 %".
// An unknown name gives "?", which makes a mistyped row visible on screen.
std::string DorSettingsPanel::Value_Text(const std::string& name) const {
    const Game_Settings& s = settings_;
    if (const Stepper* st = stepper(name)) {
        const int v = s.*st->field;
        return st->step == 0 ? (v ? st->on : st->off) : std::to_string(v) + " %";
    }
    if (name == "Window_Size") return std::to_string(s.Window_Width) + " x " + std::to_string(s.Window_Height);
    if (name == "Frame_Cap") return s.Frame_Cap == 0 ? "No cap" : std::to_string(s.Frame_Cap) + " fps";
    if (name == "Control_Scheme") {
        static const char* const names[] = {"0 Stepwise", "1 Hold to drive", "2 Mouse aims", "3 One stick", "4 Twin sticks", "5 Triggers"};
        return s.Control_Scheme >= 0 && s.Control_Scheme < 6 ? names[s.Control_Scheme] : "Battle's own";
    }
    return "?";
}

// Measured from zero rather than from the minimum: a sensitivity of 150 out of 300 fills half the
// bar, and the lowest, 10, still shows a sliver. Toggles and settings outside the table return -1,
// on which Refresh hides the bar.
float DorSettingsPanel::Value_Fill(const std::string& name) const {
    const Stepper* st = stepper(name);
    if (!st || st->step == 0) return -1;
    return static_cast<float>(settings_.*st->field) / static_cast<float>(st->max);
}

// Ignores an index outside the action list, which actionLabel would otherwise read past. Starting
// on a second row while one is waiting simply moves the capture there with the full time.
void DorSettingsPanel::Begin_Capture(bool pad, int index) {
    const auto count = pad ? Game_Settings::Pad_Actions().size() : Game_Settings::Key_Actions().size();
    if (index < 0 || index >= static_cast<int>(count)) return;
    capture_ = index;
    capturePad_ = pad;
    captureLeft_ = Capture_Seconds;
    captureFrame_ = platform::Time::frameCount();
    say(std::string(pad ? "Press a gamepad button for " : "Press a key for ") + actionLabel(pad, index) +
        " (Escape: keep it as it is).");
    refresh();
}

// Expects settings_ to hold the new value already; every edit except the reset to defaults passes
// through here.
void DorSettingsPanel::changed() {
    settings_.Save();
    settings_.Apply();
    refresh();
}

void DorSettingsPanel::refresh() {
    // The true argument includes inactive objects, so rows on hidden pages are current when their
    // page is shown.
    for (DorSettingsRow* row : gameObject().GetComponentsInChildren<DorSettingsRow>(true)) row->Refresh(*this);
    const int scheme = settings_.Control_Scheme;
    // A scheme of -1 matches no picture, so all of them are hidden and the general text below is
    // used.
    for (size_t i = 0; i < Scheme_Pictures.size(); ++i) show(Scheme_Pictures[i], static_cast<int>(i) == scheme);
    if (Scheme_Text)
        Scheme_Text->text = scheme >= 0 && scheme < static_cast<int>(std::size(kSchemeText))
                                ? kSchemeText[scheme]
                                : "Each battle keeps the scheme it was made for. Step through the schemes to pick one for all.";
}

// Clones the template once per action, on the first enabling. If the template is unset the flag
// stays false, so a later enabling tries again.
void DorSettingsPanel::buildBindingRows() {
    if (rowsBuilt_ || !Binding_Row) return;
    rowsBuilt_ = true;
    auto build = [&](platform::GameObject* parent, bool pad, size_t count) {
        if (!parent) return;
        // Fills two columns, the first taking the extra row: 7 actions split into 4 and 3. Action
        // 5 then lands in the second column at row 5 % 4 = 1, which is 40 units down with the
        // default Row_Height.
        const size_t perColumn = (count + 1) / 2;
        for (size_t i = 0; i < count; ++i) {
            platform::GameObject* go = platform::Instantiate(*Binding_Row, &parent->transform());
            if (!go) continue;
            // The clone takes over the template's active state, and the template may be kept
            // hidden.
            go->SetActive(true);
            go->setName((pad ? "Pad_" : "Key_") + std::to_string(i));
            if (auto* rt = go->GetComponent<platform::RectTransform>()) {
                const float column = i < perColumn ? 0.0f : 1.0f;
                rt->anchoredPosition = {column * (rt->sizeDelta.x + 24), -static_cast<float>(i % perColumn) * Row_Height};
            }
            if (auto* row = go->GetComponent<DorSettingsRow>()) {
                // These two values turn the clone into a binding row. Its label is written only
                // here, because Refresh updates just the value.
                row->Setting = pad ? "Pad" : "Key";
                row->Index = static_cast<int>(i);
                if (row->Label) row->Label->text = actionLabel(pad, static_cast<int>(i));
            }
        }
    };
    build(Key_Rows.get(), false, Game_Settings::Key_Actions().size());
    build(Pad_Rows.get(), true, Game_Settings::Pad_Actions().size());
}

// Clears capture_ before redrawing, or the row would keep showing "press...". Also called with no
// capture running, just to replace the message.
void DorSettingsPanel::endCapture(const std::string& message) {
    capture_ = -1;
    say(message);
    refresh();
}

void DorSettingsPanel::say(const std::string& message) {
    if (Message) Message->text = message;
}

// ---- DorSettingsRow ----

DorSettingsPanel* DorSettingsRow::panel() const { return gameObject().GetComponentInParent<DorSettingsPanel>(); }

// On a binding row this has no effect, since Step does not know "Key" or "Pad".
void DorSettingsRow::Less() {
    if (DorSettingsPanel* p = panel()) p->Step(Setting, -1);
}

void DorSettingsRow::More() {
    if (DorSettingsPanel* p = panel()) p->Step(Setting, +1);
}

// For a setting this equals More: a number goes up one step and stays at its maximum, while the
// frame cap and the scheme go round.
void DorSettingsRow::Press() {
    DorSettingsPanel* p = panel();
    if (!p) return;
    if (Setting == "Key" || Setting == "Pad") p->Begin_Capture(Setting == "Pad", Index);
    else p->Step(Setting, +1);
}

void DorSettingsRow::Refresh(const DorSettingsPanel& panel) {
    if (Setting == "Key" || Setting == "Pad") {
        const Game_Settings& s = panel.settings();
        const bool pad = Setting == "Pad";
        const size_t n = pad ? s.Pads.size() : s.Keys.size();
        // An index without a binding leaves the row's text as it was.
        if (Index < 0 || static_cast<size_t>(Index) >= n) return;
        if (Value) {
            // The device is compared as well as the index, because key row 2 and pad row 2 share
            // the same number.
            const bool waiting = panel.Capturing() && panel.Capturing_Pad() == pad && panel.Capture_Index() == Index;
            Value->text = waiting ? "press..."
                                  : pad ? Game_Settings::Pad_Label(s.Pads[static_cast<size_t>(Index)])
                                        : Game_Settings::Key_Label(s.Keys[static_cast<size_t>(Index)]);
        }
        return;
    }
    if (Value) Value->text = panel.Value_Text(Setting);
    if (Fill) {
        const float f = panel.Value_Fill(Setting);
        // Set both ways each time, so a bar hidden for one setting returns if the row is given a
        // numeric one.
        Fill->gameObject().SetActive(f >= 0);
        if (f >= 0) Fill->setFillAmount(f);
    }
}

}  // namespace Varnak::Ostrak
