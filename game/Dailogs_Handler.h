#pragma once
// The free-mode scene's handler: wakes the chosen tank, points the scene's events at it, shows the
// coin notice and answers the pause, restart and home buttons. Free mode has no level, no reward
// and no tutorial.
#include "game/Battle_Dialogs.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

class Dailogs_Handler : public Battle_Dialogs {
public:
    /// The handler of the running free-mode scene; reads null in any other scene.
    static inline platform::Ref<Dailogs_Handler> instance;
    /// A coin was picked up and the notice is due (not reset when the scene starts).
    static inline bool CoinCheck = false;

    platform::Ref<platform::GameObject> Coin;  ///< coin pickup template dropped in free mode

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void HomeBtnPressed();
    void RestartBtnPressed();
    void PauseBtnPressed();
    void ResumeBtnpressed();
};

}  // namespace Varnak::Ostrak
