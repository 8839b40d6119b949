/*
 * Stores the fire controller that Cannon_Fire_CS hands over in Start, so that derived adapters can
 * reach its Fire from their Get_Input.
 */
#include "kit/weapons/Cannon_Fire_Input_00_Base_CS.h"

#include "kit/weapons/Cannon_Fire_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Cannon_Fire_Input_00_Base_CS> type("Cannon_Fire_Input_00_Base_CS", [](auto& t) {
    t.template base<platform::Component>();
});
}  // namespace

void Cannon_Fire_Input_00_Base_CS::Prepare(Cannon_Fire_CS& controller) { cannonFireScript = &controller; }

}  // namespace Varnak::Ostrak
