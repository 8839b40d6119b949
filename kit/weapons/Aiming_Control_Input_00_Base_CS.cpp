/*
 * Keeps a reference to the controller that starts the adapter, for derived input schemes to
 * command; the base itself reads no input.
 */
#include "kit/weapons/Aiming_Control_Input_00_Base_CS.h"

#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

void Aiming_Control_Input_00_Base_CS::Prepare(Aiming_Control_CS& aiming) { aimingScript = &aiming; }

namespace {
const platform::Register<Aiming_Control_Input_00_Base_CS> reg(
    "Aiming_Control_Input_00_Base_CS",
    [](platform::TypeBuilder<Aiming_Control_Input_00_Base_CS>& t) { t.base<platform::Component>(); });
}

}  // namespace Varnak::Ostrak
