/*
 * Controls the camera's local x, its distance from the parent, by casting a ray from parent to
 * camera in fixed steps. While free, obstructed steps add up in hittingTime until the limit starts
 * a pull-in; isAvoidingObstacle then stays set until a step finds no foreign hit or a new point
 * resets it. These states only pick targetDistance, and the end of FixedUpdate moves the camera
 * there at a limited speed.
 */
#include "kit/cameras/Camera_Avoid_Obstacle_CS.h"

#include <cmath>

#include "kit/cameras/CameraPoint.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;
using platform::Vector3;

namespace {
const platform::Register<Camera_Avoid_Obstacle_CS> type("Camera_Avoid_Obstacle_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Main_Camera", &Camera_Avoid_Obstacle_CS::Main_Camera);
    t.field("Move_Speed", &Camera_Avoid_Obstacle_CS::Move_Speed);
    t.field("Min_Dist", &Camera_Avoid_Obstacle_CS::Min_Dist);
    t.field("Max_Dist", &Camera_Avoid_Obstacle_CS::Max_Dist);
    t.message(Tank_Messages::Change_Camera_Settings, &Camera_Avoid_Obstacle_CS::Change_Camera_Settings);
    t.message(Tank_Messages::Pause, &Camera_Avoid_Obstacle_CS::Pause);
});
}  // namespace

void Camera_Avoid_Obstacle_CS::Start() {
    if (!Main_Camera) Main_Camera = GetComponent<platform::Camera>();
    parentTransform = transform().parent();
    rootTransform = &transform().root();
    // x is the distance being controlled; y and z are kept from here and written back with each
    // move.
    currentLocalPos = transform().localPosition();
    currentDistance = targetDistance = currentLocalPos.x;
    // The negated comparison catches NaN along with negative values; isfinite adds infinity.
    if (!(Move_Speed >= 0.0f) || !std::isfinite(Move_Speed)) {
        platform::Log::Warning("'Camera_Avoid_Obstacle_CS' on '" + name() + "': 'Move_Speed' must not be negative; 30 is used.");
        Move_Speed = 30.0f;
    }
}

void Camera_Avoid_Obstacle_CS::FixedUpdate() {
    const platform::Camera* camera = Main_Camera.get();
    const platform::Transform* parent = parentTransform.get();
    if (!camera || !camera->enabled() || !enableThisFunction || !parent) return;
    const float dt = platform::Time::fixedDeltaTime();

    const Vector3 origin = parent->position();
    const Vector3 direction = (transform().position() - origin).normalized();
    // A camera sitting on its parent has no line of sight to test.
    if (direction.sqrMagnitude() > 0.0f) {
        // The ray runs one metre past the camera. A wall the camera has been pulled up to lies
        // right at its distance, and without the extra length it could drop out of reach and let
        // the camera spring back.
        platform::Physics::RaycastAll(origin, direction, hits, transform().localPosition().x + 1.0f,
                                      Layer_Settings_CS::Layer_Mask);
        const platform::RaycastHit* obstacle = nullptr;
        for (const platform::RaycastHit& hit : hits) {
            platform::Transform* hitTransform = hit.transform();
            if (hitTransform && &hitTransform->root() == rootTransform.get()) continue;  // the own tank
            obstacle = &hit;
            break;
        }
        if (!obstacle) {
            if (isAvoidingObstacle) {
                isAvoidingObstacle = false;
                targetDistance = storedDistance;
            }
        } else if (!isAvoidingObstacle) {
            hittingTime += dt;
            if (hittingTime > Entry_Time) {
                isAvoidingObstacle = true;
                hittingTime = 0.0f;
                storedDistance = currentDistance;
                // With the camera at 12 m and a wall at 3 m, 12 is stored and the default Min_Dist
                // raises the target to 5; at 30 m/s and 0.02 s that is 0.6 m a step, so 12 steps.
                targetDistance = Mathf::Clamp(obstacle->distance, Min_Dist, Max_Dist);
            }
        } else if (obstacle->distance < storedDistance) {
            // While pulled in, the target follows an obstacle nearer than the stored distance,
            // inward or outward.
            targetDistance = Mathf::Clamp(obstacle->distance, Min_Dist, Max_Dist);
        }
    }

    if (currentDistance != targetDistance) {
        currentDistance = Mathf::MoveTowards(currentDistance, targetDistance, Move_Speed * dt);
        transform().setLocalPosition(Vector3(currentDistance, currentLocalPos.y, currentLocalPos.z));
    }
}

void Camera_Avoid_Obstacle_CS::Change_Camera_Settings(const CameraPoint& point) {
    enableThisFunction = point.Rotation_Type == CameraPoint::Third_Person && point.Enable_Avoid_Obstacle;
    if (enableThisFunction) {
        // The manager has just put the camera at its third-person place; start free from there.
        currentDistance = targetDistance = transform().localPosition().x;
        isAvoidingObstacle = false;
    }
}

void Camera_Avoid_Obstacle_CS::Pause(bool isPaused) { setEnabled(!isPaused); }

}  // namespace Varnak::Ostrak
