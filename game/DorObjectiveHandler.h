#pragma once
// The mission scene's handler. At creation it builds the level stored in "unlocked" from its file
// (environment, the level's objects, the chosen tank at the level's start, the level's events
// pointed at that tank); then it counts kills toward the level's objectives, runs the tutorial
// hints of the first missions and answers the panels' buttons.
#include <string>
#include <vector>

#include "game/Battle_Dialogs.h"
#include "game/Mission_Level.h"
#include "platform/core/game_object.h"

namespace platform {
class Text;
}

namespace Varnak::Ostrak {

class Timer;

class DorObjectiveHandler : public Battle_Dialogs {
public:
    /// The handler of the running mission scene; reads null in any other scene.
    static inline platform::Ref<DorObjectiveHandler> instance;
    /// A coin was picked up and the notice is due.
    static inline bool CoinCheck = false;
    /// Level numbers run 0..Level_Count-1; "Next" opens one more while the number is at most 8.
    static constexpr int Level_Count = 10;
    static constexpr int Last_Unlock_Step = 8;

    int currentLevel = 0;          ///< level being played, from "unlocked"
    int Progress = 0;              ///< position of the current objective
    int Enemies = 0;               ///< kills still needed for the current kill objective
    int GlobalEnemyKillCount = 0;  ///< kills counted in this scene
    int Kill_Relationship = 1;     ///< side whose destroyed tanks count as kills
    std::string Level_File;        ///< a level file played in place of the stored level (trying one level alone)
    platform::Ref<platform::GameObject> swipe;                 ///< camera swipe hint
    platform::Ref<platform::GameObject> AutoAimDetectedPanel;  ///< auto-aim explanation
    platform::Ref<platform::Text> Message_Text;     ///< where the level's messages show
    platform::Ref<platform::Text> Objective_Text;   ///< the level's objective
    platform::Ref<platform::Text> Level_Text;       ///< "Level 1: ..."
    platform::Ref<platform::Text> Kill_Text;        ///< kills still needed, shown on kill objectives
    platform::Ref<platform::Text> Reward_Text;      ///< the coins "Next" pays, on the complete panel
    platform::Ref<Timer> Level_Timer;               ///< countdown of levels that have one

    // Hint objects the kit's mission hooks touch.
    platform::Ref<platform::GameObject> arrows;                    ///< driving hint arrow
    platform::Ref<platform::GameObject> arrows1;                   ///< second driving hint arrow
    platform::Ref<platform::GameObject> arrows2;                   ///< aiming hint; carries an image
    std::vector<platform::Ref<platform::GameObject>> ControlsArray;  ///< on-screen control groups; [0] fire with its pulse, [1] aiming, [5] camera
    platform::Ref<platform::GameObject> slideimg;                  ///< zoom-slider hint
    std::vector<platform::Ref<platform::GameObject>> automanual;   ///< aiming-mode notices
    platform::Ref<platform::GameObject> Coin;                      ///< coin pickup template dropped in missions

    Mission_Level level;  ///< the level as read

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Buttons.
    void NextBtnPressed();
    void RestartBtnPressed();
    void HomeBtnPressed();
    void PauseBtnPressed();
    void ResumeBtnpressed();
    void ObjectiveFirstLevelBtnpressed();
    void ObjectiveFirstLevelBtnpressed1();
    /// Counts one kill toward the current kill objective.
    void EnemyKilled();
    /// A tank of the scene was destroyed: a kill when it is of `Kill_Relationship`'s side.
    void Tank_Destroyed(platform::GameObject& tankRoot);
    /// Shown half a second after the first-level objective button.
    void Show_Auto_Aim_Panel();

private:
    void Build_Level();
    bool Read_Level(const std::string& file);
    void Wire_Level(const std::vector<platform::GameObject*>& roots);
    void Show_Texts();
    void Start_Hints();
    void Outcome_Shown(int which) override;
    bool nextPressed = false;
};

}  // namespace Varnak::Ostrak
