#pragma once
// Base of the steering input adapters: each input scheme writes Steer_Wheel_CS.Horizontal_Input.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Steer_Wheel_CS;

class Steer_Wheel_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by the steered mount when it starts; keeps the mount.
    virtual void Prepare(Steer_Wheel_CS& steerScript);
    /// Called every frame that the mount steers.
    virtual void Get_Input() {}

protected:
    platform::Ref<Steer_Wheel_CS> steerScript;
};

}  // namespace Varnak::Ostrak
