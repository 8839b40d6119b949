#pragma once
// Zoom of the rig's camera by field of view.
#include "platform/core/component.h"

namespace platform {
class Camera;
}

namespace Varnak::Ostrak {

struct CameraPoint;
class Camera_Zoom_Input_00_Base_CS;

class Camera_Zoom_CS : public platform::Component {
public:
    platform::Ref<platform::Camera> Main_Camera;  ///< the camera on this object
    float Min_FOV = 5.0f;           ///< narrowest field of view, degrees
    float Max_FOV = 60.0f;          ///< widest field of view, degrees
    int Input_Type = 0;             ///< from "Get_Input_Type"
    float Zoom_Input = 0.0f;        ///< relative change of the wanted field of view this frame, written by the adapter
    float targetFOV = 0.0f;         ///< wanted field of view, degrees
    float currentFOV = 0.0f;        ///< shown field of view, degrees
    bool enableThisFunction = true; ///< zoom allowed at the current point

    void Start() override;
    void Update() override;

    void Get_Input_Type(int inputType);
    void Change_Camera_Settings(const CameraPoint& point);
    void Pause(bool isPaused);

private:
    platform::Ref<Camera_Zoom_Input_00_Base_CS> inputScript;
};

}  // namespace Varnak::Ostrak
