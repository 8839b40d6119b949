/*
 * Reads the player's choices from the store into a plain object, checks them, and pushes that
 * object out to sound, display, input, look speed and frame counters. Load starts from the
 * built-in defaults and overwrites only what the store holds in valid form; Apply sends the result
 * on without writing the store, and Save does the writing. Keys and Pads run parallel to the two
 * action lists, and the shared index ties loading, saving, conflict search and remapping together.
 */
#include "game/Game_Settings.h"

#include <algorithm>
#include <set>
#include <utility>

#include "kit/hud/FPS_Counter_CS.h"
#include "kit/input/Look_Sensitivity.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/app.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {

using platform::KeyCode;
using platform::PadButton;

/// One integer setting: its key, where it lives and what it may hold.
struct Int_Setting {
    const char* key;
    int Game_Settings::*field;
    int min, max;
    bool (*extra)(int) = nullptr;  ///< further rule inside [min, max], or null
};

// 0 stands for no cap, so it passes while 1 to 29 do not: 20 lies inside the table's 0 to 300 and
// is still refused.
bool frameCapAllowed(int v) { return v == 0 || v >= 30; }

// Load, Save and Reset all walk this table, so a new integer setting needs a row here to be read,
// written and forgotten.
const std::vector<Int_Setting>& intSettings() {
    using G = Game_Settings;
    using K = Settings_Keys;
    static const std::vector<Int_Setting> table = {
        {K::Master_Volume, &G::Master_Volume, 0, 100},
        {K::Effects_Volume, &G::Effects_Volume, 0, 100},
        {K::Music_Volume, &G::Music_Volume, 0, 100},
        {K::Fullscreen, &G::Fullscreen, 0, 1},
        {K::Window_Width, &G::Window_Width, 640, 16384},
        {K::Window_Height, &G::Window_Height, 480, 16384},
        {K::Control_Scheme, &G::Control_Scheme, -1, 5},
        {K::Camera_Sensitivity, &G::Camera_Sensitivity, 10, 300},
        {K::Aim_Sensitivity, &G::Aim_Sensitivity, 10, 300},
        {K::Invert_Look, &G::Invert_Look, 0, 1},
        {K::Colour_Blind, &G::Colour_Blind, 0, 1},
        {K::Vsync, &G::Vsync, 0, 1},
        {K::Frame_Cap, &G::Frame_Cap, 0, 300, &frameCapAllowed},
        {K::Show_Fps, &G::Show_Fps, 0, 1},
    };
    return table;
}

struct Pad_Name { PadButton button; const char* key; const char* label; };
// The key text becomes part of a store key and must keep its spelling, or bindings already stored
// under it are no longer found. The label is for display.
constexpr Pad_Name kPadNames[] = {
    {PadButton::A, "A", "A"}, {PadButton::B, "B", "B"}, {PadButton::X, "X", "X"}, {PadButton::Y, "Y", "Y"},
    {PadButton::Back, "Back", "Back"}, {PadButton::Guide, "Guide", "Guide"}, {PadButton::Start, "Start", "Start"},
    {PadButton::LeftStick, "LeftStick", "Left stick press"}, {PadButton::RightStick, "RightStick", "Right stick press"},
    {PadButton::LeftShoulder, "LeftShoulder", "Left bumper"}, {PadButton::RightShoulder, "RightShoulder", "Right bumper"},
    {PadButton::DpadUp, "DpadUp", "D-pad up"}, {PadButton::DpadDown, "DpadDown", "D-pad down"},
    {PadButton::DpadLeft, "DpadLeft", "D-pad left"}, {PadButton::DpadRight, "DpadRight", "D-pad right"},
};
const Pad_Name* padName(PadButton b) {
    for (const Pad_Name& n : kPadNames) if (n.button == b) return &n;
    return nullptr;
}

/// Reports a bad stored value once per key and value, so a scene switch does not repeat it.
void reportBad(const std::string& key, int value, const std::string& expected, const std::string& fallback) {
    // Lives as long as the process and is keyed by value too, so a different bad value under the
    // same key gets its own line.
    static std::set<std::pair<std::string, int>> reported;
    if (!reported.emplace(key, value).second) return;
    platform::Log::Error("settings: \"" + key + "\" holds " + std::to_string(value) + ", not " + expected +
                         "; the default " + fallback + " is used");
}

// Loaded into every engine: the stored settings reach each new scene before its first frame.
class Settings_Module final : public platform::EngineModule {
public:
    // The store is read again here, so settings that were applied but not saved are replaced at
    // the next scene switch.
    void SceneSwitched(platform::Scene&) override { Game_Settings::Apply_Stored(); }
};
const bool settingsModuleRegistered = [] {
    platform::Engine::RegisterModule(950, [](platform::Engine&) { return std::make_unique<Settings_Module>(); });
    return true;
}();

template <class T>
void showAll(platform::Scene& scene, bool on) {
    for (platform::GameObject* root : scene.roots())
        for (T* c : root->GetComponentsInChildren<T>(true))
            if (c->gameObject().activeSelf() != on) c->gameObject().SetActive(on);
}

}  // namespace

// Fills Keys and Pads with the defaults in list order. The other methods index them by action
// number, so each must keep the length of its list.
Game_Settings::Game_Settings() {
    for (const Key_Action& a : Key_Actions()) Keys.push_back(a.key);
    for (const Pad_Action& a : Pad_Actions()) Pads.push_back(a.button);
}

// Row order sets the index into Keys and also decides a conflict, where the earlier action keeps
// the key. The key names the stored entry as well, so replacing it here leaves an older entry
// unread.
const std::vector<Key_Action>& Game_Settings::Key_Actions() {
    using K = KeyCode;
    static const std::vector<Key_Action> actions = {
        {"Drive ahead", K::W},          {"Drive back", K::S},        {"Turn left", K::A},
        {"Turn right", K::D},           {"Sight (hold)", K::Space},  {"Lock next left", K::Q},
        {"Lock next right", K::E},      {"Free aim", K::R},          {"Switch AP / HE", K::V},
        {"Next camera point", K::F},    {"Remote camera", K::LeftControl},
        {"Pause", K::P},                {"Show cursor", K::LeftShift},
    };
    return actions;
}

const std::vector<Pad_Action>& Game_Settings::Pad_Actions() {
    using B = PadButton;
    static const std::vector<Pad_Action> actions = {
        {"A: guns home, menus: choose", B::A}, {"B: lock right, menus: back", B::B}, {"X: lock left", B::X},
        {"Y: lock", B::Y},                     {"Left bumper: sight", B::LeftShoulder},
        {"Right bumper: fire", B::RightShoulder}, {"Back: switch AP / HE", B::Back}, {"Start", B::Start},
        {"Left stick press: free aim", B::LeftStick}, {"Right stick press", B::RightStick},
    };
    return actions;
}

const std::vector<std::pair<int, int>>& Game_Settings::Window_Sizes() {
    static const std::vector<std::pair<int, int>> sizes = {
        {1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return sizes;
}

// Built from the key the game reads, not the one the player chose, so the entry keeps its name
// when the action moves: Drive ahead on the up arrow is still stored under "SettingsKeyW".
std::string Game_Settings::Key_Store_Key(const Key_Action& a) {
    return std::string(Settings_Keys::Key_Prefix) + std::string(platform::KeyName(a.key));
}

std::string Game_Settings::Pad_Store_Key(const Pad_Action& a) {
    const Pad_Name* n = padName(a.button);
    return std::string(Settings_Keys::Pad_Prefix) + (n ? n->key : "?");
}

std::string Game_Settings::Key_Label(KeyCode k) {
    if (k == KeyCode::None) return "none";
    std::string name(platform::KeyName(k));
    // "Alpha1" becomes "1": the five letters of the prefix are cut off.
    if (name.rfind("Alpha", 0) == 0) return name.substr(5);
    // "LeftShift" reads "Left Shift", "UpArrow" "Up Arrow".
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
        out += name[i];
    }
    return out;
}

std::string Game_Settings::Pad_Label(PadButton b) {
    const Pad_Name* n = padName(b);
    return n ? n->label : "none";
}

// The range test relies on F1 to F12 being consecutive in KeyCode. None is refused here although
// an action may hold it: Load accepts a stored 0 as unbound before it asks this method.
bool Game_Settings::Bindable(KeyCode k) {
    if (k == KeyCode::None || k == KeyCode::Escape || platform::KeyName(k).empty()) return false;
    return !(static_cast<int>(k) >= static_cast<int>(KeyCode::F1) && static_cast<int>(k) <= static_cast<int>(KeyCode::F12));
}

bool Game_Settings::Bindable(PadButton b) { return b != PadButton::Guide && padName(b) != nullptr; }

Game_Settings Game_Settings::Load() {
    const platform::Store& store = platform::Store::global();
    Game_Settings s;
    const Game_Settings defaults;
    for (const Int_Setting& i : intSettings()) {
        if (!store.HasKey(i.key)) continue;
        const int v = store.GetInt(i.key);
        if (v >= i.min && v <= i.max && (!i.extra || i.extra(v))) {
            s.*i.field = v;
        } else {
            std::string range = std::to_string(i.min) + " to " + std::to_string(i.max);
            // The plain range would mislead for the cap: a refused 20 does lie in 0 to 300, so the
            // text names the gap.
            if (i.extra == &frameCapAllowed) range = "0 or 30 to " + std::to_string(i.max);
            reportBad(i.key, v, range, std::to_string(defaults.*i.field));
        }
    }
    const auto& keys = Key_Actions();
    for (size_t a = 0; a < keys.size(); ++a) {
        const std::string key = Key_Store_Key(keys[a]);
        if (!store.HasKey(key)) continue;
        const int v = store.GetInt(key);
        const auto k = static_cast<KeyCode>(v);
        // 0 is a deliberate unbinding and is kept without a report; other codes must pass the
        // bounds before Bindable looks up their name.
        if (v == 0) s.Keys[a] = KeyCode::None;
        else if (v > 0 && v < platform::kKeyCodeLimit && Bindable(k)) s.Keys[a] = k;
        else reportBad(key, v, "a key code the game can bind", Key_Label(keys[a].key));
    }
    const auto& pads = Pad_Actions();
    for (size_t a = 0; a < pads.size(); ++a) {
        const std::string key = Pad_Store_Key(pads[a]);
        if (!store.HasKey(key)) continue;
        const int v = store.GetInt(key);
        const auto b = static_cast<PadButton>(v);
        if (v == -1) s.Pads[a] = PadButton::None;
        else if (v >= 0 && v < static_cast<int>(PadButton::Count) && Bindable(b)) s.Pads[a] = b;
        else reportBad(key, v, "a pad button the game can bind", Pad_Label(pads[a].button));
    }
    // Two actions on one device key would both fire: the later one goes back to its own.
    for (size_t a = 0; a < s.Keys.size(); ++a) {
        // Key_User gives the lowest other index with this key, and only an index below a makes a
        // the later of the two. With actions 0 and 1 both on W, 0 is left alone and 1 is changed.
        const int earlier = s.Key_User(s.Keys[a], static_cast<int>(a));
        if (s.Keys[a] != KeyCode::None && earlier >= 0 && earlier < static_cast<int>(a)) {
            reportBad(Key_Store_Key(keys[a]), static_cast<int>(s.Keys[a]), "a key no other action uses",
                      Key_Label(keys[a].key));
            // The action's own key is taken only if no other action, earlier or later, holds it;
            // otherwise it ends up unbound, so the repair cannot cause a new clash. Drive back set
            // to W returns to S, or to None if Turn left sits on S.
            s.Keys[a] = s.Key_User(keys[a].key, static_cast<int>(a)) < 0 ? keys[a].key : KeyCode::None;
        }
    }
    for (size_t a = 0; a < s.Pads.size(); ++a) {
        // Buttons follow the same rule as the keys above but are searched in their own list, so a
        // key and a button do not compete.
        const int earlier = s.Pad_User(s.Pads[a], static_cast<int>(a));
        if (s.Pads[a] != PadButton::None && earlier >= 0 && earlier < static_cast<int>(a)) {
            reportBad(Pad_Store_Key(pads[a]), static_cast<int>(s.Pads[a]), "a button no other action uses",
                      Pad_Label(pads[a].button));
            s.Pads[a] = s.Pad_User(pads[a].button, static_cast<int>(a)) < 0 ? pads[a].button : PadButton::None;
        }
    }
    return s;
}

void Game_Settings::Save() const {
    platform::Store& store = platform::Store::global();
    // Values are written unchecked; one that is out of range is caught by the next Load, which
    // reports it and uses the default.
    for (const Int_Setting& i : intSettings()) store.SetInt(i.key, this->*i.field);
    const auto& keys = Key_Actions();
    for (size_t a = 0; a < keys.size(); ++a) store.SetInt(Key_Store_Key(keys[a]), static_cast<int>(Keys[a]));
    const auto& pads = Pad_Actions();
    for (size_t a = 0; a < pads.size(); ++a) store.SetInt(Pad_Store_Key(pads[a]), static_cast<int>(Pads[a]));
}

// Deletes instead of writing defaults, so the next Load finds no entries and keeps the
// constructor's values. What is already running does not change until the settings are applied
// again.
void Game_Settings::Reset() {
    platform::Store& store = platform::Store::global();
    for (const Int_Setting& i : intSettings()) store.DeleteKey(i.key);
    for (const Key_Action& a : Key_Actions()) store.DeleteKey(Key_Store_Key(a));
    for (const Pad_Action& a : Pad_Actions()) store.DeleteKey(Pad_Store_Key(a));
}

// None is answered with -1 at once, because several actions may be unbound together and that is no
// conflict. With except left at -1 no index is skipped.
int Game_Settings::Key_User(KeyCode k, int except) const {
    if (k == KeyCode::None) return -1;
    for (size_t a = 0; a < Keys.size(); ++a)
        if (static_cast<int>(a) != except && Keys[a] == k) return static_cast<int>(a);
    return -1;
}

int Game_Settings::Pad_User(PadButton b, int except) const {
    if (b == PadButton::None) return -1;
    for (size_t a = 0; a < Pads.size(); ++a)
        if (static_cast<int>(a) != except && Pads[a] == b) return static_cast<int>(a);
    return -1;
}

// Starts from a fresh copy of the default table at each call, so neither the remaps nor the sign
// flips pile up when settings are applied repeatedly.
platform::InputBindings Game_Settings::Bindings() const {
    platform::InputBindings b = platform::InputBindings::Defaults();
    // A moved action: its new device key acts as the key the game reads, and its old key, unless
    // another action took it, does nothing.
    const auto& keys = Key_Actions();
    for (size_t a = 0; a < keys.size(); ++a) {
        if (Keys[a] == keys[a].key) continue;
        if (Keys[a] != KeyCode::None) b.keyRemaps.push_back({Keys[a], keys[a].key});
        // The old key is silenced only if no action sits on it. Moving Drive ahead from W to the
        // up arrow makes the arrow act as W and W do nothing; swapping W and S adds just the two
        // crossed remaps, and neither key goes dead.
        if (Key_User(keys[a].key) < 0) b.keyRemaps.push_back({keys[a].key, KeyCode::None});
    }
    const auto& pads = Pad_Actions();
    for (size_t a = 0; a < pads.size(); ++a) {
        if (Pads[a] == pads[a].button) continue;
        if (Pads[a] != PadButton::None) b.padRemaps.push_back({Pads[a], pads[a].button});
        if (Pad_User(pads[a].button) < 0) b.padRemaps.push_back({pads[a].button, PadButton::None});
    }
    if (Invert_Look) {
        for (platform::AxisBinding& axis : b.axes) {
            if (axis.name == "Mouse Y" || axis.name == "Swipe Y") axis.sensitivity = -axis.sensitivity;
            // Only the pad entries of this axis are turned round; its own sensitivity keeps its
            // sign.
            if (axis.name == "Vertical2") for (auto& p : axis.padAxes) p.scale = -p.scale;
        }
    }
    return b;
}

// Control_Scheme and Colour_Blind are not sent from here: their readers take them from the store,
// so a change to either shows only after Save.
void Game_Settings::Apply() const {
    using platform::AudioChannel;
    platform::AudioListener::setChannelVolume(AudioChannel::Master, Master_Volume / 100.0f);
    platform::AudioListener::setChannelVolume(AudioChannel::Effects, Effects_Volume / 100.0f);
    platform::AudioListener::setChannelVolume(AudioChannel::Music, Music_Volume / 100.0f);

    platform::DisplaySettings d;
    d.fullscreen = Fullscreen != 0;
    d.width = Window_Width;
    d.height = Window_Height;
    d.vsync = Vsync != 0;
    d.frameCap = Frame_Cap;
    platform::App::RequestDisplay(d);

    platform::InputState::Get().SetBindings(Bindings());
    Look_Sensitivity::Camera = Camera_Sensitivity / 100.0f;
    Look_Sensitivity::Aim = Aim_Sensitivity / 100.0f;

    // Without a current engine there is no scene to search, so the counters are skipped;
    // everything above has been applied by then.
    if (platform::Engine* engine = platform::Engine::current()) {
        platform::Scene& scene = engine->scene();
        showAll<FPS_Counter_CS>(scene, Show_Fps != 0);
    }
}

void Game_Settings::Apply_Stored() { Load().Apply(); }

bool Game_Settings::First_Run_Done() { return platform::Store::global().GetInt(Settings_Keys::First_Run_Done) == 1; }

void Game_Settings::Set_First_Run_Done() { platform::Store::global().SetInt(Settings_Keys::First_Run_Done, 1); }

}  // namespace Varnak::Ostrak
