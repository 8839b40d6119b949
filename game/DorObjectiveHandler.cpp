#include "game/DorObjectiveHandler.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorObjectiveHandler> type("DorObjectiveHandler", [](auto& t) {
    t.template base<platform::Component>();
    t.field("arrows", &DorObjectiveHandler::arrows);
    t.field("arrows1", &DorObjectiveHandler::arrows1);
    t.field("arrows2", &DorObjectiveHandler::arrows2);
    t.field("ControlsArray", &DorObjectiveHandler::ControlsArray);
    t.field("slideimg", &DorObjectiveHandler::slideimg);
    t.field("automanual", &DorObjectiveHandler::automanual);
    t.field("Coin", &DorObjectiveHandler::Coin);
});
}  // namespace

// Set at creation rather than at start, so hooks running in other components' starts see it.
void DorObjectiveHandler::Awake() { instance = this; }

void DorObjectiveHandler::OnDestroy() {
    if (instance == this) instance.reset();
}

}  // namespace Varnak::Ostrak
