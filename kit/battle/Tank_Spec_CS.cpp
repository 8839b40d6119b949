/*
 * Registers `Tank` and has a clone take over `applied`, which is not registered here; an original
 * of another type leaves the clone's flag alone.
 */
#include "kit/battle/Tank_Spec_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Tank_Spec_CS> type("Tank_Spec_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Tank", &Tank_Spec_CS::Tank);
});
}  // namespace

void Tank_Spec_CS::OnCloned(const platform::Component& original) {
    if (auto* from = dynamic_cast<const Tank_Spec_CS*>(&original)) applied = from->applied;
}

}  // namespace Varnak::Ostrak
