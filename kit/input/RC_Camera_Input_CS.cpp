/*
 * Turns each scheme's controls into the remote camera's on/off switch, zoom input and turn inputs.
 * Prepare must have stored the camera before Get_Input has any effect. An adapter handles the
 * switch first and leaves the other inputs alone while the camera is off. The gamepad adapters
 * share Switched_Camera and Turn, which the twin-stick and trigger classes take from the
 * single-stick one.
 */
#include "kit/input/RC_Camera_Input_CS.h"

#include "kit/cameras/RC_Camera_CS.h"
#include "platform/core/describe.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

using platform::Input;

namespace {
const platform::Register<RC_Camera_Input_00_Base_CS> base("RC_Camera_Input_00_Base_CS",
                                                          [](auto& t) { t.template base<platform::Component>(); });
const platform::Register<RC_Camera_Input_01_Mouse_CS> mouse("RC_Camera_Input_01_Mouse_CS", [](auto& t) {
    t.template base<RC_Camera_Input_00_Base_CS>();
});
const platform::Register<RC_Camera_Input_02_For_Single_Stick_Drive_CS> singleStick(
    "RC_Camera_Input_02_For_Single_Stick_Drive_CS", [](auto& t) { t.template base<RC_Camera_Input_00_Base_CS>(); });
const platform::Register<RC_Camera_Input_03_For_Twin_Sticks_Drive_CS> twinSticks(
    "RC_Camera_Input_03_For_Twin_Sticks_Drive_CS",
    [](auto& t) { t.template base<RC_Camera_Input_02_For_Single_Stick_Drive_CS>(); });
const platform::Register<RC_Camera_Input_04_For_Triggers_Drive_CS> triggers(
    "RC_Camera_Input_04_For_Triggers_Drive_CS",
    [](auto& t) { t.template base<RC_Camera_Input_02_For_Single_Stick_Drive_CS>(); });

// Squares the deflection but keeps its sign, for finer control near the centre: 0.5 gives 0.25,
// -0.5 gives -0.25, and 1 stays 1.
float signedSquare(float v) { return v * platform::Mathf::Abs(v); }
/// A two-finger pinch on the swipe pad zooms in every scheme; spreading narrows the view.
float pinchZoom() { return -Input::GetAxis("Pinch"); }
float triggerZoom() { return (Input::GetAxis("Trigger L") - Input::GetAxis("Trigger R")) * 0.05f + pinchZoom(); }
}  // namespace

void RC_Camera_Input_00_Base_CS::Prepare(RC_Camera_CS& rcCamera) { rcCameraScript = &rcCamera; }

// Slows the turn as the view narrows, so that a zoomed-in picture does not race past. With limits
// 0.2 and 4, a field of view of 25 is halfway and gives 2.1, and 50 gives 4. Without a camera the
// upper limit is used.
float RC_Camera_Input_00_Base_CS::Multiplier(float low, float high) const {
    const RC_Camera_CS* rc = rcCameraScript.get();
    const platform::Camera* camera = rc ? rc->RC_Camera.get() : nullptr;
    return camera ? platform::Mathf::Lerp(low, high, camera->fieldOfView / 50.0f) : high;
}

void RC_Camera_Input_01_Mouse_CS::Prepare(RC_Camera_CS& rcCamera) {
    RC_Camera_Input_00_Base_CS::Prepare(rcCamera);
    rcCamera.Use_Analog_Stick = false;
}

void RC_Camera_Input_01_Mouse_CS::Get_Input() {
    RC_Camera_CS* rc = rcCameraScript.get();
    if (!rc) return;
    if (Input::GetKeyDown(platform::KeyCode::LeftControl)) rc->Is_Enabled = !rc->Is_Enabled;
    if (!rc->Is_Enabled) return;
    rc->Zoom_Input = Input::GetAxis("Mouse ScrollWheel") * -2.0f + pinchZoom();
    if (Input::GetKey(platform::KeyCode::Z)) {
        multiplier = Multiplier(0.2f, 4.0f);
        rc->Is_Turning = true;
        rc->Horizontal_Input = Input::GetAxis("Mouse X") * multiplier;
        rc->Vertical_Input = Input::GetAxis("Mouse Y") * multiplier;
    } else {
        // Only the flag is cleared; the turn inputs keep their last values.
        rc->Is_Turning = false;
    }
}

RC_Camera_CS* RC_Camera_Input_02_For_Single_Stick_Drive_CS::Switched_Camera() {
    RC_Camera_CS* rc = rcCameraScript.get();
    if (!rc) return nullptr;
    const float pad = Input::GetAxis("Vertical3");
    // The latch makes one press switch once, however long it is held, and only a reading of
    // exactly 0 releases it. Readings of 0, -1, -1, 0, -1 switch on the second and the fifth.
    if (pad == 0.0f) dPadPressed = false;
    if (!dPadPressed && pad < 0.0f) {
        dPadPressed = true;
        rc->Is_Enabled = !rc->Is_Enabled;
    }
    return rc->Is_Enabled ? rc : nullptr;
}

void RC_Camera_Input_02_For_Single_Stick_Drive_CS::Turn(RC_Camera_CS& rc, float horizontal, float vertical) {
    multiplier = Multiplier(0.01f, 1.0f);
    rc.Horizontal_Input = horizontal * multiplier;
    rc.Vertical_Input = vertical * multiplier;
    // Taken from the scaled inputs, so centred sticks end the turn without a separate button.
    rc.Is_Turning = rc.Horizontal_Input != 0.0f || rc.Vertical_Input != 0.0f;
}

void RC_Camera_Input_02_For_Single_Stick_Drive_CS::Get_Input() {
    RC_Camera_CS* rc = Switched_Camera();
    if (!rc) return;
    rc->Zoom_Input = triggerZoom();
    if (Input::GetButton("Bumper L")) rc->Is_Turning = false;  // the turn inputs keep their values
    else Turn(*rc, signedSquare(Input::GetAxis("Horizontal2")), signedSquare(Input::GetAxis("Vertical2")));
}

void RC_Camera_Input_03_For_Twin_Sticks_Drive_CS::Get_Input() {
    RC_Camera_CS* rc = Switched_Camera();
    if (!rc) return;
    rc->Zoom_Input = triggerZoom();
    // Bumper L holds back only the vertical part here, so the camera can still turn sideways. The
    // axes are passed on unsquared, unlike in the other two gamepad schemes.
    Turn(*rc, Input::GetAxis("Horizontal"), Input::GetButton("Bumper L") ? 0.0f : Input::GetAxis("Vertical2"));
}

void RC_Camera_Input_04_For_Triggers_Drive_CS::Get_Input() {
    RC_Camera_CS* rc = Switched_Camera();
    if (!rc) return;
    // Jump wins over Fire2, and the pinch is read only while neither is held, whereas triggerZoom
    // adds it to the triggers.
    if (Input::GetButton("Jump")) rc->Zoom_Input = -0.05f;
    else if (Input::GetButton("Fire2")) rc->Zoom_Input = 0.05f;
    else rc->Zoom_Input = pinchZoom();
    Turn(*rc, signedSquare(Input::GetAxis("Horizontal2")), signedSquare(Input::GetAxis("Vertical2")));
}

}  // namespace Varnak::Ostrak
