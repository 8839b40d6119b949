#pragma once
// Base of the Camera_Zoom input adapters: each input scheme writes Camera_Zoom_CS's input fields or calls it.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Camera_Zoom_CS;

class Camera_Zoom_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by Camera_Zoom_CS when it starts; keeps it.
    virtual void Prepare(Camera_Zoom_CS& zoomScript);
    /// Called every frame in which the zoom component takes input.
    virtual void Get_Input() {}

protected:
    platform::Ref<Camera_Zoom_CS> zoomScript;  ///< the zoom component this adapter commands
};

}  // namespace Varnak::Ostrak
