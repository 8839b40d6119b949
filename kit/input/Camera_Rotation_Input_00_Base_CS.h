#pragma once
// Base of the Camera_Rotation input adapters: each input scheme writes Camera_Rotation_CS's input fields or calls it.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Camera_Rotation_CS;

class Camera_Rotation_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by Camera_Rotation_CS when it starts; keeps it.
    virtual void Prepare(Camera_Rotation_CS& rotationScript);
    /// Called every frame in which the rotation component takes input.
    virtual void Get_Input() {}

protected:
    platform::Ref<Camera_Rotation_CS> rotationScript;  ///< the rotation component this adapter commands
};

}  // namespace Varnak::Ostrak
