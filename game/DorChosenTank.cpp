/*
 * Looks up the stored tank number when the component is created, then activates the matching entry
 * of the list and keeps it in obj.
 */
#include "game/DorChosenTank.h"

#include "game/Progress_Keys.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorChosenTank> type("DorChosenTank", [](auto& t) {
    t.template base<platform::Component>();
    t.field("CurrentPlayer", &DorChosenTank::CurrentPlayer);
});
}  // namespace

void DorChosenTank::Awake() {
    if (CurrentPlayer.empty()) {
        platform::Log::Error(gameObject().name() + ": DorChosenTank has no tanks to choose from");
        return;
    }
    // The result is used directly as a position, so the list's size goes along and an empty list
    // has to return before this.
    const int p = Progress_Keys::Index(Progress_Keys::Player, static_cast<int>(CurrentPlayer.size()));
    obj = CurrentPlayer[static_cast<size_t>(p)];
    if (obj) obj->SetActive(true);
}

}  // namespace Varnak::Ostrak
