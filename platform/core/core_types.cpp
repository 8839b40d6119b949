#include "platform/core/describe.h"

namespace platform {
// The engine's own base class, so subclasses can name it as their base.
const Register<Component> componentType("Component", [](TypeBuilder<Component>&) {});
}  // namespace platform
