#pragma once
// The touch sensor in front of an AI tank's hull: a trigger that stretches forward with speed, brakes
// the tank while it touches another body and asks the brain to escape when the contact lasts.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace platform {
class Collider;
}

namespace Varnak::Ostrak {

class AI_CS;
class Drive_Control_CS;

class AI_Hand_CS : public platform::Component {
public:
    bool Is_Working = false;                        ///< the brake is engaged
    bool isTouching = false;
    float touchCount = 0;                           ///< s of contact (counts down after it ends)
    platform::Ref<platform::Collider> touchCollider;
    platform::Ref<AI_CS> aiScript;
    platform::Ref<Drive_Control_CS> driveControlScript;
    platform::Ref<platform::Transform> thisTransform;
    platform::Vector3 currentPos;                   ///< local position at start
    platform::Vector3 currentScale;                 ///< local scale at start
    float initialPosZ = 0;
    float Max_Scale = 10;                           ///< m, length at full speed

    void Start() override;
    void Update() override;
    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void Pause(bool isPaused);

private:
    void Control_Scale();
    void Auto_Brake();
};

}  // namespace Varnak::Ostrak
