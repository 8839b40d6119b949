#pragma once
// Road wheels on parent and child arms (bogies).
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

class Create_RoadWheel_Type89_CS : public platform::Component {
public:
    bool Fit_ST_Flag = false;             ///< authoring switch
    float Distance = 1.78f;               ///< m between the left and right bogies
    int ParentArm_Num = 2;                ///< parent arms per side
    float ParentArm_Spacing = 1.6f;       ///< m between parent arms along Z
    float ParentArm_Offset_Y = 0.0f;      ///< m
    float ParentArm_Mass = 100.0f;        ///< kg
    float ParentArm_LinearLimit = 0.1f;   ///< m of vertical travel
    float ParentArm_AngleLimit = 15.0f;   ///< degrees
    float ParentArm_Spring = 400000.0f;   ///< N/m
    float ParentArm_Damper = 40000.0f;    ///< N·s/m
    std::string ParentArm_L_Mesh;         ///< left parent arm mesh asset; empty: the generator's own shape
    std::string ParentArm_R_Mesh;         ///< right parent arm mesh asset; empty: the generator's own shape
    std::string ParentArm_L_Material;     ///< left parent arm material asset; empty: the default look
    std::string ParentArm_R_Material;     ///< right parent arm material asset; empty: the default look
    int ChildArm_Num = 2;                 ///< child arms per parent arm
    float ChildArm_Spacing = 0.8f;        ///< m
    float ChildArm_Offset_Y = 0.0f;       ///< m
    float ChildArm_Mass = 100.0f;         ///< kg
    float ChildArm_AngleLimit = 15.0f;    ///< degrees
    float ChildArm_Damper = 100.0f;       ///< N·m·s/rad
    std::string ChildArm_L_Mesh;          ///< left child arm mesh asset; empty: the generator's own shape
    std::string ChildArm_R_Mesh;          ///< right child arm mesh asset; empty: the generator's own shape
    std::string ChildArm_L_Material;      ///< left child arm material asset; empty: the default look
    std::string ChildArm_R_Material;      ///< right child arm material asset; empty: the default look
    int Wheel_Num = 2;                    ///< wheels per child arm
    float Wheel_Spacing = 0.4f;           ///< m
    float Wheel_Offset_Y = 0.0f;          ///< m
    float Wheel_Mass = 100.0f;            ///< kg
    float Wheel_Radius = 0.12f;           ///< m
    std::shared_ptr<platform::PhysicMaterial> Wheel_Collider_Material; ///< wheel surface; null: the generator's standard one
    std::string Wheel_Mesh;               ///< wheel mesh asset; empty: the generator's own shape
    std::string Wheel_Material;           ///< wheel material asset; empty: the default look
    bool Drive_Wheel = true;              ///< the wheels are driven
    bool Wheel_Resize = false;            ///< the wheels carry a Wheel_Resize_CS
    float ScaleDown_Size = 0.5f;          ///< start scale of Wheel_Resize_CS
    float Return_Speed = 0.05f;           ///< scale per frame of Wheel_Resize_CS
    bool Has_Changed = false;             ///< authoring bookkeeping
};

}  // namespace Varnak::Ostrak
