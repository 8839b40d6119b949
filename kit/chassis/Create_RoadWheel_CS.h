#pragma once
// Road wheels on trailing suspension arms: the parameters the group was generated from.
#include <memory>
#include <string>
#include <vector>

#include "kit/chassis/RoadWheelsProp.h"
#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

class Create_RoadWheel_CS : public platform::Component {
public:
    bool Fit_ST_Flag = false;                  ///< authoring switch
    float Sus_Distance = 2.06f;                ///< m, distance between the left and right arm pivots
    int Num = 6;                               ///< arms and road wheels per side
    float Spacing = 0.88f;                     ///< m between neighbouring arms along Z
    float Sus_Length = 0.5f;                   ///< m from an arm's pivot to its wheel axle
    bool Set_Individually = false;             ///< use Sus_Angles instead of Sus_Angle
    float Sus_Angle = 0.0f;                    ///< degrees, arm angle below the horizontal when generated
    std::vector<float> Sus_Angles;             ///< degrees, one angle per arm
    float Sus_Anchor = 0.0f;                   ///< m, hinge anchor offset along the arm
    float Sus_Mass = 30.0f;                    ///< kg per arm
    float Sus_Spring = 900.0f;                 ///< N·m/rad, spring of each arm's hinge
    float Sus_Damper = 20.0f;                  ///< N·m·s/rad, damper of each arm's hinge
    float Sus_Target = 30.0f;                  ///< degrees, spring target of each arm's hinge
    float Sus_Forward_Limit = 30.0f;           ///< degrees the arm may swing down from its generated pose
    float Sus_Backward_Limit = 30.0f;          ///< degrees the arm may swing up from its generated pose
    std::string Sus_L_Mesh;                    ///< left arm mesh asset; empty: the generator's own shape
    std::string Sus_R_Mesh;                    ///< right arm mesh asset; empty: the generator's own shape
    int Sus_Materials_Num = 1;                 ///< number of arm materials
    std::vector<std::string> Sus_Materials;    ///< arm material assets
    std::string Sus_L_Material;                ///< left arm material asset; empty: the default look
    std::string Sus_R_Material;                ///< right arm material asset; empty: the default look
    float Reinforce_Radius = 0.5f;             ///< m, reinforcement collider of each arm (Reinforce_Layer)
    float Wheel_Distance = 2.7f;               ///< m between the left and right wheel centres
    float Wheel_Mass = 30.0f;                  ///< kg per road wheel
    float Wheel_Radius = 0.3f;                 ///< m, road wheel radius
    std::shared_ptr<platform::PhysicMaterial> Collider_Material; ///< wheel surface; null: the generator's standard one
    std::string Wheel_Mesh;                    ///< wheel mesh asset; empty: the generator's own shape
    int Wheel_Materials_Num = 1;               ///< number of wheel materials
    std::vector<std::string> Wheel_Materials;  ///< wheel material assets
    std::string Wheel_Material;                ///< wheel material asset; empty: the default look
    bool Drive_Wheel = true;                   ///< the wheels are driven (Drive_Flag of the group)
    bool Use_BrakeTurn = true;                 ///< the wheels take the brake-turn drag
    bool Wheel_Resize = false;                 ///< the wheels carry a Wheel_Resize_CS
    float ScaleDown_Size = 0.5f;               ///< start scale of Wheel_Resize_CS
    float Return_Speed = 0.05f;                ///< scale per frame of Wheel_Resize_CS
    bool Has_Changed = false;                  ///< authoring bookkeeping

    /// The current swing of every left arm, for the static track.
    RoadWheelsProp Get_Current_Angles() const;
};

}  // namespace Varnak::Ostrak
