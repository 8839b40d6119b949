/*
 * Turns the rig's pivot toward wanted angles, with the camera point choosing the mode. Update
 * polls the input adapter, lets the swing back adjust the wanted yaw, then runs the third-person
 * or first-person step; a fixed point gets no step. Look_At_Target and Look_Forward go through
 * Swing_To, which sets the wanted angles and leaves the turning to later updates. The yaw in
 * targetAngles is a world angle in third-person but local to the pivot's parent in first-person,
 * so a switch to either mode has to reseed it.
 */
#include "kit/cameras/Camera_Rotation_CS.h"

#include <algorithm>
#include <cmath>

#include "kit/cameras/CameraPoint.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Camera_Rotation_Input_00_Base_CS.h"
#include "kit/input/Input_Adapter_Table.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

using platform::Vector3;
namespace Mathf = platform::Mathf;

namespace {
const platform::Register<Camera_Rotation_CS> type("Camera_Rotation_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Main_Camera", &Camera_Rotation_CS::Main_Camera);
    t.field("Horizontal_Speed", &Camera_Rotation_CS::Horizontal_Speed);
    t.field("Vertical_Speed", &Camera_Rotation_CS::Vertical_Speed);
    t.field("Invert_Flag", &Camera_Rotation_CS::Invert_Flag);
    t.field("Use_Clamp", &Camera_Rotation_CS::Use_Clamp);
    t.field("Simulate_Head_Physics", &Camera_Rotation_CS::Simulate_Head_Physics);
    t.field("Use_Demo_Camera", &Camera_Rotation_CS::Use_Demo_Camera);
    t.field("Use_Swing_Back", &Camera_Rotation_CS::Use_Swing_Back);
    t.field("Swing_Back_Delay", &Camera_Rotation_CS::Swing_Back_Delay);
    t.field("Swing_Back_Speed", &Camera_Rotation_CS::Swing_Back_Speed);
    t.message(Tank_Messages::Get_Input_Type, &Camera_Rotation_CS::Get_Input_Type);
    t.message(Tank_Messages::Change_Camera_Settings, &Camera_Rotation_CS::Change_Camera_Settings);
    t.message(Tank_Messages::Pause, &Camera_Rotation_CS::Pause);
});

/// An euler angle in (-180, 180].
float signedAngle(float degrees) { return Mathf::DeltaAngle(0.0f, degrees); }

/// atan(n / d) in degrees, 0 for 0/0.
float atanDegrees(float n, float d) {
    if (n == 0.0f && d == 0.0f) return 0.0f;
    // A zero d with a nonzero n divides to infinity, which atan turns into 90 or -90.
    return std::atan(n / d) * Mathf::Rad2Deg;
}

}  // namespace

void Camera_Rotation_CS::Start() {
    const Vector3 angles = transform().eulerAngles();
    // The pitch is kept signed from the start, or a slightly lowered view would clamp to 90.
    currentAngles = Vector3(0.0f, angles.y, signedAngle(angles.z));
    targetAngles.y = angles.y;
    targetAngles.z = signedAngle(angles.z);
    // Read once here; changing Invert_Flag later does not change the sign.
    invertNum = Invert_Flag ? -1 : 1;
    if (!Main_Camera) Main_Camera = GetComponentInChildren<platform::Camera>();
    if (!Main_Camera) {
        platform::Log::Error("'Camera_Rotation_CS' cannot find the main camera.");
        platform::Destroy(&gameObject());
        return;
    }
    // Input_Type must have been delivered by now, as the adapter is chosen only here.
    inputScript = Input_Adapter_Table::Add<Camera_Rotation_Input_00_Base_CS>(gameObject(), Input_Family::Camera_Rotation,
                                                                             Input_Type);
    if (inputScript) inputScript->Prepare(*this);
}

void Camera_Rotation_CS::Update() {
    const platform::Camera* camera = Main_Camera.get();
    if (!camera || !camera->enabled()) return;
    if (inputScript) inputScript->Get_Input();
    // A broken adapter must not turn the view into NaN.
    Horizontal_Input = Mathf::FiniteOr(Horizontal_Input, 0.0f);
    Vertical_Input = Mathf::FiniteOr(Vertical_Input, 0.0f);
    // Runs before the third-person step so that the yaw it adjusts is followed in the same frame.
    if (Use_Swing_Back && Rotation_Type == 1) Swing_Back();
    switch (Rotation_Type) {
        case 1: Third_Person(); break;
        case 2: First_Person(); break;
        default: break;
    }
}

void Camera_Rotation_CS::Third_Person() {
    targetAngles.y += Horizontal_Input * Horizontal_Speed;
    targetAngles.z -= Vertical_Input * Vertical_Speed * static_cast<float>(invertNum);
    if (Use_Clamp) targetAngles.z = Mathf::Clamp(targetAngles.z, -10.0f, 90.0f);
    // Input moves the target per frame, while the turn toward it is limited per second: about 17
    // degrees in a 0.016 s frame.
    const float step = Max_Turn_Speed * platform::Time::deltaTime();
    currentAngles.y = Mathf::MoveTowardsAngle(currentAngles.y, targetAngles.y, step);
    currentAngles.z = Mathf::MoveTowardsAngle(currentAngles.z, targetAngles.z, step);
    // Keep the yaw pair bounded over long play; only their difference matters.
    if (std::fabs(targetAngles.y) > 720.0f) {
        // A target of 730 gives 720 here, leaving 10; taking the same whole turns off the shown
        // yaw keeps the remaining turn as it was.
        const float turns = 360.0f * std::floor(targetAngles.y / 360.0f);
        targetAngles.y -= turns;
        currentAngles.y -= turns;
    }
    transform().setEulerAngles(Vector3(0.0f, currentAngles.y, currentAngles.z));
}

void Camera_Rotation_CS::First_Person() {
    Vector3 local = transform().localEulerAngles();
    const float dt = platform::Time::deltaTime();
    targetAngles.y += Horizontal_Input * Horizontal_Speed;
    local.y = Mathf::MoveTowardsAngle(local.y, targetAngles.y, Max_Turn_Speed * dt);
    const float pitch = signedAngle(local.z);
    if (Simulate_Head_Physics && Vertical_Input == 0.0f && std::fabs(pitch) <= 10.0f) {
        // Level against gravity: the error is read from where world up lies in the pivot's frame.
        const Vector3 up = transform().InverseTransformPoint(transform().position() + Vector3::up());
        const float roll = atanDegrees(up.z, up.y);
        local.x = Mathf::MoveTowardsAngle(local.x, roll, std::fabs(roll) * dt);
        const float correction = -atanDegrees(up.x, up.y);
        // The step below shrinks with the error, so the view eases toward level: 3 degrees off at
        // 0.02 s moves 0.06 degrees. The clamp keeps the levelled pitch inside the 10 degrees that
        // admit it to this branch.
        targetAngles.z = Mathf::Clamp(pitch + correction, -10.0f, 10.0f);
        local.z = Mathf::MoveTowardsAngle(local.z, targetAngles.z, std::fabs(correction) * dt);
    } else {
        if (Simulate_Head_Physics) local.x = Mathf::MoveTowardsAngle(local.x, 0.0f, 5.0f * dt);
        // The target is built from the shown pitch, not added up over frames, so no leftover turn
        // remains once input stops.
        targetAngles.z = Mathf::Clamp(pitch - Vertical_Input * Vertical_Speed * static_cast<float>(invertNum), -60.0f, 60.0f);
        local.z = Mathf::MoveTowardsAngle(local.z, targetAngles.z, Max_Turn_Speed * dt);
    }
    transform().setLocalEulerAngles(local);
}

void Camera_Rotation_CS::Look_At_Target(const Vector3& point) {
    if (!Enable_Auto_Look) return;
    const platform::Camera* camera = Main_Camera.get();
    const float fov = camera ? camera->fieldOfView : 50.0f;
    // The third-person pitch scales with the view: 50 degrees or wider gives 15, a zoomed view of
    // 10 gives 3.
    Swing_To(point, 15.0f * Mathf::Clamp01(fov / 50.0f));
}

void Camera_Rotation_CS::Look_Forward() {
    platform::Rigidbody* body = GetComponentInParent<platform::Rigidbody>();
    if (!body) return;
    const platform::Transform& hull = body->transform();
    // With a point this far ahead, the pivot's offset from the hull matters little: 1 m sideways
    // is less than half a degree at 128 m.
    Swing_To(hull.position() + hull.forward() * 128.0f, 10.0f);
}

bool Camera_Rotation_CS::Bearing_Of(const Vector3& point, float& angle) const {
    const Vector3 local = transform().InverseTransformPoint(point);
    // The bearing of the point from the view direction (the pivot's -x). atan2 gives the same angle
    // as atan(z / x) less 180 for x > 0, without the jump at x = 0; straight above or below has none.
    if (local.x == 0.0f && local.z == 0.0f) return false;
    // A point along -x gives 0 and one along +z gives -90; callers subtract the angle from the
    // yaw, so the second turns the view by +90.
    angle = std::atan2(-local.z, -local.x) * Mathf::Rad2Deg;
    return std::isfinite(angle);
}

void Camera_Rotation_CS::Swing_Back() {
    if (Horizontal_Input != 0.0f || Vertical_Input != 0.0f) {
        idleTime = 0.0f;
        return;
    }
    const float dt = platform::Time::deltaTime();
    idleTime += dt;
    // Negated so that a NaN delay never starts the swing.
    if (!(idleTime > Swing_Back_Delay)) return;
    const platform::Rigidbody* body = GetComponentInParent<platform::Rigidbody>();
    float angle = 0.0f;
    if (!body || !Bearing_Of(body->transform().position() + body->transform().forward() * 128.0f, angle)) return;
    const float speed = std::isfinite(Swing_Back_Speed) ? std::max(0.0f, Swing_Back_Speed) : 0.0f;
    // The bearing is measured from the shown view, so the hull's heading is the shown yaw less the
    // bearing: yaw 30 and bearing -40 head for 70, by 1.2 degrees in a 0.02 s frame at 60 degrees
    // per second.
    targetAngles.y = Mathf::MoveTowardsAngle(targetAngles.y, currentAngles.y - angle, speed * dt);
}

void Camera_Rotation_CS::Swing_To(const Vector3& point, float thirdPersonPitch) {
    idleTime = 0.0f;  // a swing to a target is not undone by the swing back at once
    float angle = 0.0f;
    if (!Bearing_Of(point, angle)) return;
    if (Rotation_Type == 1) {
        targetAngles.y = currentAngles.y - angle;
        targetAngles.z = thirdPersonPitch;
    } else if (Rotation_Type == 2) {
        targetAngles.y = transform().localEulerAngles().y - angle;
        targetAngles.z = 0.0f;
    }
}

void Camera_Rotation_CS::Reset_Vertical_Rotation() { targetAngles.z = 0.0f; }

void Camera_Rotation_CS::Get_Input_Type(int inputType) {
    Input_Type = Use_Demo_Camera ? Input_Types::Demo_Camera : inputType;
}

void Camera_Rotation_CS::Change_Camera_Settings(const CameraPoint& point) {
    Rotation_Type = point.Rotation_Type;
    Enable_Auto_Look = point.Enable_Auto_Look;
    switch (Rotation_Type) {
        case 2:
            transform().setLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
            // Must match the yaw just set, or the first-person step would turn the view away from
            // it at once.
            targetAngles.y = 90.0f;
            break;
        case 1: {
            // Shown and wanted angles both start from the pivot's present world angles, so no turn
            // is pending after the switch; a z of 350 becomes a pitch of -10.
            const Vector3 angles = transform().eulerAngles();
            const float pitch = Mathf::DeltaAngle(360.0f, angles.z);
            currentAngles = Vector3(0.0f, angles.y, pitch);
            targetAngles.z = pitch;
            targetAngles.y = angles.y;
            break;
        }
        case 0:
            // No target is needed, since Update turns nothing at a fixed point.
            transform().setLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
            break;
        default:
            break;
    }
}

void Camera_Rotation_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
