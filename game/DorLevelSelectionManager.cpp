#include "game/DorLevelSelectionManager.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorLevelSelectionManager> type("DorLevelSelectionManager", [](auto& t) {
    t.template base<platform::Component>();
});
}  // namespace

}  // namespace Varnak::Ostrak
