#include "kit/effects/Delete_Timer_CS.h"

#include <cmath>
#include <string>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Delete_Timer_CS> type("Delete_Timer_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Count", &Delete_Timer_CS::Count);
});
}  // namespace

void Delete_Timer_CS::Start() {
    float count = Count;
    if (std::isnan(count)) {
        platform::Log::Warning("'Count' of the 'Delete_Timer_CS' in " + gameObject().name() +
                               " is not a number; the object is removed at once.");
        count = 0.0f;
    }
    // Game time: a paused game keeps its effects, and an infinite count keeps the object for good.
    platform::Destroy(&gameObject(), count);
}

}  // namespace Varnak::Ostrak
