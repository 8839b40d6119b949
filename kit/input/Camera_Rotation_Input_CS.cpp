/*
 * Turns mouse, stick and swipe input into the two turn inputs of the rotation component. A player
 * scheme fetches the component stored by Prepare, returns if there is none, refreshes its
 * multiplier from the main camera and then passes both axes through write(), so the multiplier has
 * to be set first. The pad schemes may also call Look_Forward before that. The demo scheme reads
 * no controls and no multiplier: it steers towards a pitch target that it keeps between frames.
 */
#include "kit/input/Camera_Rotation_Input_CS.h"

#include <cmath>

#include "kit/cameras/Camera_Rotation_CS.h"
#include "kit/input/Look_Sensitivity.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

using platform::Input;
namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Camera_Rotation_Input_01_Mouse_CS> mouse("Camera_Rotation_Input_01_Mouse_CS", [](auto& t) {
    t.template base<Camera_Rotation_Input_00_Base_CS>();
});
const platform::Register<Camera_Rotation_Input_02_Mouse_Drag_CS> drag("Camera_Rotation_Input_02_Mouse_Drag_CS", [](auto& t) {
    t.template base<Camera_Rotation_Input_01_Mouse_CS>();
});
const platform::Register<Camera_Rotation_Input_03_For_Single_Stick_Drive_CS> singleStick(
    "Camera_Rotation_Input_03_For_Single_Stick_Drive_CS", [](auto& t) { t.template base<Camera_Rotation_Input_01_Mouse_CS>(); });
const platform::Register<Camera_Rotation_Input_04_For_Twin_Sticks_Drive_CS> twinSticks(
    "Camera_Rotation_Input_04_For_Twin_Sticks_Drive_CS", [](auto& t) { t.template base<Camera_Rotation_Input_01_Mouse_CS>(); });
const platform::Register<Camera_Rotation_Input_05_For_Triggers_Drive_CS> triggers(
    "Camera_Rotation_Input_05_For_Triggers_Drive_CS", [](auto& t) { t.template base<Camera_Rotation_Input_01_Mouse_CS>(); });
const platform::Register<Camera_Rotation_Input_99_Demo_CS> demo("Camera_Rotation_Input_99_Demo_CS", [](auto& t) {
    t.template base<Camera_Rotation_Input_00_Base_CS>();
});

float swipeX() { return Input::GetAxis("Swipe X"); }
float swipeY() { return Input::GetAxis("Swipe Y"); }

/// "Fire1" answers the left mouse button too; a click on an on-screen control (the swipe pad
/// itself) is the control's alone, so it does not swing the view ahead.
bool lookForwardPressed() { return Input::GetButtonDown("Fire1"); }

// Assigns both fields rather than adding to them, so a call replaces whatever the previous frame
// left there.
void write(Camera_Rotation_CS& rotation, float horizontal, float vertical, float multiplier) {
    rotation.Horizontal_Input = horizontal * multiplier;
    rotation.Vertical_Input = vertical * multiplier;
}
}  // namespace

float Camera_Rotation_Multiplier(const platform::Camera* mainCamera) {
    // At 7.5 degrees the blend is 0.5 and gives 0.1 + 1.9 * 0.5 = 1.05, which
    // Look_Sensitivity::Camera then scales; without a camera that sensitivity applies alone.
    return Look_Sensitivity::Camera * (mainCamera ? Mathf::Lerp(0.1f, 2.0f, mainCamera->fieldOfView / 15.0f) : 1.0f);
}

void Camera_Rotation_Input_01_Mouse_CS::Get_Input() {
    Camera_Rotation_CS* rotation = rotationScript.get();
    if (!rotation) return;
    multiplier = Camera_Rotation_Multiplier(platform::Camera::main());
    // A locked cursor's motion is the look; a free one is pointing at things.
    if (platform::Cursor::lockState() == platform::CursorLockMode::Locked)
        write(*rotation, Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"), multiplier);
    else
        write(*rotation, swipeX(), swipeY(), multiplier);
}

void Camera_Rotation_Input_02_Mouse_Drag_CS::Get_Input() {
    Camera_Rotation_CS* rotation = rotationScript.get();
    if (!rotation) return;
    multiplier = Camera_Rotation_Multiplier(platform::Camera::main());
    // The button is tested as held, not as just pressed, so the drag goes on for as long as it
    // stays down.
    if (Input::GetMouseButton(1))
        write(*rotation, Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"), multiplier);
    else
        write(*rotation, swipeX(), swipeY(), multiplier);
}

void Camera_Rotation_Input_03_For_Single_Stick_Drive_CS::Get_Input() {
    Camera_Rotation_CS* rotation = rotationScript.get();
    if (!rotation) return;
    if (lookForwardPressed()) rotation->Look_Forward();
    multiplier = Camera_Rotation_Multiplier(platform::Camera::main());
    // Zeros are written instead of skipping the call, so the stick's last values do not linger in
    // the fields; the swipe pad is ignored as well while the bumper is held.
    if (Input::GetButton("Bumper L")) write(*rotation, 0.0f, 0.0f, multiplier);
    else write(*rotation, Input::GetAxis("Horizontal2") + swipeX(), Input::GetAxis("Vertical2") + swipeY(), multiplier);
}

void Camera_Rotation_Input_04_For_Twin_Sticks_Drive_CS::Get_Input() {
    Camera_Rotation_CS* rotation = rotationScript.get();
    if (!rotation) return;
    if (lookForwardPressed()) rotation->Look_Forward();
    multiplier = Camera_Rotation_Multiplier(platform::Camera::main());
    // The sum belongs to the second branch of the choice, so the bumper drops the vertical swipe
    // together with the stick, while yaw goes on working.
    const float vertical = Input::GetButton("Bumper L") ? 0.0f : Input::GetAxis("Vertical2") + swipeY();
    write(*rotation, Input::GetAxis("Horizontal") + swipeX(), vertical, multiplier);
}

void Camera_Rotation_Input_05_For_Triggers_Drive_CS::Get_Input() {
    Camera_Rotation_CS* rotation = rotationScript.get();
    if (!rotation) return;
    if (lookForwardPressed()) rotation->Look_Forward();
    multiplier = Camera_Rotation_Multiplier(platform::Camera::main());
    write(*rotation, Input::GetAxis("Horizontal2") + swipeX(), Input::GetAxis("Vertical2") + swipeY(), multiplier);
}

void Camera_Rotation_Input_99_Demo_CS::Get_Input() {
    Camera_Rotation_CS* rotation = rotationScript.get();
    if (!rotation) return;
    // The yaw input swings between -0.1 and 0.1 and is counted in frames: one full cycle takes 2
    // pi / 0.002, about 3142 frames.
    rotation->Horizontal_Input = std::sin(static_cast<float>(platform::Time::frameCount()) * 0.002f) * 0.1f;
    const float d = Mathf::DeltaAngle(transform().eulerAngles().z, targetVerticalAngle);
    // Within 0.1 degrees the target counts as reached; a new one is drawn and pitch rests for this
    // frame, so the drift does not hunt around the old angle.
    if (std::fabs(d) < 0.1f) {
        targetVerticalAngle = platform::Random::global().Range(0.0f, 10.0f);
        rotation->Vertical_Input = 0.0f;
    } else {
        // The input takes the opposite sign to the remaining angle and shrinks as the angle
        // closes: 2.5 degrees to go gives -0.5 * deltaTime, 1 degree gives -0.2 * deltaTime.
        rotation->Vertical_Input = Mathf::Lerp(0.0f, -1.0f, std::fabs(d) / 5.0f) * Mathf::Sign(d) * platform::Time::deltaTime();
    }
}

}  // namespace Varnak::Ostrak
