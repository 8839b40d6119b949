/*
 * Drives the camera's field of view from zoom input. Update polls the input adapter, then hands
 * Zoom_Input with the current and target values to Fov_Zoom::Step, and writes the result to the
 * camera only when Step returns true. Change_Camera_Settings writes a point's view straight to the
 * camera and decides whether Update goes on to zoom at all.
 */
#include "kit/cameras/Camera_Zoom_CS.h"

#include <cmath>
#include <string>

#include "kit/cameras/CameraPoint.h"
#include "kit/cameras/Fov_Zoom.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Camera_Zoom_Input_00_Base_CS.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Camera_Zoom_CS> type("Camera_Zoom_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Main_Camera", &Camera_Zoom_CS::Main_Camera);
    t.field("Min_FOV", &Camera_Zoom_CS::Min_FOV);
    t.field("Max_FOV", &Camera_Zoom_CS::Max_FOV);
    t.message(Tank_Messages::Get_Input_Type, &Camera_Zoom_CS::Get_Input_Type);
    t.message(Tank_Messages::Change_Camera_Settings, &Camera_Zoom_CS::Change_Camera_Settings);
    t.message(Tank_Messages::Pause, &Camera_Zoom_CS::Pause);
});
}  // namespace

void Camera_Zoom_CS::Start() {
    if (!Main_Camera) Main_Camera = GetComponent<platform::Camera>();
    if (!Fov_Zoom::Is_Range(Min_FOV, Max_FOV)) {
        platform::Log::Warning("'Camera_Zoom_CS' on '" + name() + "': 'Min_FOV' " + std::to_string(Min_FOV) +
                               " and 'Max_FOV' " + std::to_string(Max_FOV) + " are not a range; 5 to 60 is used.");
        // Both limits are replaced together, so a usable value is never paired with a default that
        // may not fit it.
        Min_FOV = 5.0f;
        Max_FOV = 60.0f;
    }
    // If a point's settings were applied before this start, its view is what gets picked up here.
    if (platform::Camera* camera = Main_Camera.get()) targetFOV = currentFOV = camera->fieldOfView;
    inputScript = Input_Adapter_Table::Add<Camera_Zoom_Input_00_Base_CS>(gameObject(), Input_Family::Camera_Zoom, Input_Type);
    // Prepared last, so the adapter is given the component with its limits already settled.
    if (inputScript) inputScript->Prepare(*this);
}

void Camera_Zoom_CS::Update() {
    platform::Camera* camera = Main_Camera.get();
    if (!camera || !camera->enabled() || !enableThisFunction) return;
    if (inputScript) inputScript->Get_Input();
    if (Fov_Zoom::Step(currentFOV, targetFOV, Zoom_Input, Min_FOV, Max_FOV)) camera->fieldOfView = currentFOV;
}

void Camera_Zoom_CS::Get_Input_Type(int inputType) { Input_Type = inputType; }

void Camera_Zoom_CS::Change_Camera_Settings(const CameraPoint& point) {
    // The manager may switch to its first point before this component started.
    if (!Main_Camera) Main_Camera = GetComponent<platform::Camera>();
    if (platform::Camera* camera = Main_Camera.get()) {
        // Applied even where zooming is off; the flag below only keeps Update from changing the
        // view.
        camera->fieldOfView = point.FOV;
        camera->nearClipPlane = point.Clipping_Planes_Near;
    }
    enableThisFunction = point.Enable_Zooming;
}

void Camera_Zoom_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
