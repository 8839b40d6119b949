#pragma once
// The first start's question: how do you play? Three big buttons (touch screen, keyboard and
// mouse, gamepad) over the main menu; the answer sets the control scheme, and a gamepad button
// pressed while it is up answers "gamepad". Asked once, and only when a person plays: never
// headless nor under an input script, so tests and tools meet the menu as it always was.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class DorFirstRun : public platform::Component {
public:
    int Touch_Scheme = 3;      ///< the one-stick scheme with every control on the screen
    int Keyboard_Scheme = 1;   ///< keyboard and mouse, drive while held
    int Gamepad_Scheme = 3;    ///< the left stick drives, the right one turns the view

    /// Whether the question is to be asked now: not answered yet, and a person plays.
    static bool Wanted();
    /// True while the question is up.
    static bool Shown();
    /// True while the question is up, and in the frame it was answered: "Cancel" and pad presses
    /// are the answer's then, and so is every key in that frame.
    static bool Holds_Input();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Choose_Touch();
    void Choose_Keyboard();
    void Choose_Gamepad();

private:
    void choose(int scheme, const char* how);
};

}  // namespace Varnak::Ostrak
