#pragma once
// The scene's remote spectator camera: when switched on it takes over from the player's tank
// cameras, jumps to the fixed position nearest that tank and keeps the tank in view.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace platform {
class AudioListener;
class Camera;
class Transform;
}

namespace Varnak::Ostrak {

class Camera_Points_Manager_CS;
class RC_Camera_Input_00_Base_CS;

class RC_Camera_CS : public platform::Component {
public:
    platform::Ref<platform::Camera> RC_Camera;          ///< the remote camera; the one on this object when not set
    float Horizontal_Speed = 1.0f;                      ///< degrees per unit of turn input, mouse mode
    float Vertical_Speed = 1.0f;                        ///< degrees per unit of turn input, mouse mode
    float Min_FOV = 1.0f;                               ///< narrowest field of view, degrees
    float Max_FOV = 50.0f;                              ///< widest field of view, degrees
    platform::Ref<platform::Transform> Position_Pack;   ///< its children are the camera positions, in order
    bool Is_Enabled = false;                            ///< the remote view is wanted
    bool Use_Analog_Stick = false;                      ///< turn mode: stick (true) or mouse; cleared by the mouse adapter
    float Zoom_Input = 0.0f;                            ///< relative change of the wanted view this frame, written by the adapter
    float Horizontal_Input = 0.0f;                      ///< turn input, written by the adapter
    float Vertical_Input = 0.0f;                        ///< turn input, written by the adapter
    bool Is_Turning = false;                            ///< the adapter turns the camera instead of looking at the tank
    std::vector<platform::Ref<platform::Transform>> cameraPositions;  ///< taken from Position_Pack
    float targetFOV = 0.0f;                             ///< wanted field of view, degrees
    float currentFOV = 0.0f;                            ///< shown field of view, degrees
    platform::Vector3 currentAngles;                    ///< last Euler angles set while turning, degrees
    platform::Vector3 lookAtUp{0, 1, 0};                ///< up direction used when looking at the tank
    int currentPosIndex = -1;                           ///< position in use
    int inputType = 0;                                  ///< replaced by the scene's input type when a manager exists

    void Start() override;
    void LateUpdate() override;

    /// For a screen button: the remote view on or off.
    void Switch_RC_Camera();
    void Pause(bool isPaused);

    /// The tank followed now: its rig and its hull (none until a selected rig is found).
    Camera_Points_Manager_CS* Target_Rig() const { return targetRig.get(); }
    platform::Transform* Target_Body() const { return targetBody.get(); }

private:
    bool Find_Target();
    void Set_Remote_View(bool on);
    void Take_Nearest_Position();
    void Zoom();
    void Aim();

    platform::Ref<platform::AudioListener> rcListener;
    platform::Ref<Camera_Points_Manager_CS> targetRig;
    platform::Ref<platform::Camera> targetMainCamera;
    platform::Ref<platform::AudioListener> targetMainListener;
    platform::Ref<platform::Transform> targetBody;
    platform::Ref<platform::Camera> targetGunCamera;
    platform::Ref<RC_Camera_Input_00_Base_CS> inputScript;
};

}  // namespace Varnak::Ostrak
