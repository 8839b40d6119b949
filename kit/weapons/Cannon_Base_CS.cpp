/*
 * Registers the gun mantlet record under its type name; it adds no fields to its base.
 */
#include "kit/weapons/Cannon_Base_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {
namespace {
const platform::Register<Cannon_Base_CS> reg("Cannon_Base_CS",
                                             [](auto& t) { t.template base<Turret_Parts_00_Base_CS>(); });
}  // namespace
}  // namespace Varnak::Ostrak
