#pragma once
// Pulls the camera in toward the tank when something solid stands between them, after a short
// accumulated obstruction, and lets it out again once the view is clear.
#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/physics/collision.h"

namespace platform {
class Camera;
class Transform;
}

namespace Varnak::Ostrak {

struct CameraPoint;

class Camera_Avoid_Obstacle_CS : public platform::Component {
public:
    platform::Ref<platform::Camera> Main_Camera;  ///< the camera on this object
    float Move_Speed = 30.0f;       ///< m per second the camera distance may change
    float Min_Dist = 5.0f;          ///< m, nearest the camera is pulled in
    float Max_Dist = 30.0f;         ///< m, farthest pull-in distance
    platform::Vector3 currentLocalPos;  ///< the camera's local position at start (its y and z stay)
    float currentDistance = 0.0f;   ///< m, shown distance to the camera's parent
    float targetDistance = 0.0f;    ///< m, wanted distance
    bool isAvoidingObstacle = false;  ///< pulled in by an obstruction
    float hittingTime = 0.0f;       ///< s of obstruction seen while free; never reset by a clear view
    float storedDistance = 0.0f;    ///< m, distance to return to once clear
    bool enableThisFunction = true; ///< avoidance allowed at the current point

    static constexpr float Entry_Time = 0.5f;  ///< s of accumulated obstruction before pulling in

    void Start() override;
    void FixedUpdate() override;

    void Change_Camera_Settings(const CameraPoint& point);
    void Pause(bool isPaused);

private:
    platform::Ref<platform::Transform> parentTransform;
    platform::Ref<platform::Transform> rootTransform;
    std::vector<platform::RaycastHit> hits;  ///< reused by every step's sight line
};

}  // namespace Varnak::Ostrak
