#pragma once
// Steered wheels: shaft, suspension, hubs and wheels.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

class Create_SteeredWheel_CS : public platform::Component {
public:
    float Shaft_Mass = 300.0f;                 ///< kg
    std::string Shaft_Mesh;                    ///< shaft mesh asset; empty: the generator's own shape
    int Shaft_Materials_Num = 1;               ///< number of shaft materials
    std::vector<std::string> Shaft_Materials;  ///< shaft material assets
    float Shaft_Collider_Radius = 0.5f;        ///< m
    float Sus_Vertical_Range = 0.1f;           ///< m
    float Sus_Vertical_Spring = 100000.0f;     ///< N/m
    float Sus_Vertical_Damper = 250.0f;        ///< N·s/m
    float Sus_Torsion_Range = 20.0f;           ///< degrees
    float Sus_Torsion_Spring = 100000.0f;      ///< N·m/rad
    float Sus_Torsion_Damper = 250.0f;         ///< N·m·s/rad
    float Sus_Anchor_Offset_Y = 0.0f;          ///< m
    float Sus_Anchor_Offset_Z = 0.0f;          ///< m
    float Hub_Distance = 1.4f;                 ///< m
    float Hub_Offset_Y = 0.0f;                 ///< m
    float Hub_Offset_Z = 0.0f;                 ///< m
    float Hub_Mass = 50.0f;                    ///< kg
    float Hub_Spring = 2000.0f;                ///< N·m/rad, steering spring of the hub hinge
    std::string Hub_Mesh_L;                    ///< left hub mesh asset; empty: the generator's own shape
    std::string Hub_Mesh_R;                    ///< right hub mesh asset; empty: the generator's own shape
    int Hub_Materials_Num = 1;                 ///< number of hub materials
    std::vector<std::string> Hub_Materials;    ///< hub material assets
    float Hub_Anchor_Offset_X = 0.0f;          ///< m
    float Hub_Anchor_Offset_Z = 0.0f;          ///< m
    float Hub_Collider_Radius = 0.15f;         ///< m
    float Wheel_Distance = 1.64f;              ///< m
    float Wheel_Radius = 0.41f;                ///< m
    std::shared_ptr<platform::PhysicMaterial> Wheel_Collider_Material; ///< wheel surface; null: the generator's standard one
    float Wheel_Offset_Y = 0.0f;               ///< m
    float Wheel_Offset_Z = 0.0f;               ///< m
    float Wheel_Mass = 50.0f;                  ///< kg
    std::string Wheel_Mesh;                    ///< wheel mesh asset; empty: the generator's own shape
    int Wheel_Materials_Num = 1;               ///< number of wheel materials
    std::vector<std::string> Wheel_Materials;  ///< wheel material assets
    bool Steer_Flag = true;                    ///< the hubs are steered
    bool Reverse_Flag = false;                 ///< steer the opposite way (Reverse -1)
    float Max_Angle = 35.0f;                   ///< degrees at full input
    float Rotation_Speed = 45.0f;              ///< degrees per second
    bool Drive_Wheel = false;                  ///< the wheels are driven
    bool Has_Changed = false;                  ///< authoring bookkeeping
};

}  // namespace Varnak::Ostrak
