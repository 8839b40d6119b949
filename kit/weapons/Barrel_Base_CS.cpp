/*
 * Registers the barrel record under its type name and describes Barrel_Type on top of its base
 * type.
 */
#include "kit/weapons/Barrel_Base_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {
namespace {
const platform::Register<Barrel_Base_CS> reg("Barrel_Base_CS", [](auto& t) {
    t.template base<Turret_Parts_00_Base_CS>();
    t.field("Barrel_Type", &Barrel_Base_CS::Barrel_Type);
});
}  // namespace
}  // namespace Varnak::Ostrak
