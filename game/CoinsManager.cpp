/*
 * Turns a trigger contact into money: when the entering collider belongs to the player's tank, the
 * coin adds its value to the stored balance, asks for its own object to be destroyed and raises
 * the static notice flag of the running mode's handler. The mode flag picks both the handler whose
 * tank is compared and the class whose flag is set.
 */
#include "game/CoinsManager.h"

#include "game/Dailogs_Handler.h"
#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "game/Progress_Keys.h"
#include "platform/core/describe.h"
#include "platform/core/trace.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<CoinsManager> type("CoinsManager", [](auto& t) { t.template base<platform::Component>(); });

/// The player's tank of the running battle: the handler's activated tank, or anything tagged "Player".
bool isPlayer(platform::GameObject& entering) {
    const platform::GameObject& root = entering.transform().root().gameObject();
    if (entering.tag() == "Player" || root.tag() == "Player") return true;
    const Battle_Dialogs* handler = DorLevelSelectionManager::isfreemode
                                        ? static_cast<const Battle_Dialogs*>(Dailogs_Handler::instance.get())
                                        : static_cast<const Battle_Dialogs*>(DorObjectiveHandler::instance.get());
    return handler && handler->obj.get() == &root;
}
}  // namespace

void CoinsManager::OnTriggerEnter(platform::Collider& other) {
    // The flag is tested first, so after one collider of the tank has counted, later contacts add
    // nothing: three colliders in one step pay 100, not 300.
    if (collected || !isPlayer(other.gameObject())) return;
    collected = true;
    const int balance = Progress_Keys::Add(Progress_Keys::EarnCoins, Coin_Value);
    if (platform::Trace::enabled())
        platform::Trace::Event({{"kind", "coin_picked"}, {"coin", gameObject().name()}, {"balance", balance}});
    platform::Destroy(&gameObject());
    if (DorLevelSelectionManager::isfreemode) Dailogs_Handler::CoinCheck = true;
    else DorObjectiveHandler::CoinCheck = true;
}

}  // namespace Varnak::Ostrak
