#pragma once
// What the mission handler and the free-mode handler share: the pause panel and its buttons (on
// screen and a pad's Start), the coin notice, the outcome panels, and putting the chosen tank in
// the scene with the events that watch it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {
class AudioSource;
}

namespace Varnak::Ostrak {

class DorChosenTank;
class Event_Controller_CS;

class Battle_Dialogs : public platform::Component {
public:
    static constexpr float Coin_Notice_Time = 3.0f;  ///< s of game time the coin notice stays

    platform::Ref<platform::GameObject> pausePanel;     ///< pause dialog
    platform::Ref<platform::GameObject> CoinAdd;        ///< notice that a coin was added
    platform::Ref<DorChosenTank> CurrentPlayer;         ///< the roster of inactive player tanks
    platform::Ref<platform::GameObject> obj;            ///< the activated player tank
    platform::Ref<platform::GameObject> FailPanelEvent;     ///< event showing the failure panel; watches obj
    platform::Ref<platform::GameObject> TriggerEnterEvent;  ///< area event obj triggers
    std::vector<platform::Ref<platform::GameObject>> CurrentEnemy;  ///< spawn events of the enemies
    platform::Ref<platform::GameObject> CompletePanel;  ///< level-complete panel
    platform::Ref<platform::GameObject> FailPanel;      ///< failure panel

    /// Shows the pause panel and stops time and the battle's sounds.
    void Pause_Game();
    /// Hides the pause panel and restores time and the sounds paused with it.
    void Resume_Game();
    bool Paused_By_Panel() const { return pausedByPanel; }
    /// True while a handler's pause panel is shown in the running scene, and in the frame it closed on "Cancel".
    static bool Panel_Shown();

protected:
    /// Wakes the stored choice of `CurrentPlayer` at the given pose (the roster moves there) and
    /// remembers it in `obj`. Must run before anything in the scene starts.
    void Place_Player(const platform::Vector3* position, const platform::Quaternion* rotation);
    /// Points the fail and area events at `obj`; with `follow`, the enemies' spawn events too.
    void Wire_Events(bool follow);
    /// Per frame: pad Start toggles the pause panel; a pause ended elsewhere (the P key) hides it;
    /// the coin notice follows `coinCheck`; only the first outcome panel to show stays.
    void Dialogs_Update(bool& coinCheck);
    /// Sets time scale 1 and loads `scene`; `label` is the analytics event of the button.
    static void Leave(const std::string& scene, const char* label);
    /// Reports an analytics label with an empty detail.
    static void Log_Button(const char* label);

    /// The first outcome shown: 0 none, 1 complete, 2 failed.
    int outcome = 0;
    /// Called once when the first outcome panel shows.
    virtual void Outcome_Shown(int which) {}

private:
    void Set_Time_Paused(bool paused);
    bool pausedByPanel = false;
    double coinNoticeHideAt = -1.0;
    std::vector<platform::Ref<platform::AudioSource>> pausedSounds;
};

/// The Event_Controller_CS of an event object, or null (logged) when it has none.
Event_Controller_CS* Event_Of(const platform::GameObject* event, const char* role);

}  // namespace Varnak::Ostrak
