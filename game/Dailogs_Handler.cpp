/*
 * Ties the battle behaviour of its base class to the free-mode scene: creation publishes the
 * instance, places the tank and then wires the events, each frame hands the static coin flag to
 * the base, and the buttons pause, resume or leave with free-mode labels.
 */
#include "game/Dailogs_Handler.h"

#include "game/Progress_Keys.h"
#include "platform/core/describe.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Dailogs_Handler> type("Dailogs_Handler", [](auto& t) {
    t.template base<Battle_Dialogs>();
    t.field("Coin", &Dailogs_Handler::Coin);
    t.message("HomeBtnPressed", &Dailogs_Handler::HomeBtnPressed);
    t.message("RestartBtnPressed", &Dailogs_Handler::RestartBtnPressed);
    t.message("PauseBtnPressed", &Dailogs_Handler::PauseBtnPressed);
    t.message("ResumeBtnpressed", &Dailogs_Handler::ResumeBtnpressed);
});
}  // namespace

// At creation, so the events watch the tank before they start.
void Dailogs_Handler::Awake() {
    instance = this;
    Place_Player(nullptr, nullptr);
    Wire_Events(true);
}

void Dailogs_Handler::OnDestroy() {
    // Clears the reference only while it still points here, so a handler destroyed late cannot
    // wipe out a newer one.
    if (instance == this) instance.reset();
}

void Dailogs_Handler::Update() { Dialogs_Update(CoinCheck); }

void Dailogs_Handler::HomeBtnPressed() { Leave("DorMainMenu", "_Home_FreeMode"); }

void Dailogs_Handler::RestartBtnPressed() {
    platform::Store& store = platform::Store::global();
    // Stores the number that was just read, so a restart keeps it.
    store.SetInt(Progress_Keys::unlocked, store.GetInt(Progress_Keys::unlocked));
    Leave("DorFreeMode", "_Restart_FreeMode");
}

void Dailogs_Handler::PauseBtnPressed() {
    Pause_Game();
    Log_Button("_Pause_FreeMode");
}

void Dailogs_Handler::ResumeBtnpressed() {
    Resume_Game();
    Log_Button("_Resume_FreeMode");
}

}  // namespace Varnak::Ostrak
