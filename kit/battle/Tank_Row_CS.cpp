/*
 * Registers the row name as the one described field and carries the unregistered `applied` flag
 * over to clones by hand.
 */
#include "kit/battle/Tank_Row_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Tank_Row_CS> type("Tank_Row_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Tank", &Tank_Row_CS::Tank);
});
}  // namespace

void Tank_Row_CS::OnCloned(const platform::Component& original) {
    // Without this a clone would count as unbuilt, and Tank_Table::Build_Tree could overwrite its
    // own overrides.
    if (auto* from = dynamic_cast<const Tank_Row_CS*>(&original)) applied = from->applied;
}

}  // namespace Varnak::Ostrak
