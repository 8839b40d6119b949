#pragma once
// Swing balls on configurable joints to the hull.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

class Create_SwingBall_CS : public platform::Component {
public:
    float Distance = 2.7f;                     ///< m between the left and right balls
    int Num = 1;                               ///< balls per side
    float Spacing = 1.7f;                      ///< m between neighbouring balls along Z
    bool Set_Individually = false;             ///< use Pos_Array instead of Num and Spacing
    std::vector<platform::Vector3> Pos_Array;  ///< m, left-side ball positions in the group's frame
    float Mass = 10.0f;                        ///< kg per ball
    bool Gravity = false;                      ///< the balls feel gravity
    float Radius = 0.1f;                       ///< m, sphere collider radius
    float Range = 0.3f;                        ///< m of travel along the ball's own Y, each way
    float Spring = 500.0f;                     ///< N/m
    float Damper = 100.0f;                     ///< N·s/m
    int Layer = 0;                             ///< layer of the balls
    std::shared_ptr<platform::PhysicMaterial> Collider_Material; ///< wheel surface; null: the generator's standard one
    bool Has_Changed = false;                  ///< authoring bookkeeping
};

}  // namespace Varnak::Ostrak
