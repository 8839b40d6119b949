#pragma once
// The hull's shape: the running-gear generator makes the hull's collider and mesh from it.
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Create_Hull_CS : public platform::Component {
public:
    float Length = 6.0f;                 ///< m along Z
    float Width = 1.9f;                  ///< m along X; keep it inside the wheels' inner faces
    float Height = 1.2f;                 ///< m along Y
    float Upper_Front_Angle = 60.0f;     ///< degrees, upper front plate lean back from vertical
    float Upper_Front_Height = 0.6f;     ///< m, vertical span of the upper front plate
    float Lower_Front_Angle = 45.0f;     ///< degrees, lower front plate lean forward-down from vertical
    float Lower_Front_Height = 0.4f;     ///< m, vertical span of the lower front plate
    float Rear_Angle = 10.0f;            ///< degrees, rear plate lean from vertical
    platform::Vector3 Center{0.0f, 0.5f, 0.0f};          ///< m, centre of the hull box in the hull's frame
    platform::Color Body_Color{0.36f, 0.40f, 0.26f, 1.0f};  ///< colour of the hull
    float Fender_Width = 0.0f;           ///< m the track guards reach out from each side over the tracks (0: none)
    float Skirt_Height = 0.0f;           ///< m the side skirts hang from the guards' outer edge (0: none)
    bool Rear_Deck = false;              ///< engine deck with grille slats on the rear of the roof
};

}  // namespace Varnak::Ostrak
