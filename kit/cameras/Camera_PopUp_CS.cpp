/*
 * Sets the object's local height from the camera's field of view, which it reads but does not
 * change, so zooming drives the rise by way of the camera. Update turns the view into a 0 to 1
 * rate, sends the rate through the curve to get a wanted height, and approaches that at a limited
 * speed. Change_Camera_Settings starts each point from height 0.
 */
#include "kit/cameras/Camera_PopUp_CS.h"

#include <cmath>

#include "kit/cameras/CameraPoint.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Camera_PopUp_CS> type("Camera_PopUp_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Main_Camera", &Camera_PopUp_CS::Main_Camera);
    t.field("PopUp_Length", &Camera_PopUp_CS::PopUp_Length);
    t.field("PopUp_Start_FOV", &Camera_PopUp_CS::PopUp_Start_FOV);
    t.field("PopUp_Goal_FOV", &Camera_PopUp_CS::PopUp_Goal_FOV);
    t.field("Motion_Curve", &Camera_PopUp_CS::Motion_Curve);
    t.message(Tank_Messages::Change_Camera_Settings, &Camera_PopUp_CS::Change_Camera_Settings);
    t.message(Tank_Messages::Pause, &Camera_PopUp_CS::Pause);
});
}  // namespace

void Camera_PopUp_CS::Start() {
    if (!Main_Camera) Main_Camera = GetComponentInChildren<platform::Camera>();
    if (!Main_Camera) {
        platform::Log::Error("'Camera_PopUp_CS' cannot find the main camera.");
        // The whole object goes, not just this component.
        platform::Destroy(&gameObject());
    }
}

void Camera_PopUp_CS::Update() {
    const platform::Camera* camera = Main_Camera.get();
    if (!camera || !camera->enabled() || !enableThisFunction) return;
    // Equal start and goal views leave no zoom range to rise over.
    const float range = PopUp_Start_FOV - PopUp_Goal_FOV;
    // With 40 and 10 degrees, a view of 25 gives (40 - 25) / 30 = 0.5; wider than 40 clamps to 0
    // and narrower than 10 to 1. A start below the goal works too, as both signs flip.
    const float rate = range != 0.0f ? Mathf::Clamp01((PopUp_Start_FOV - camera->fieldOfView) / range) : 0.0f;
    const float wanted = Motion_Curve.Evaluate(rate) * PopUp_Length;
    // A non-finite height is dropped and the last usable target stays.
    if (std::isfinite(wanted)) targetHeight = wanted;
    currentHeight = Mathf::MoveTowards(currentHeight, targetHeight, Move_Speed * platform::Time::deltaTime());
    platform::Vector3 local = transform().localPosition();
    local.y = currentHeight;
    transform().setLocalPosition(local);
}

void Camera_PopUp_CS::Change_Camera_Settings(const CameraPoint& point) {
    enableThisFunction = point.Rotation_Type == CameraPoint::Third_Person && point.Enable_PopUp;
    currentHeight = 0.0f;
    targetHeight = 0.0f;
    // A point without pop-up gets its camera back at the mount, not left raised.
    if (!enableThisFunction) {
        platform::Vector3 local = transform().localPosition();
        local.y = 0.0f;
        transform().setLocalPosition(local);
    }
}

void Camera_PopUp_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
