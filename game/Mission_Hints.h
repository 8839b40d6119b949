#pragma once
// The small surface of tutorial hints that kit components touch, through the kit's Mission_Hooks,
// while a mission is played. Each hook reads the mode flag and the keys when it runs and skips any
// hint object that is absent, so a bare battle scene (no mission handler) works.

namespace platform {
class GameObject;
}

namespace Varnak::Ostrak {

/// Integer keys of the store written by the hooks (0 when absent).
struct Tutorial_Keys {
    static constexpr const char* tutorial = "tutorial";    ///< step reached: 1 driven, 2 camera swiped, 3 zoomed
    static constexpr const char* tutor = "tutor";          ///< 1 once the mission acknowledged the swipe
    static constexpr const char* firsttime = "firsttime";  ///< 1 once a tank fired in a mission
    static constexpr const char* Slide = "Slide";          ///< 1 once the gun sight was zoomed in a mission
};

class Mission_Hints {
public:
    /// The stepwise drive adapter shifted to full ahead: hide the driving arrows, "tutorial" = 1.
    /// Only in a mission scene (a handler exists) and not in free mode.
    static void Driving();
    /// Any tank fired, computer-driven ones too: the fire-control pulse stops, "firsttime" = 1.
    static void Firing();
    /// The aiming input handled the auto-lock key: the second aiming-mode notice is shown.
    static void Auto_Lock();
    /// The aiming input handled the free-aiming key: the aiming hint's image is switched off.
    static void Free_Aiming();
    /// The free-aiming key went down (true) or up (false): the zoom slider is shown or hidden.
    /// In free mode too.
    static void Zoom_Slider_Shown(bool shown);
    /// A frame of the player's gun sight zoomed below 40 degrees: the zoom hint goes, the fire
    /// control shows, "Slide" = 1 and "tutorial" = 3.
    static void Zoom();
    /// The coin pickup template to drop at a destroyed tank: the mission's, or free mode's.
    /// Null when the running scene has no such handler.
    static platform::GameObject* Coin_Template();
    /// A camera swipe area reports a touch movement: "tutorial" = 2 while "tutor" reads 0.
    /// Runs in any scene, free mode included.
    static void Touch_Pad();
};

}  // namespace Varnak::Ostrak
