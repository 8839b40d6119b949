#pragma once
// What kit components tell the game shell while a tank is played, and the little they ask of it.
// The kit never includes game/: the shell installs its hooks from a static initialiser, and
// without them (a bare kit program) every hook does nothing and every question answers null.
// Each hook decides for itself whether it applies (a mission scene, free mode).

namespace platform {
class GameObject;
class Slider;
}  // namespace platform

namespace Varnak::Ostrak {

class Mission_Hooks {
public:
    virtual ~Mission_Hooks() = default;

    /// The stepwise drive adapter shifted to full ahead.
    virtual void Driving() {}
    /// Any tank fired, computer-driven ones too.
    virtual void Firing() {}
    /// The aiming input handled the auto-lock key.
    virtual void Auto_Lock() {}
    /// The aiming input handled the free-aiming key.
    virtual void Free_Aiming() {}
    /// The free-aiming key went down (true) or up (false).
    virtual void Zoom_Slider_Shown(bool shown) {}
    /// A frame of the player's gun sight zoomed in past the tutorial's mark.
    virtual void Zoom() {}
    /// The coin pickup template to drop at a destroyed tank, or null.
    virtual platform::GameObject* Coin_Template() { return nullptr; }
    /// A tank was destroyed (once per life), after it was tagged "Finish".
    virtual void Tank_Destroyed(platform::GameObject& tankRoot) {}
    /// The on-screen slider whose value is the gun sight's field of view, or null.
    virtual platform::Slider* Zoom_Slider() { return nullptr; }
    /// The control scheme the player chose for every scene (0 to 5), or -1 for each scene's own.
    virtual int Player_Input_Type() { return -1; }
    /// True while a menu of the shell covers the battle (its pause panel, the settings): Escape
    /// backs out of that menu instead of quitting, and the HUD's own pause caption stays hidden.
    virtual bool Menu_Over_Battle() { return false; }

    /// The hooks in use: the installed ones, else ones that do nothing.
    static Mission_Hooks& Get();
    /// Installs `hooks` (kept by pointer, so it must outlive the program); null restores the silent ones.
    static void Install(Mission_Hooks* hooks);
};

}  // namespace Varnak::Ostrak
