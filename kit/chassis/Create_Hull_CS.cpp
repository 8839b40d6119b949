/*
 * Registers the hull's measurements, plate angles, colour and trim as named fields of a component
 * that only holds values. No messages are registered and no geometry is made here.
 */
#include "kit/chassis/Create_Hull_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Create_Hull_CS> reg("Create_Hull_CS", [](platform::TypeBuilder<Create_Hull_CS>& t) {
    t.base<platform::Component>();
    // Each name is tied to its member by hand, so a field added to the class needs its own line
    // here to be registered.
    t.field("Length", &Create_Hull_CS::Length);
    t.field("Width", &Create_Hull_CS::Width);
    t.field("Height", &Create_Hull_CS::Height);
    t.field("Upper_Front_Angle", &Create_Hull_CS::Upper_Front_Angle);
    t.field("Upper_Front_Height", &Create_Hull_CS::Upper_Front_Height);
    t.field("Lower_Front_Angle", &Create_Hull_CS::Lower_Front_Angle);
    t.field("Lower_Front_Height", &Create_Hull_CS::Lower_Front_Height);
    t.field("Rear_Angle", &Create_Hull_CS::Rear_Angle);
    t.field("Center", &Create_Hull_CS::Center);
    t.field("Body_Color", &Create_Hull_CS::Body_Color);
    t.field("Fender_Width", &Create_Hull_CS::Fender_Width);
    t.field("Skirt_Height", &Create_Hull_CS::Skirt_Height);
    t.field("Rear_Deck", &Create_Hull_CS::Rear_Deck);
});
}  // namespace

}  // namespace Varnak::Ostrak
