/*
 * Registers the box's centre and size as named fields; no base is given because it is a plain
 * record, not a component.
 */
#include "kit/chassis/Collider_Info_Prop.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Collider_Info_Prop> reg("Collider_Info_Prop",
                                                 [](platform::TypeBuilder<Collider_Info_Prop>& t) {
    t.field("center", &Collider_Info_Prop::center);
    t.field("size", &Collider_Info_Prop::size);
});
}  // namespace

}  // namespace Varnak::Ostrak
