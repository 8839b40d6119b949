#pragma once
// The main menu scene's panels: switching them, the first-run coins and the balance text.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorMainMenu_Handler : public platform::Component {
public:
    /// Positions in `panels`.
    struct Panel {
        static constexpr int Main = 0;
        static constexpr int Level_Grid = 1;
        static constexpr int Loading = 2;
        static constexpr int Exit_Confirm = 3;
        static constexpr int Mode_Selection = 4;
        static constexpr int Free_Mode_Locked = 5;
        static constexpr int Tank_Selection = 6;
        static constexpr int Overlay = 7;
        static constexpr int Count = 8;
    };

    enum class Store_Page { More_Apps, Rate };
    /// The store pages are settings of the build (CMake OSTRAK_MORE_APPS_URL, OSTRAK_RATE_URL).
    static std::string Build_Address(Store_Page page);

    /// The handler of the running menu scene; null in any other scene.
    static inline platform::Ref<DorMainMenu_Handler> instance;

    std::vector<platform::Ref<platform::GameObject>> panels;  ///< the menu's panels, by the positions above
    platform::Ref<platform::Text> EarningText;                 ///< shows the balance
    std::string More_Apps_Address = Build_Address(Store_Page::More_Apps);  ///< store page of the developer's other games
    std::string Rate_Address = Build_Address(Store_Page::Rate);             ///< store page for rating this game

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayBtn();
    void Exit();
    void Exit_Yes();
    void Exit_No();
    void Privacy();
    void MoreApps();
    void RateUs();

    /// Hides every panel but the overlay and shows panel `n` (bindings: "back" and "next" buttons).
    void Open_Panel(int n);
    /// One step back: the notice or the panel that led here; from the main panel, the exit question.
    /// Nothing while loading.
    void Back();
    /// The panel object at position `n`, or null (a short list is logged once).
    platform::GameObject* Panel_Object(int n) const;
    /// True when panel `n` exists and is shown.
    bool Shown(int n) const;

private:
    void show(int n, bool on) const;
    mutable bool reportedShort_ = false;
};

}  // namespace Varnak::Ostrak
