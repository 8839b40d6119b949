#pragma once
// Support (return) wheels above the road wheels.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

class Create_SupportWheel_CS : public platform::Component {
public:
    float Wheel_Distance = 2.7f;               ///< m between the left and right wheel centres
    int Num = 3;                               ///< wheels per side
    float Spacing = 1.7f;                      ///< m between neighbouring wheels along Z
    float Wheel_Mass = 20.0f;                  ///< kg per wheel
    float Wheel_Radius = 0.21f;                ///< m, wheel radius
    std::shared_ptr<platform::PhysicMaterial> Collider_Material; ///< wheel surface; null: the generator's standard one
    std::string Wheel_Mesh;                    ///< wheel mesh asset; empty: the generator's own shape
    int Wheel_Materials_Num = 1;               ///< number of wheel materials
    std::vector<std::string> Wheel_Materials;  ///< wheel material assets
    std::string Wheel_Material;                ///< wheel material asset; empty: the default look
    bool Drive_Wheel = true;                   ///< the wheels are driven
    bool Wheel_Resize = false;                 ///< the wheels carry a Wheel_Resize_CS
    float ScaleDown_Size = 0.5f;               ///< start scale of Wheel_Resize_CS
    float Return_Speed = 0.05f;                ///< scale per frame of Wheel_Resize_CS
    bool Static_Flag = false;                  ///< generate visual-only wheels
    float Radius_Offset = 0.0f;                ///< m, radius correction of the visual-only wheels
    bool Has_Changed = false;                  ///< authoring bookkeeping
};

}  // namespace Varnak::Ostrak
