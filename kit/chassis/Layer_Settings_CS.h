#pragma once
// Physics layers of a tank, the ray masks built on them and the layer-pair collision rules.
#include <cstdint>

namespace Varnak::Ostrak {

class Layer_Settings_CS {
public:
    static constexpr int Wheels_Layer = 9;            ///< physics wheels
    static constexpr int Reinforce_Layer = 10;        ///< reinforcement colliders of the running gear
    static constexpr int Body_Layer = 11;             ///< hulls
    static constexpr int Bullet_Layer = 12;           ///< shells
    static constexpr int Armor_Collider_Layer = 13;   ///< armour and track colliders
    static constexpr int Extra_Collider_Layer = 14;   ///< extra colliders
    static constexpr int maxLayersNum = 14;           ///< highest layer the collision rules touch

    static constexpr int32_t Layer_Mask = -17413;                ///< all but 2, 10, 14
    static constexpr int32_t Aiming_Layer_Mask = -17925;         ///< all but 2, 9, 10, 14
    static constexpr int32_t Anti_Slipping_Layer_Mask = -19461;  ///< all but 2, 10, 11, 14
    static constexpr int32_t Detect_Body_Layer_Mask = 2048;      ///< 11 only

    /// Sets the layer-pair collision switches; later steps override earlier ones for the same pair.
    static void Layers_Collision_Settings();
};

}  // namespace Varnak::Ostrak
