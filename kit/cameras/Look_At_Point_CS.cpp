/*
 * Registers the class by name as a component, with no fields or messages.
 */
#include "kit/cameras/Look_At_Point_CS.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Look_At_Point_CS> type("Look_At_Point_CS", [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

}  // namespace Varnak::Ostrak
