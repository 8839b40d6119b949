#pragma once
// One per battle scene: the physics step and sleep threshold, the layer rules, global keys and pause.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Game_Controller_CS : public platform::Component {
public:
    float Fixed_TimeStep = 0.02f;     ///< s, the engine's fixed physics step
    float Sleep_Threshold = 0.5f;     ///< mass-normalised kinetic energy below which bodies sleep
    bool isPaused = false;            ///< the game is paused by this controller
    bool storedCursorVisible = true;  ///< cursor visibility before pausing

    void Start() override;
    void Update() override;

    /// Answers the first global key that went down this frame.
    void General_Functions();
    /// Left Shift shows and hides the cursor only in the schemes that hide it.
    bool Cursor_Key_Applies() const;
    /// Visible: cursor free and shown; otherwise locked and hidden.
    void Set_Cursor_State(bool isVisible);
    /// Toggles pause: time scale, cursor, and "Pause" to every tank.
    void Pause();
};

}  // namespace Varnak::Ostrak
