#pragma once
// The mode choice (missions or free roaming), the level grid, and the process-wide mode flag that
// the mission hooks test.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorLevelSelectionManager : public platform::Component {
public:
    /// True while free mode is played, false in missions; survives scene loads for the whole run.
    static inline bool isfreemode = false;

    std::vector<platform::Ref<platform::Button>> Levels;  ///< level buttons, position = level; first child = lock icon
    int UnlockLevelNo = 0;                                ///< last value read from "unlocked"
    platform::Ref<platform::Text> EarningText;            ///< balance on the mode panel
    platform::Ref<platform::Text> EarningText1;           ///< balance on the level grid

    void Start() override;
    void Update() override;

    void Mode_Selection_Level_Mode();
    /// Loads free mode once a mission was finished; before that shows the locked notice.
    void Mode_Selection_Free_Mode();
    /// Stores `num` as the level to play and shows the loading panel.
    void selectedLevel(int num);
    void play_LevelSelection();
    /// Opens the buttons of levels 0 to "unlocked" and locks the rest.
    void Refresh_Grid();
};

}  // namespace Varnak::Ostrak
