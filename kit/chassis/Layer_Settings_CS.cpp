/*
 * Checks the layer masks at compile time and applies the layer-pair collision rules, which start
 * broad and then reopen single pairs.
 */
#include "kit/chassis/Layer_Settings_CS.h"

#include "platform/physics/physics.h"

namespace Varnak::Ostrak {

namespace {
// Clears one bit per listed layer: {2, 10, 14} removes 4 + 1024 + 16384 = 17412, which leaves
// -17413 as a signed value.
constexpr int32_t maskWithout(std::initializer_list<int> layers) {
    uint32_t m = 0xffffffffu;
    for (int l : layers) m &= ~(uint32_t{1} << l);
    return static_cast<int32_t>(m);
}
static_assert(Layer_Settings_CS::Layer_Mask == maskWithout({2, 10, 14}));
static_assert(Layer_Settings_CS::Aiming_Layer_Mask == maskWithout({2, 9, 10, 14}));
static_assert(Layer_Settings_CS::Anti_Slipping_Layer_Mask == maskWithout({2, 10, 11, 14}));
static_assert(Layer_Settings_CS::Detect_Body_Layer_Mask == int32_t{1} << 11);
}  // namespace

void Layer_Settings_CS::Layers_Collision_Settings() {
    using platform::Physics;
    Physics::IgnoreLayerCollision(Wheels_Layer, Wheels_Layer, true);
    Physics::IgnoreLayerCollision(Wheels_Layer, Body_Layer, true);
    for (int i = 0; i <= maxLayersNum; ++i) Physics::IgnoreLayerCollision(Reinforce_Layer, i, true);
    Physics::IgnoreLayerCollision(Bullet_Layer, Bullet_Layer, true);
    Physics::IgnoreLayerCollision(Bullet_Layer, Wheels_Layer, true);
    for (int i = 0; i <= maxLayersNum; ++i) Physics::IgnoreLayerCollision(Armor_Collider_Layer, i, true);
    // Must follow the loop above, which has just switched this pair off; shells are the one layer
    // left hitting armour.
    Physics::IgnoreLayerCollision(Armor_Collider_Layer, Bullet_Layer, false);
    for (int i = 0; i <= maxLayersNum; ++i) Physics::IgnoreLayerCollision(Extra_Collider_Layer, i, true);
    // Reopened after its loop for the same reason, so extra colliders meet only each other.
    Physics::IgnoreLayerCollision(Extra_Collider_Layer, Extra_Collider_Layer, false);
}

}  // namespace Varnak::Ostrak
