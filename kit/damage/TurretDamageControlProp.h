#pragma once
// Hit points and destruction settings of one turret, an entry of the damage centre's list.
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

struct TurretDamageControlProp {
    platform::Ref<platform::Transform> turretBaseTransform;  ///< the turret's "Turret_Base"; cleared once destroyed
    float hitPoints = 1000.0f;        ///< turret hit points
    float damageThreshold = 100.0f;   ///< hits below this are ignored
    bool blowOff = false;             ///< the destroyed turret is thrown off the hull
    float mass = 200.0f;              ///< body mass of a thrown turret, kg
    platform::Ref<platform::GameObject> destroyedEffect;  ///< effect attached to the destroyed turret
};

}  // namespace Varnak::Ostrak
