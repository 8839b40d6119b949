#pragma once
// The camera rig's pivot: yaw and pitch. Third-person views keep their heading in the world while
// the tank turns beneath them; first-person views turn with the tank and can level like a head.
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {
class Camera;
}

namespace Varnak::Ostrak {

struct CameraPoint;
class Camera_Rotation_Input_00_Base_CS;

class Camera_Rotation_CS : public platform::Component {
public:
    platform::Ref<platform::Camera> Main_Camera;  ///< the rig's camera; the first one below when not set
    float Horizontal_Speed = 3.0f;      ///< degrees of yaw per unit of horizontal input per frame
    float Vertical_Speed = 2.0f;        ///< degrees of pitch per unit of vertical input per frame
    bool Invert_Flag = false;           ///< inverts vertical input
    bool Use_Clamp = true;              ///< limits third-person pitch to -10..90 degrees
    bool Simulate_Head_Physics = true;  ///< first-person head levelling
    bool Use_Demo_Camera = false;       ///< the demonstration drift replaces the player's input
    bool Use_Swing_Back = false;        ///< third-person: swing back behind the hull after a while without input
    float Swing_Back_Delay = 3.0f;      ///< s without camera input before the swing back starts
    float Swing_Back_Speed = 60.0f;     ///< degrees of yaw per second while swinging back
    int Input_Type = 0;                 ///< from "Get_Input_Type"; 99 with Use_Demo_Camera
    int Rotation_Type = 1;              ///< from the current point: 0 fixed, 1 third-person, 2 first-person
    bool Enable_Auto_Look = true;       ///< from the current point
    float Horizontal_Input = 0.0f;      ///< written by the adapter every frame
    float Vertical_Input = 0.0f;        ///< written by the adapter every frame

    platform::Vector3 targetAngles;   ///< wanted euler angles, degrees (x roll, y yaw, z pitch)
    platform::Vector3 currentAngles;  ///< shown euler angles, degrees
    int invertNum = 1;                ///< -1 with Invert_Flag, else 1
    float idleTime = 0.0f;            ///< s since the last camera input or swing, for the swing back

    static constexpr float Max_Turn_Speed = 1080.0f;  ///< degrees per second the view may turn

    void Start() override;
    void Update() override;

    /// Swings the view toward a world point (when the point allows it).
    void Look_At_Target(const platform::Vector3& point);
    /// Swings the view ahead of the tank.
    void Look_Forward();
    /// Wanted pitch 0.
    void Reset_Vertical_Rotation();

    void Get_Input_Type(int inputType);
    void Change_Camera_Settings(const CameraPoint& point);
    void Pause(bool isPaused);

private:
    void Third_Person();
    void First_Person();
    void Swing_To(const platform::Vector3& point, float thirdPersonPitch);
    void Swing_Back();
    /// Degrees from the view direction to a world point, in the sense the yaw turns; false straight above or below.
    bool Bearing_Of(const platform::Vector3& point, float& angle) const;
    platform::Ref<Camera_Rotation_Input_00_Base_CS> inputScript;
};

}  // namespace Varnak::Ostrak
