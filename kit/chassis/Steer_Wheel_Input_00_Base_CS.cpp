/*
 * Stores the mount that derived steering adapters write to, and registers the base type so that
 * they can build on it.
 */
#include "kit/chassis/Steer_Wheel_Input_00_Base_CS.h"

#include "kit/chassis/Steer_Wheel_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

void Steer_Wheel_Input_00_Base_CS::Prepare(Steer_Wheel_CS& steer) { steerScript = &steer; }

namespace {
const platform::Register<Steer_Wheel_Input_00_Base_CS> reg(
    "Steer_Wheel_Input_00_Base_CS",
    [](platform::TypeBuilder<Steer_Wheel_Input_00_Base_CS>& t) { t.base<platform::Component>(); });
}

}  // namespace Varnak::Ostrak
