/*
 * Registers the adapter base under its class name, and Prepare stores the rotation component that
 * the derived adapters write to in Get_Input.
 */
#include "kit/input/Camera_Rotation_Input_00_Base_CS.h"

#include "kit/cameras/Camera_Rotation_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Camera_Rotation_Input_00_Base_CS> type("Camera_Rotation_Input_00_Base_CS",
                                                     [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

void Camera_Rotation_Input_00_Base_CS::Prepare(Camera_Rotation_CS& owner) { rotationScript = &owner; }

}  // namespace Varnak::Ostrak
