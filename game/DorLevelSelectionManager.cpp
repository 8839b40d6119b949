/*
 * Runs the menu's path from the mode choice to the loading panel. Start locks the level grid and
 * opens it up to the stored number, and Update re-reads that number and the balance every frame.
 * The mode buttons swap panels through the main menu's handler, and a level button stores its
 * number before the loading panel comes up. One stored number thus serves both as the highest open
 * level and as the level to play.
 */
#include "game/DorLevelSelectionManager.h"

#include <algorithm>
#include <string>

#include "game/CustomAnalytics.h"
#include "game/DorAsync_Loading.h"
#include "game/DorMainMenu_Handler.h"
#include "game/Progress_Keys.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorLevelSelectionManager> type("DorLevelSelectionManager", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Levels", &DorLevelSelectionManager::Levels);
    t.field("UnlockLevelNo", &DorLevelSelectionManager::UnlockLevelNo);
    t.field("EarningText", &DorLevelSelectionManager::EarningText);
    t.field("EarningText1", &DorLevelSelectionManager::EarningText1);
    t.message("Mode_Selection_Level_Mode", &DorLevelSelectionManager::Mode_Selection_Level_Mode);
    t.message("Mode_Selection_Free_Mode", &DorLevelSelectionManager::Mode_Selection_Free_Mode);
    t.message("selectedLevel", &DorLevelSelectionManager::selectedLevel);
    t.message("play_LevelSelection", &DorLevelSelectionManager::play_LevelSelection);
});

int stored(const char* key) { return platform::Store::global().GetInt(key); }

// Does nothing when there is no menu handler or no such panel, so callers need no checks of their
// own.
void showPanel(int n, bool on) {
    if (DorMainMenu_Handler* menu = DorMainMenu_Handler::instance.get())
        if (platform::GameObject* p = menu->Panel_Object(n)) p->SetActive(on);
}

/// The lock icon is the button's first child; a button without children has none.
void setLockIcon(platform::Button& button, bool on) {
    const auto& children = button.transform().children();
    if (!children.empty()) children.front()->gameObject().SetActive(on);
}
}  // namespace

void DorLevelSelectionManager::Start() { Refresh_Grid(); }

void DorLevelSelectionManager::Refresh_Grid() {
    // Locks every button first, so a refresh after the stored number has dropped also closes
    // levels that were open.
    for (auto& level : Levels) {
        if (!level) continue;
        setLockIcon(*level, true);
        level->interactable = false;
    }
    UnlockLevelNo = stored(Progress_Keys::unlocked);
    if (UnlockLevelNo < 0) return;
    // With 10 buttons and a stored 12, this gives 9 and the loop ends at the last button; with no
    // buttons it gives -1 and the loop never runs. The size is cast before the subtraction because
    // an unsigned 0 - 1 would wrap around.
    const int open = std::min(UnlockLevelNo, static_cast<int>(Levels.size()) - 1);
    for (int i = 0; i <= open; ++i) {
        platform::Button* level = Levels[static_cast<size_t>(i)].get();
        if (!level) continue;
        level->interactable = true;
        setLockIcon(*level, false);
    }
}

void DorLevelSelectionManager::Update() {
    // Only the number and the texts follow the store here; the buttons keep their state until
    // Refresh_Grid runs again.
    UnlockLevelNo = stored(Progress_Keys::unlocked);
    const std::string balance = "$ " + std::to_string(stored(Progress_Keys::EarnCoins));
    if (EarningText) EarningText->text = balance;
    if (EarningText1) EarningText1->text = balance;
}

void DorLevelSelectionManager::Mode_Selection_Level_Mode() {
    showPanel(DorMainMenu_Handler::Panel::Level_Grid, true);
    showPanel(DorMainMenu_Handler::Panel::Mode_Selection, false);
    isfreemode = false;
    CustomAnalytics::logLevelStarted("Mission1", "");
}

void DorLevelSelectionManager::Mode_Selection_Free_Mode() {
    // At 0 the notice opens while the mode panel stays up beneath it; from 1 on, the mode panel
    // gives way to loading.
    if (stored(Progress_Keys::unlocked) <= 0) {
        showPanel(DorMainMenu_Handler::Panel::Free_Mode_Locked, true);
    } else {
        showPanel(DorMainMenu_Handler::Panel::Mode_Selection, false);
        // Showing the loading panel creates its component, so the load below finds it.
        showPanel(DorMainMenu_Handler::Panel::Loading, true);
        if (DorAsync_Loading* loading = DorAsync_Loading::instance.get()) {
            loading->loadButtonFreeMode();
        } else {
            platform::Log::Error(gameObject().name() + ": no loading panel to load free mode with");
        }
        // Early enough after the request, because the load waits for the next frame before it
        // touches the scene.
        isfreemode = true;
    }
    // Reported for both outcomes, the locked notice as well as the load.
    CustomAnalytics::logLevelStarted("Mission2", "");
}

void DorLevelSelectionManager::selectedLevel(int num) {
    // Has to be stored before the call, since play_LevelSelection takes the level from the store
    // and not from an argument.
    platform::Store::global().SetInt(Progress_Keys::unlocked, num);
    play_LevelSelection();
}

void DorLevelSelectionManager::play_LevelSelection() {
    showPanel(DorMainMenu_Handler::Panel::Level_Grid, false);
    showPanel(DorMainMenu_Handler::Panel::Loading, true);
    const int level = stored(Progress_Keys::unlocked);
    platform::Log::Line("Selected level is" + std::to_string(level));
    CustomAnalytics::logLevelStarted("Select_Level", std::to_string(level));
}

}  // namespace Varnak::Ostrak
