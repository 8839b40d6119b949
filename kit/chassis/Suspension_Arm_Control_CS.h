#pragma once
// Turns a visual suspension arm so that it points at its moving wheel.
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Suspension_Arm_Control_CS : public platform::Component {
public:
    platform::Ref<platform::Transform> This_Transform;    ///< the arm; the own object when unset
    platform::Ref<platform::Transform> Target_Transform;  ///< the wheel the arm follows

    void Start() override;
    void Update() override;

private:
    float offsetHeight = 0.0f;
    platform::Vector3 difference;
    platform::Vector3 currentAngles;
};

}  // namespace Varnak::Ostrak
