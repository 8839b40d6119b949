/*
 * Registers the idler record during static initialisation; the base named here supplies its
 * fields, since the class only changes defaults.
 */
#include "kit/chassis/Create_IdlerWheel_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Create_IdlerWheel_CS> reg(
    "Create_IdlerWheel_CS",
    [](platform::TypeBuilder<Create_IdlerWheel_CS>& t) { t.base<Create_SprocketIdler_Base_CS>(); });
}

}  // namespace Varnak::Ostrak
