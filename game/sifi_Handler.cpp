/*
 * Runs a one-time step when a collider first enters: if the stored value second is still 0, it
 * activates two objects of DorObjectiveHandler and stores 1, and either way it removes its own
 * object.
 */
#include "game/sifi_Handler.h"

#include "game/DorObjectiveHandler.h"
#include "game/Progress_Keys.h"
#include "platform/core/describe.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<sifi_Handler> type("sifi_Handler", [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

void sifi_Handler::OnTriggerEnter(platform::Collider&) {
    if (entered) return;
    entered = true;
    platform::Store& store = platform::Store::global();
    if (store.GetInt(Progress_Keys::second) == 0) {
        if (DorObjectiveHandler* handler = DorObjectiveHandler::instance.get()) {
            if (handler->ControlsArray.size() > 5 && handler->ControlsArray[5]) handler->ControlsArray[5]->SetActive(true);
            if (handler->swipe) handler->swipe->SetActive(true);
        }
        // Stored even when no handler was found, so the step does not run again.
        store.SetInt(Progress_Keys::second, 1);
    }
    platform::Destroy(&gameObject());
}

}  // namespace Varnak::Ostrak
