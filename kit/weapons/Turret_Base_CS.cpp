/*
 * Registers the turret body's record by name, adding its destruction effect to the fields
 * inherited from the base record.
 */
#include "kit/weapons/Turret_Base_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {
namespace {
const platform::Register<Turret_Base_CS> reg("Turret_Base_CS", [](auto& t) {
    t.template base<Turret_Parts_00_Base_CS>();
    t.field("Damage_Effect_Object", &Turret_Base_CS::Damage_Effect_Object);
});
}  // namespace
}  // namespace Varnak::Ostrak
