/*
 * Carries events from the battle kit to the scene's mission objects. Static initialisers install a
 * swipe hook and a Mission_Hooks object, whose methods mostly forward to the Mission_Hints
 * functions. Those show or hide hints and record progress in the store, where driving sets the
 * tutorial step to 1, a swipe to 2 and zooming to 3. Handlers and holders are looked up at the
 * time of the call, and whatever is absent is skipped.
 */
#include "game/Mission_Hints.h"

#include "game/Battle_Dialogs.h"
#include "game/Dailogs_Handler.h"
#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "game/DorSettingsPanel.h"
#include "game/Game_Settings.h"
#include "game/zoomSliderController.h"
#include "kit/battle/Mission_Hooks.h"
#include "platform/input/input.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_animation.h"

namespace Varnak::Ostrak {

namespace {
void deactivate(const platform::Ref<platform::GameObject>& go) {
    if (go) go->SetActive(false);
}

/// A slot of a hint list, or null when the list is short or the object is gone.
platform::GameObject* slot(const std::vector<platform::Ref<platform::GameObject>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

/// The mission handler while a mission (not free mode) is played.
DorObjectiveHandler* missionHandler() {
    // Null in free mode even if an instance exists, so a single test in the caller covers both
    // free mode and a scene without a handler.
    return DorLevelSelectionManager::isfreemode ? nullptr : DorObjectiveHandler::instance.get();
}

// The swipe areas of the input layer call this once per movement before they process it.
const bool touchPadHookInstalled = [] {
    platform::Input::SetSwipeHook(&Mission_Hints::Touch_Pad);
    return true;
}();

// Kit components reach the hints and the battle scene's holders through the kit's hook interface.
class Shell_Hooks final : public Mission_Hooks {
public:
    void Driving() override { Mission_Hints::Driving(); }
    void Firing() override { Mission_Hints::Firing(); }
    void Auto_Lock() override { Mission_Hints::Auto_Lock(); }
    void Free_Aiming() override { Mission_Hints::Free_Aiming(); }
    void Zoom_Slider_Shown(bool shown) override { Mission_Hints::Zoom_Slider_Shown(shown); }
    void Zoom() override { Mission_Hints::Zoom(); }
    platform::GameObject* Coin_Template() override { return Mission_Hints::Coin_Template(); }
    void Tank_Destroyed(platform::GameObject& tankRoot) override {
        if (DorObjectiveHandler* handler = missionHandler()) handler->Tank_Destroyed(tankRoot);
    }
    platform::Slider* Zoom_Slider() override {
        zoomSliderController* holder = zoomSliderController::instance.get();
        return holder ? holder->mainslider.get() : nullptr;
    }
    // Loads the settings at each call, so a scheme saved during a battle counts from the next
    // query; -1 leaves the choice to the scene.
    int Player_Input_Type() override { return Game_Settings::Load().Control_Scheme; }
    bool Menu_Over_Battle() override { return Battle_Dialogs::Panel_Shown() || DorSettingsPanel::Takes_Cancel(); }
};

// Kept at namespace scope because Install is handed its address, and defined above the constant
// below so that it is constructed before it is installed.
Shell_Hooks shellHooks;
const bool missionHooksInstalled = [] {
    Mission_Hooks::Install(&shellHooks);
    return true;
}();
}  // namespace

// Outside a mission scene (no handler) there is no tutorial to advance, so no key is written.

void Mission_Hints::Driving() {
    DorObjectiveHandler* handler = missionHandler();
    if (!handler) return;
    deactivate(handler->arrows);
    deactivate(handler->arrows1);
    platform::Store::global().SetInt(Tutorial_Keys::tutorial, 1);
}

void Mission_Hints::Firing() {
    DorObjectiveHandler* handler = missionHandler();
    if (!handler) return;
    // Stops only the pulse; the button object itself stays active.
    if (platform::GameObject* fire = slot(handler->ControlsArray, 0))
        if (auto* pulse = fire->GetComponent<platform::UiAnimation>()) pulse->setEnabled(false);
    platform::Store::global().SetInt(Tutorial_Keys::firsttime, 1);
}

void Mission_Hints::Auto_Lock() {
    if (DorObjectiveHandler* handler = missionHandler())
        if (platform::GameObject* notice = slot(handler->automanual, 1)) notice->SetActive(true);
}

void Mission_Hints::Free_Aiming() {
    // Only the Image is switched off, so the hint object and its other components stay active.
    if (DorObjectiveHandler* handler = missionHandler())
        if (platform::GameObject* hint = handler->arrows2.get())
            if (auto* image = hint->GetComponent<platform::Image>()) image->setEnabled(false);
}

void Mission_Hints::Zoom_Slider_Shown(bool shown) {
    if (zoomSliderController* holder = zoomSliderController::instance.get())
        if (platform::GameObject* slider = holder->SlideObj.get()) slider->SetActive(shown);
}

void Mission_Hints::Zoom() {
    DorObjectiveHandler* handler = missionHandler();
    if (!handler) return;
    deactivate(handler->slideimg);
    // Shows the same object whose pulse Firing stops: both use slot 0 of ControlsArray.
    if (platform::GameObject* fire = slot(handler->ControlsArray, 0)) fire->SetActive(true);
    platform::Store& store = platform::Store::global();
    store.SetInt(Tutorial_Keys::Slide, 1);
    store.SetInt(Tutorial_Keys::tutorial, 3);
}

platform::GameObject* Mission_Hints::Coin_Template() {
    // The mode picks the handler, with no fallback to the other one; the caller gets null when
    // that handler or its Coin is absent.
    if (DorLevelSelectionManager::isfreemode) {
        const Dailogs_Handler* handler = Dailogs_Handler::instance.get();
        return handler ? handler->Coin.get() : nullptr;
    }
    const DorObjectiveHandler* handler = DorObjectiveHandler::instance.get();
    return handler ? handler->Coin.get() : nullptr;
}

void Mission_Hints::Touch_Pad() {
    platform::Store& store = platform::Store::global();
    // The hook runs for each movement, so this repeats: while tutor reads 0 a swipe sets the step
    // to 2, and any other value leaves the step as it is.
    if (store.GetInt(Tutorial_Keys::tutor) == 0) store.SetInt(Tutorial_Keys::tutorial, 2);
}

}  // namespace Varnak::Ostrak
