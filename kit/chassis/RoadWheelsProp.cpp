/*
 * Registers the captured group name, base radius and arm angles with the type registry under the
 * names of their fields.
 */
#include "kit/chassis/RoadWheelsProp.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<RoadWheelsProp> reg("RoadWheelsProp", [](platform::TypeBuilder<RoadWheelsProp>& t) {
    t.field("parentName", &RoadWheelsProp::parentName);
    t.field("baseRadius", &RoadWheelsProp::baseRadius);
    t.field("angles", &RoadWheelsProp::angles);
});
}  // namespace

}  // namespace Varnak::Ostrak
