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
    float Kill_Height = -100.0f;      ///< m; a tank below it is destroyed and held, a shell removed
    float Kill_Check_Interval = 0.25f;  ///< s of game time between two looks below the ground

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
    /// Destroys tanks that fell below the kill height (through their damage centre, so respawn and
    /// objectives see it), holds their wrecks there, and removes shells that fell below it.
    void Enforce_Kill_Height();

private:
    double nextKillCheck = 0;
};

}  // namespace Varnak::Ostrak
