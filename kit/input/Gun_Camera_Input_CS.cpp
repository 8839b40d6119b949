/*
 * Turns each control scheme's buttons and axes into two commands for the gun camera: the mode it
 * should be in and its zoom input. Prepare stores the camera, and until that has happened
 * Get_Input returns without effect. The mouse and single-stick adapters work through holdToSight,
 * the twin-stick and trigger ones through toggleSight, and all four pass their zoom through
 * ownZoom. Each class is registered under the name by which the adapter table asks for it.
 */
#include "kit/input/Gun_Camera_Input_CS.h"

#include "kit/cameras/Gun_Camera_CS.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

using platform::Input;

namespace {
const platform::Register<Gun_Camera_Input_00_Base_CS> base("Gun_Camera_Input_00_Base_CS",
                                                           [](auto& t) { t.template base<platform::Component>(); });
const platform::Register<Gun_Camera_Input_01_Mouse_CS> mouse("Gun_Camera_Input_01_Mouse_CS", [](auto& t) {
    t.template base<Gun_Camera_Input_00_Base_CS>();
});
const platform::Register<Gun_Camera_Input_02_For_Single_Stick_Drive_CS> singleStick(
    "Gun_Camera_Input_02_For_Single_Stick_Drive_CS", [](auto& t) { t.template base<Gun_Camera_Input_00_Base_CS>(); });
const platform::Register<Gun_Camera_Input_03_For_Twin_Stick_Drive_CS> twinSticks(
    "Gun_Camera_Input_03_For_Twin_Stick_Drive_CS", [](auto& t) { t.template base<Gun_Camera_Input_00_Base_CS>(); });
const platform::Register<Gun_Camera_Input_04_For_Triggers_Drive_CS> triggers(
    "Gun_Camera_Input_04_For_Triggers_Drive_CS", [](auto& t) { t.template base<Gun_Camera_Input_00_Base_CS>(); });

// Negative values zoom in, as with Jump below: a right trigger reading 1 alone gives -0.05, a left
// one 0.05, and equal pulls cancel to 0.
float triggerZoom() { return (Input::GetAxis("Trigger L") - Input::GetAxis("Trigger R")) * 0.05f; }

/// Where the scene has a zoom slider the slider alone zooms the sight; the adapter's zoom is none.
float ownZoom(const Gun_Camera_CS& sight, float zoom) { return sight.Zoom_Slider_Decides() ? 0.0f : zoom; }

/// Opens the sight on the press, zooms while held, closes it on the release. A press and a release
/// in one frame leave it open: the press is handled first and the release is not seen.
void holdToSight(Gun_Camera_CS& sight, bool down, bool held, bool up, float zoom) {
    if (down) sight.Switch_Mode(Gun_Camera_CS::Mode_Sight);
    else if (held) sight.Zoom_Input = zoom;
    else if (up) sight.Switch_Mode(Gun_Camera_CS::Mode_Main);
}

// Asks the camera for its present state and keeps no flag, so the choice stays right even if other
// code switched the mode. A missing or disabled camera counts as closed, and the press then opens
// the sight.
void toggleSight(Gun_Camera_CS& sight) {
    const platform::Camera* camera = sight.Gun_Camera.get();
    sight.Switch_Mode(camera && camera->enabled() ? Gun_Camera_CS::Mode_Main : Gun_Camera_CS::Mode_Sight);
}
}  // namespace

void Gun_Camera_Input_00_Base_CS::Prepare(Gun_Camera_CS& gunCamera) { gunCameraScript = &gunCamera; }

void Gun_Camera_Input_01_Mouse_CS::Get_Input() {
    Gun_Camera_CS* sight = gunCameraScript.get();
    if (!sight) return;
    const auto space = platform::KeyCode::Space;
    // The wheel is negated so that a positive reading zooms in: 0.1 becomes -0.2.
    holdToSight(*sight, Input::GetKeyDown(space), Input::GetKey(space), Input::GetKeyUp(space),
                ownZoom(*sight, Input::GetAxis("Mouse ScrollWheel") * -2.0f));
}

void Gun_Camera_Input_02_For_Single_Stick_Drive_CS::Get_Input() {
    Gun_Camera_CS* sight = gunCameraScript.get();
    if (!sight) return;
    holdToSight(*sight, Input::GetButtonDown("Bumper L"), Input::GetButton("Bumper L"), Input::GetButtonUp("Bumper L"),
                ownZoom(*sight, triggerZoom()));
}

void Gun_Camera_Input_03_For_Twin_Stick_Drive_CS::Get_Input() {
    Gun_Camera_CS* sight = gunCameraScript.get();
    if (!sight) return;
    if (Input::GetButtonDown("Stick Press L")) toggleSight(*sight);
    sight->Zoom_Input = ownZoom(*sight, triggerZoom());
}

void Gun_Camera_Input_04_For_Triggers_Drive_CS::Get_Input() {
    Gun_Camera_CS* sight = gunCameraScript.get();
    if (!sight) return;
    if (Input::GetButtonDown("Stick Press L")) toggleSight(*sight);
    // Jump wins when both buttons are held. With neither held 0 is written, so the last step does
    // not carry on after the release.
    const float zoom = Input::GetButton("Jump") ? -0.05f : (Input::GetButton("Fire2") ? 0.05f : 0.0f);
    sight->Zoom_Input = ownZoom(*sight, zoom);
}

}  // namespace Varnak::Ostrak
