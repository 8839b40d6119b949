/*
 * Stores the controller for derived input adapters, which write their commands through it, and
 * registers the base type, so Prepare must precede any use of controlScript.
 */
#include "kit/chassis/Drive_Control_Input_00_Base_CS.h"

#include "kit/chassis/Drive_Control_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

void Drive_Control_Input_00_Base_CS::Prepare(Drive_Control_CS& control) { controlScript = &control; }

namespace {
const platform::Register<Drive_Control_Input_00_Base_CS> reg(
    "Drive_Control_Input_00_Base_CS",
    [](platform::TypeBuilder<Drive_Control_Input_00_Base_CS>& t) { t.base<platform::Component>(); });
}

}  // namespace Varnak::Ostrak
