#pragma once
// The player's settings: sound, window, controls, look and HUD, kept as integer keys of the store
// (named here once), read back with every bad value replaced by its default, and applied to the
// audio, the window, the input layer and the kit. Applied at every scene switch and whenever the
// settings panel changes one.
#include <string>
#include <string_view>
#include <vector>

#include "kit/hud/UI_PosMarker_Control_CS.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

struct Settings_Keys {
    static constexpr const char* Master_Volume = "SettingsMasterVolume";            ///< %, 0..100
    static constexpr const char* Effects_Volume = "SettingsEffectsVolume";          ///< %, 0..100
    static constexpr const char* Music_Volume = "SettingsMusicVolume";              ///< %, 0..100
    static constexpr const char* Fullscreen = "SettingsFullscreen";                 ///< 0 window, 1 full screen
    static constexpr const char* Window_Width = "SettingsWindowWidth";              ///< px, 640..16384
    static constexpr const char* Window_Height = "SettingsWindowHeight";            ///< px, 480..16384
    static constexpr const char* Control_Scheme = "SettingsControlScheme";          ///< 0..5; absent or -1: each scene's own
    static constexpr const char* Camera_Sensitivity = "SettingsCameraSensitivity";  ///< %, 10..300
    static constexpr const char* Aim_Sensitivity = "SettingsAimSensitivity";        ///< %, 10..300
    static constexpr const char* Invert_Look = "SettingsInvertLook";                ///< 0 or 1
    static constexpr const char* Colour_Blind = UI_PosMarker_Control_CS::Palette_Key;  ///< 0 or 1 (read by the HUD markers)
    static constexpr const char* Vsync = "SettingsVsync";                           ///< 0 or 1
    static constexpr const char* Frame_Cap = "SettingsFrameCap";                    ///< fps, 0 (none) or 30..300
    static constexpr const char* Show_Fps = "SettingsShowFps";                      ///< 0 or 1
    static constexpr const char* First_Run_Done = "SettingsFirstRunDone";           ///< 1 once the player said how they play
    static constexpr const char* Key_Prefix = "SettingsKey";  ///< + the action's key name ("SettingsKeyW"): the device key code
    static constexpr const char* Pad_Prefix = "SettingsPad";  ///< + the action's pad button name ("SettingsPadA"): the device button
};

/// A keyboard action the player can move to another key: the key the game reads for it.
struct Key_Action {
    const char* label;          ///< shown in the settings
    platform::KeyCode key;      ///< what the game queries (and the default device key)
};
/// A pad button the player can move to another button.
struct Pad_Action {
    const char* label;
    platform::PadButton button;
};

struct Game_Settings {
    int Master_Volume = 100;       ///< %, of everything
    int Effects_Volume = 100;      ///< %, of every sound but music
    int Music_Volume = 80;         ///< %, of music
    int Fullscreen = 0;            ///< 1: desktop-sized borderless
    int Window_Width = 1280;       ///< px of the window
    int Window_Height = 720;       ///< px
    int Control_Scheme = -1;       ///< 0..5 for every scene; -1: each scene's own
    int Camera_Sensitivity = 100;  ///< %, of the camera's designed turn speed
    int Aim_Sensitivity = 100;     ///< %, of the aim's designed speed through the sight
    int Invert_Look = 0;           ///< 1: pushing up (mouse, finger, right stick) looks down
    int Colour_Blind = 0;          ///< 1: the HUD's colour-blind palette
    int Vsync = 1;                 ///< 1: wait for the display's refresh
    int Frame_Cap = 60;            ///< fps at most without vsync; 0: none
    int Show_Fps = 0;              ///< 1: the frame-rate counter shows
    std::vector<platform::KeyCode> Keys;     ///< device key per Key_Actions() entry (None: unbound)
    std::vector<platform::PadButton> Pads;   ///< device button per Pad_Actions() entry

    Game_Settings();

    static const std::vector<Key_Action>& Key_Actions();
    static const std::vector<Pad_Action>& Pad_Actions();
    /// Window sizes offered in the settings.
    static const std::vector<std::pair<int, int>>& Window_Sizes();
    /// The store key of a keyboard or pad action.
    static std::string Key_Store_Key(const Key_Action& a);
    static std::string Pad_Store_Key(const Pad_Action& a);
    /// Display names ("Left Shift", "Right bumper").
    static std::string Key_Label(platform::KeyCode k);
    static std::string Pad_Label(platform::PadButton b);
    /// A key the player may bind: named, and not one the window or the menus keep (Escape, F1..F12).
    static bool Bindable(platform::KeyCode k);
    static bool Bindable(platform::PadButton b);

    /// The stored settings; a key holding a value out of its range reads as its default, with one
    /// error line per key and value.
    static Game_Settings Load();
    /// Writes every setting (unchanged ones cost nothing).
    void Save() const;
    /// Forgets every stored setting (the first-run answer stays).
    static void Reset();
    /// Sends the settings to the audio, the window, the input layer, the kit and the scene's
    /// frame-rate counters (`FPS_Counter_CS`: the HUD's, the menu's top bar).
    void Apply() const;
    /// Load and Apply.
    static void Apply_Stored();

    /// The input layer's table for these settings: the defaults with the player's keys, buttons
    /// and inverted look.
    platform::InputBindings Bindings() const;
    /// The action (other than `except`) that uses device key `k`, or -1.
    int Key_User(platform::KeyCode k, int except = -1) const;
    int Pad_User(platform::PadButton b, int except = -1) const;

    static bool First_Run_Done();
    static void Set_First_Run_Done();
};

}  // namespace Varnak::Ostrak
