/*
 * Steps the point manager to its next camera point once per press, from the F key or from a pad
 * axis; neither adapter does anything without the manager that Prepare stored.
 */
#include "kit/input/Camera_Points_Manager_Input_CS.h"

#include "kit/cameras/Camera_Points_Manager_CS.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

using platform::Input;

namespace {
const platform::Register<Camera_Points_Manager_Input_01_Mouse_CS> mouse("Camera_Points_Manager_Input_01_Mouse_CS", [](auto& t) {
    t.template base<Camera_Points_Manager_Input_00_Base_CS>();
});
const platform::Register<Camera_Points_Manager_Input_02_Gamepad_CS> gamepad(
    "Camera_Points_Manager_Input_02_Gamepad_CS", [](auto& t) { t.template base<Camera_Points_Manager_Input_00_Base_CS>(); });
}  // namespace

void Camera_Points_Manager_Input_01_Mouse_CS::Get_Input() {
    if (Camera_Points_Manager_CS* manager = managerScript.get(); manager && Input::GetKeyDown(platform::KeyCode::F))
        manager->Switch_Camera_Point();
}

void Camera_Points_Manager_Input_02_Gamepad_CS::Get_Input() {
    Camera_Points_Manager_CS* manager = managerScript.get();
    if (!manager) return;
    const float pad = Input::GetAxis("Vertical3");
    // An axis has no press event, so the flag makes one: readings of 0, 0.4, 1, 0.6 and 0 switch
    // once, at 0.4, and the last 0 arms it again.
    if (pad == 0.0f) dPadPressed = false;
    if (!dPadPressed && pad > 0.0f) {
        dPadPressed = true;
        manager->Switch_Camera_Point();
    }
}

}  // namespace Varnak::Ostrak
