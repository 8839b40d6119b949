#pragma once
// The camera rig's manager: the tank's camera points and switching between them, and the
// selection that hands the scene's main camera and audio listener to the player's tank.
#include <vector>

#include "kit/cameras/CameraPoint.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {
class AudioListener;
class Camera;
}

namespace Varnak::Ostrak {

class Camera_Points_Manager_Input_00_Base_CS;

class Camera_Points_Manager_CS : public platform::Component {
public:
    platform::Ref<platform::Camera> Main_Camera;  ///< the rig's camera; the first one below when not set
    platform::Ref<platform::AudioListener> Main_AudioListener;  ///< the rig's listener; the first one below when not set
    std::vector<CameraPoint> Camera_Points;       ///< mounts the player steps through
    int index = -1;                               ///< current point; -1 until the first switch
    platform::Vector3 cameraTPVLocalPos;          ///< the camera's local position at start, for third-person points
    int inputType = 0;                            ///< from "Get_Input_Type"
    bool Is_Selected = false;                     ///< from "Selected"

    void Start() override;
    void Update() override;

    /// Next point (wrapping); re-parents the rig to it and tells the rig its settings.
    void Switch_Camera_Point();

    void Selected(bool isSelected);
    void Get_Input_Type(int inputType);
    void Pause(bool isPaused);

private:
    void Apply_Selection();
    platform::Ref<Camera_Points_Manager_Input_00_Base_CS> inputScript;
};

}  // namespace Varnak::Ostrak
