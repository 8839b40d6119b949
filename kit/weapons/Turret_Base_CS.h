#pragma once
// Authoring record of a turret's "Turret_Base": the turret body.
#include "kit/weapons/Turret_Parts_00_Base_CS.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Turret_Base_CS : public Turret_Parts_00_Base_CS {
public:
    platform::Ref<platform::GameObject> Damage_Effect_Object;  ///< effect template shown when the turret is destroyed
};

}  // namespace Varnak::Ostrak
