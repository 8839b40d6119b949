#include "game/Mission_Hints.h"

#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "platform/input/input.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

namespace {
void deactivate(const platform::Ref<platform::GameObject>& go) {
    if (go) go->SetActive(false);
}

// The swipe areas of the input layer call this once per movement before they process it.
const bool touchPadHookInstalled = [] {
    platform::Input::SetSwipeHook(&Mission_Hints::Touch_Pad);
    return true;
}();
}  // namespace

void Mission_Hints::Driving() {
    if (DorLevelSelectionManager::isfreemode) return;
    // Outside a mission scene there is no tutorial to advance.
    DorObjectiveHandler* handler = DorObjectiveHandler::instance.get();
    if (!handler) return;
    deactivate(handler->arrows);
    deactivate(handler->arrows1);
    platform::Store::global().SetInt(Tutorial_Keys::tutorial, 1);
}

void Mission_Hints::Touch_Pad() {
    platform::Store& store = platform::Store::global();
    if (store.GetInt(Tutorial_Keys::tutor) == 0) store.SetInt(Tutorial_Keys::tutorial, 2);
}

}  // namespace Varnak::Ostrak
