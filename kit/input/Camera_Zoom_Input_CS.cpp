#include "kit/input/Camera_Zoom_Input_CS.h"

#include "kit/cameras/Camera_Zoom_CS.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

using platform::Input;

namespace {
const platform::Register<Camera_Zoom_Input_01_Mouse_CS> mouse("Camera_Zoom_Input_01_Mouse_CS", [](auto& t) {
    t.template base<Camera_Zoom_Input_00_Base_CS>();
});
const platform::Register<Camera_Zoom_Input_02_For_Sticks_Drive_CS> sticks(
    "Camera_Zoom_Input_02_For_Sticks_Drive_CS", [](auto& t) { t.template base<Camera_Zoom_Input_00_Base_CS>(); });
const platform::Register<Camera_Zoom_Input_03_For_Triggers_Drive_CS> triggers(
    "Camera_Zoom_Input_03_For_Triggers_Drive_CS", [](auto& t) { t.template base<Camera_Zoom_Input_00_Base_CS>(); });

/// Spreading the fingers by a tenth narrows the view by about a tenth, so the picture stays under them.
float pinchZoom() { return -Input::GetAxis("Pinch"); }
float wheelZoom() { return Input::GetAxis("Mouse ScrollWheel") * -2.0f; }
/// The pad schemes also zoom from a desktop: the wheel and the pinch add to what the pad gives.
float pointerZoom() { return wheelZoom() + pinchZoom(); }
}  // namespace

void Camera_Zoom_Input_01_Mouse_CS::Get_Input() {
    if (Camera_Zoom_CS* zoom = zoomScript.get()) zoom->Zoom_Input = pointerZoom();
}

void Camera_Zoom_Input_02_For_Sticks_Drive_CS::Get_Input() {
    if (Camera_Zoom_CS* zoom = zoomScript.get())
        zoom->Zoom_Input = (Input::GetAxis("Trigger L") - Input::GetAxis("Trigger R")) * 0.05f + pointerZoom();
}

void Camera_Zoom_Input_03_For_Triggers_Drive_CS::Get_Input() {
    Camera_Zoom_CS* zoom = zoomScript.get();
    if (!zoom) return;
    if (Input::GetButton("Jump")) zoom->Zoom_Input = -0.05f;
    else if (Input::GetButton("Fire2")) zoom->Zoom_Input = 0.05f;
    else zoom->Zoom_Input = pointerZoom();
}

}  // namespace Varnak::Ostrak
