/*
 * Registers the component and its fields by name and adds no behaviour; the strings are the names
 * the fields are registered under, so they must keep matching the stored data.
 */
#include "kit/damage/Damage_Control_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Damage_Control_CS> type("Damage_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Type", &Damage_Control_CS::Type);
    t.field("Mass", &Damage_Control_CS::Mass);
    t.field("Direction", &Damage_Control_CS::Direction);
    t.field("Durability", &Damage_Control_CS::Durability);
    t.field("Coming_Off", &Damage_Control_CS::Coming_Off);
    t.field("Damage_Effect_Object", &Damage_Control_CS::Damage_Effect_Object);
    t.field("Linked_Transform", &Damage_Control_CS::Linked_Transform);
});
}  // namespace

}  // namespace Varnak::Ostrak
