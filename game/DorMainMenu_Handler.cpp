/*
 * Switches the main menu between panels that are addressed by fixed positions in a list. Creation
 * publishes the instance and shows the overlay; start grants the opening balance if it is still
 * due and shows the main panel. Buttons swap pairs of panels and report a label, Open_Panel leaves
 * one panel showing beside the overlay, and Back decides its step from which panels are active.
 * Lookups go through Panel_Object, so a list that is too short means skipped steps and not a bad
 * index.
 */
#include "game/DorMainMenu_Handler.h"

#include "game/CustomAnalytics.h"
#include "game/DorPlayerSelection.h"
#include "game/Progress_Keys.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/services/app.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorMainMenu_Handler> type("DorMainMenu_Handler", [](auto& t) {
    t.template base<platform::Component>();
    t.field("panels", &DorMainMenu_Handler::panels);
    t.field("EarningText", &DorMainMenu_Handler::EarningText);
    t.field("More_Apps_Address", &DorMainMenu_Handler::More_Apps_Address);
    t.field("Rate_Address", &DorMainMenu_Handler::Rate_Address);
    t.message("PlayBtn", &DorMainMenu_Handler::PlayBtn);
    t.message("Exit", &DorMainMenu_Handler::Exit);
    t.message("Exit_Yes", &DorMainMenu_Handler::Exit_Yes);
    t.message("Exit_No", &DorMainMenu_Handler::Exit_No);
    t.message("Privacy", &DorMainMenu_Handler::Privacy);
    t.message("MoreApps", &DorMainMenu_Handler::MoreApps);
    t.message("RateUs", &DorMainMenu_Handler::RateUs);
    t.message("Open_Panel", &DorMainMenu_Handler::Open_Panel);
    t.message("Back", &DorMainMenu_Handler::Back);
});

// Labels go out with their blanks and an empty number, so "Play " is sent as "level_started_Play
// _".
void report(const char* label) { CustomAnalytics::logLevelStarted(label, ""); }
}  // namespace

std::string DorMainMenu_Handler::Build_Address(Store_Page page) {
    return page == Store_Page::More_Apps ? OSTRAK_MORE_APPS_URL : OSTRAK_RATE_URL;
}

platform::GameObject* DorMainMenu_Handler::Panel_Object(int n) const {
    if (n >= 0 && n < static_cast<int>(panels.size())) return panels[static_cast<size_t>(n)].get();
    // Logged once per handler, as the same gap would otherwise be reported again at every lookup.
    // An empty slot inside the list also yields null, but without this message.
    if (!reportedShort_) {
        reportedShort_ = true;
        platform::Log::Error(gameObject().name() + ": DorMainMenu_Handler needs " + std::to_string(Panel::Count) +
                             " panels, has " + std::to_string(panels.size()) + "; missing panels are skipped");
    }
    return nullptr;
}

bool DorMainMenu_Handler::Shown(int n) const {
    platform::GameObject* p = Panel_Object(n);
    // Reads the panel's own active flag, and a missing panel counts as not shown.
    return p && p->activeSelf();
}

void DorMainMenu_Handler::show(int n, bool on) const {
    if (platform::GameObject* p = Panel_Object(n)) p->SetActive(on);
}

// Set at creation as well as at start, so the level selection's start already finds it.
void DorMainMenu_Handler::Awake() {
    instance = this;
    show(Panel::Overlay, true);
}

void DorMainMenu_Handler::Start() {
    platform::Store& store = platform::Store::global();
    // A flag of 0 means the grant is still due; once it is 1, later starts leave the earned
    // balance alone.
    if (store.GetInt(Progress_Keys::first) == 0) {
        // The grant replaces whatever balance a cleared flag left behind.
        store.SetInt(Progress_Keys::EarnCoins, 1000);
        store.SetInt(Progress_Keys::first, 1);
    }
    instance = this;
    show(Panel::Main, true);
}

void DorMainMenu_Handler::Update() {
    if (EarningText) EarningText->text = "$ " + std::to_string(platform::Store::global().GetInt(Progress_Keys::EarnCoins));
}

void DorMainMenu_Handler::OnDestroy() {
    if (instance == this) instance.reset();
}

void DorMainMenu_Handler::PlayBtn() {
    show(Panel::Main, false);
    show(Panel::Tank_Selection, true);
    report("Play ");
}

void DorMainMenu_Handler::Exit() {
    show(Panel::Main, false);
    show(Panel::Exit_Confirm, true);
    report("Exit ");
}

void DorMainMenu_Handler::Exit_Yes() {
    // Reported before the quit request, while the application is still running normally.
    report("Exit_Yes");
    platform::App::Quit();
}

void DorMainMenu_Handler::Exit_No() {
    show(Panel::Main, true);
    show(Panel::Exit_Confirm, false);
    report("Exit_No");
}

void DorMainMenu_Handler::Privacy() { report("Privacy"); }

void DorMainMenu_Handler::MoreApps() {
    platform::App::OpenURL(More_Apps_Address);
    report("More ");
}

void DorMainMenu_Handler::RateUs() {
    report("Rate ");
    platform::App::OpenURL(Rate_Address);
}

void DorMainMenu_Handler::Open_Panel(int n) {
    // The overlay is refused because it stays on beside whichever panel is open.
    if (n < 0 || n >= Panel::Count || n == Panel::Overlay) {
        platform::Log::Error(gameObject().name() + ": Open_Panel(" + std::to_string(n) + ") names no panel");
        return;
    }
    // Bounded by the list and by Panel::Count: a short list is not reported here, and extra
    // entries in a long one are left alone.
    for (int i = 0; i < static_cast<int>(panels.size()) && i < Panel::Count; ++i)
        if (i != Panel::Overlay) show(i, i == n);
}

// The order of the tests matters, because panels can be open together: the locked notice appears
// over the mode selection, and testing the mode selection first would jump back to the tanks where
// only the notice should close.
void DorMainMenu_Handler::Back() {
    // Back is ignored while the loading panel is up, so the menu does not change under a running
    // load.
    if (Shown(Panel::Loading)) return;
    if (Shown(Panel::Exit_Confirm)) {
        Exit_No();
    } else if (Shown(Panel::Free_Mode_Locked)) {
        show(Panel::Free_Mode_Locked, false);
    } else if (Shown(Panel::Level_Grid)) {
        Open_Panel(Panel::Mode_Selection);
    } else if (Shown(Panel::Mode_Selection)) {
        Open_Panel(Panel::Tank_Selection);
    } else if (Shown(Panel::Tank_Selection)) {
        DorPlayerSelection* garage = DorPlayerSelection::Instance();
        // While the garage's own cash notice is active, Back is passed to the garage and the tank
        // selection stays open.
        if (garage && garage->insuficientCash && garage->insuficientCash->activeSelf()) {
            garage->Wait();
        } else {
            Open_Panel(Panel::Main);
        }
    } else if (Shown(Panel::Main)) {
        // From the main panel Back asks for confirmation, and a second Back then runs Exit_No and
        // returns to the main panel.
        Exit();
    }
}

}  // namespace Varnak::Ostrak
