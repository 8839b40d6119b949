/*
 * Registers the zoom adapter base under its class name; Prepare stores the zoom component whose
 * Zoom_Input the derived adapters set in Get_Input.
 */
#include "kit/input/Camera_Zoom_Input_00_Base_CS.h"

#include "kit/cameras/Camera_Zoom_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Camera_Zoom_Input_00_Base_CS> type("Camera_Zoom_Input_00_Base_CS",
                                                     [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

void Camera_Zoom_Input_00_Base_CS::Prepare(Camera_Zoom_CS& owner) { zoomScript = &owner; }

}  // namespace Varnak::Ostrak
