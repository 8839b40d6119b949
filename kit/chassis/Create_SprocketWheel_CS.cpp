/*
 * Registers the sprocket record during static initialisation; its fields and their defaults both
 * come unchanged from the shared base.
 */
#include "kit/chassis/Create_SprocketWheel_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Create_SprocketWheel_CS> reg(
    "Create_SprocketWheel_CS",
    [](platform::TypeBuilder<Create_SprocketWheel_CS>& t) { t.base<Create_SprocketIdler_Base_CS>(); });
}

}  // namespace Varnak::Ostrak
