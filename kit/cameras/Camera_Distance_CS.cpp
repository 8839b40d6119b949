/*
 * Registers the marker type by name with only its component base, without fields or messages.
 */
#include "kit/cameras/Camera_Distance_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Camera_Distance_CS> type("Camera_Distance_CS", [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

}  // namespace Varnak::Ostrak
