/*
 * Keeps a yaw, a pitch and a distance and turns them each frame into a camera pose around the
 * target. Start launches a coroutine that reads the initial angles from the transform and, 0.3 s
 * later, settles the target and the opening yaw. Update adds wheel, touch, mouse and stick input
 * to the three values, limits pitch and distance, and then moves and turns the camera.
 */
#include "game/DorCameraMove.h"

#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorCameraMove> type("DorCameraMove", [](auto& t) {
    t.template base<platform::Component>();
    t.field("target", &DorCameraMove::target);
    t.field("distance", &DorCameraMove::distance);
    t.field("cameraSpeed", &DorCameraMove::cameraSpeed);
    t.field("xSpeed", &DorCameraMove::xSpeed);
    t.field("ySpeed", &DorCameraMove::ySpeed);
    t.field("pinchSpeed", &DorCameraMove::pinchSpeed);
    t.field("yMinLimit", &DorCameraMove::yMinLimit);
    t.field("yMaxLimit", &DorCameraMove::yMaxLimit);
    t.field("minDistance", &DorCameraMove::minDistance);
    t.field("maxDistance", &DorCameraMove::maxDistance);
    t.field("isGarage", &DorCameraMove::isGarage);
    t.field("newXValue", &DorCameraMove::newXValue);
    t.field("yOffset", &DorCameraMove::yOffset);
    t.field("XOffset", &DorCameraMove::XOffset);
    t.field("Stick_Speed", &DorCameraMove::Stick_Speed);
    t.field("Idle_Spin", &DorCameraMove::Idle_Spin);
    t.field("Idle_Delay", &DorCameraMove::Idle_Delay);
});

using platform::Input;
using platform::TouchPhase;
}  // namespace

void DorCameraMove::Start() { StartCoroutine(Begin()); }

platform::Routine DorCameraMove::Begin() {
    const platform::Vector3 angles = transform().eulerAngles();
    // The axes cross over: x holds the yaw, which is the turn about the y axis, and y holds the
    // pitch, the turn about the x axis.
    x = angles.y;
    y = angles.x;
    canDrag = true;
    if (auto* body = GetComponent<platform::Rigidbody>()) body->constraints |= platform::kFreezeRotation;
    co_await platform::WaitForSeconds{0.3f};
    if (!isGarage) target = gameObject().scene().FindWithTag("Player");
    // Replaces the yaw read from the transform, along with any turn made during the wait.
    x = newXValue;
}

void DorCameraMove::Update() {
    if (!canDrag || !target || !GetComponent<platform::Camera>()) return;

    // The step grows with the distance: an axis value of -0.1 takes 1.5 m to 1.35 m, but 1 m to
    // 0.9 m.
    distance += Input::GetAxis("Mouse ScrollWheel") * distance;
    distance = platform::Mathf::Clamp(distance, minDistance, maxDistance);

    const int touches = Input::touchCount();
    if (touches == 1 && Input::GetTouch(0).phase == TouchPhase::Moved) {
        const platform::Vector2 d = Input::GetTouch(0).deltaPosition;
        // At the default xSpeed of 175, a drag of 10 px turns the view by 10 × 175 × 0.02 = 35
        // degrees.
        x += d.x * xSpeed * 0.02f;
        y -= d.y * ySpeed * 0.02f;
    }
    if (touches > 1 && (Input::GetTouch(0).phase == TouchPhase::Moved || Input::GetTouch(1).phase == TouchPhase::Moved)) {
        const platform::Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        curDist = platform::Vector2::Distance(a.position, b.position);
        const float d = platform::Vector2::Distance(a.deltaPosition, b.deltaPosition);
        // The gap between the fingers gives only the sign; the size comes from how differently the
        // two fingers moved. At the default pinchSpeed of 0 the distance stays as it is.
        distance += curDist > lastDist ? d * pinchSpeed / 10 : d * pinchSpeed / -10;
        lastDist = curDist;
    }
    if (touches == 2) {
        x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
        y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    }
    // The desktop's finger: a left-button drag that began off the UI, and the right stick.
    if (Input::GetMouseButtonDown(0)) mouseDrag_ = !Input::IsPointerOverUI();
    if (!Input::GetMouseButton(0)) mouseDrag_ = false;
    // Requires that no finger is down, so a single touch that is also reported as the left button
    // cannot turn the view twice.
    if (mouseDrag_ && touches == 0) {
        x += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
        y -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    }
    const float dt = platform::Time::unscaledDeltaTime();
    const float stickX = Input::GetAxis("Horizontal2"), stickY = Input::GetAxis("Vertical2");
    x += stickX * Stick_Speed * dt;
    y -= stickY * Stick_Speed * dt;
    // A showroom turn while nobody handles the camera.
    const bool turned = touches > 0 || mouseDrag_ || stickX != 0 || stickY != 0;
    // Wheel zoom does not count as turning, so it leaves the idle clock running.
    idle_ = turned ? 0 : idle_ + dt;
    if (Idle_Spin != 0 && idle_ > Idle_Delay) x += Idle_Spin * dt;

    // Wraps before limiting: a pitch of 370 becomes 10, where the clamp alone would pin it to the
    // upper limit.
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = platform::Mathf::Clamp(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));

    const platform::Quaternion rotation = platform::Quaternion::Euler(y, x, 0);
    const platform::Vector3 at = target->transform().position();
    // The rotated vector puts the camera behind the target along the view direction; the offsets
    // are added after the rotation and so follow the world axes.
    const platform::Vector3 wanted =
        rotation * platform::Vector3{0, 0, -distance} + platform::Vector3{at.x + XOffset, at.y + yOffset, at.z};
    // The speed is a whole number, so the clamped blend is either 0 or 1: the default 5 puts the
    // camera straight at the wanted position, and 0 leaves its position alone.
    const float blend = platform::Mathf::Clamp01(static_cast<float>(cameraSpeed));
    transform().setPosition(platform::Vector3::Lerp(transform().position(), wanted, blend));
    transform().setRotation(rotation);
}

}  // namespace Varnak::Ostrak
