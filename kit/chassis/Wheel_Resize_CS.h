#pragma once
// Lets a freshly spawned wheel start small and grow to full size, a fixed step per frame.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Wheel_Resize_CS : public platform::Component {
public:
    float ScaleDown_Size = 0.5f;  ///< uniform start scale
    float Return_Speed = 0.05f;   ///< scale regained per frame

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);

    float Current_Scale() const { return currentScale; }

private:
    platform::Transform* thisTransform = nullptr;  // own transform, lives as long as this component
    float currentScale = 1.0f;
};

}  // namespace Varnak::Ostrak
