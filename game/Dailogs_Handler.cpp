#include "game/Dailogs_Handler.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Dailogs_Handler> type("Dailogs_Handler", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Coin", &Dailogs_Handler::Coin);
});
}  // namespace

void Dailogs_Handler::Awake() { instance = this; }

void Dailogs_Handler::OnDestroy() {
    if (instance == this) instance.reset();
}

}  // namespace Varnak::Ostrak
