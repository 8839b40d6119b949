#pragma once
// Fields shared by the sprocket and idler records (the sprocket's defaults).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

class Create_SprocketIdler_Base_CS : public platform::Component {
public:
    bool Static_Flag = false;                  ///< generate a visual-only wheel
    float Radius_Offset = 0.0f;                ///< m, radius correction of the visual-only wheel
    bool Invisible_Physics_Wheel = false;      ///< the physics wheel shows no mesh
    bool Arm_Flag = false;                     ///< generate a carrier arm for the wheel
    float Arm_Distance = 2.2f;                 ///< m between the left and right arm pivots
    float Arm_Length = 0.15f;                  ///< m, arm length
    float Arm_Angle = 60.0f;                   ///< degrees, arm angle above the rear horizontal
    std::string Arm_L_Mesh;                    ///< left arm mesh asset; empty: the generator's own shape
    std::string Arm_R_Mesh;                    ///< right arm mesh asset; empty: the generator's own shape
    int Arm_Materials_Num = 1;                 ///< number of arm materials
    std::vector<std::string> Arm_Materials;    ///< arm material assets
    std::string Arm_L_Material;                ///< left arm material asset; empty: the default look
    std::string Arm_R_Material;                ///< right arm material asset; empty: the default look
    float Wheel_Distance = 2.7f;               ///< m between the left and right wheel centres
    float Wheel_Mass = 30.0f;                  ///< kg per wheel
    float Wheel_Radius = 0.375f;               ///< m, wheel radius
    std::shared_ptr<platform::PhysicMaterial> Collider_Material; ///< wheel surface; null: the generator's standard one
    std::string Wheel_Mesh;                    ///< wheel mesh asset; empty: the generator's own shape
    int Wheel_Materials_Num = 1;               ///< number of wheel materials
    std::vector<std::string> Wheel_Materials;  ///< wheel material assets
    std::string Wheel_Material;                ///< wheel material asset; empty: the default look
    bool Drive_Wheel = true;                   ///< the wheels are driven
    bool Wheel_Resize = true;                  ///< the wheels carry a Wheel_Resize_CS
    float ScaleDown_Size = 0.7f;               ///< start scale of Wheel_Resize_CS
    float Return_Speed = 0.05f;                ///< scale per frame of Wheel_Resize_CS
    bool Has_Changed = false;                  ///< authoring bookkeeping
};

}  // namespace Varnak::Ostrak
