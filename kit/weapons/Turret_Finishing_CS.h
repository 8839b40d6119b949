#pragma once
// Nests a turret's flat authored parts into "Turret_Base" -> "Cannon_Base" -> "Barrel_Base" when
// the tank is created; a child turret then rides on its parent turret.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Turret_Finishing_CS : public platform::Component {
public:
    bool Multiple_barrels_Flag = false;                   ///< several "Barrel_Base" children
    bool Child_Flag = false;                              ///< mounted on another turret
    platform::Ref<platform::Transform> Parent_Transform;  ///< the parent turret's root when Child_Flag

    platform::Ref<platform::Transform> thisTransform;        ///< own object
    platform::Ref<platform::Transform> turretBaseTransform;  ///< "Turret_Base"
    platform::Ref<platform::Transform> cannonBaseTransform;  ///< "Cannon_Base"
    platform::Ref<platform::Transform> barrelBaseTransform;  ///< the (first) "Barrel_Base"

    void Awake() override;
    void Start() override;

private:
    bool Change_Hierarchy();
};

}  // namespace Varnak::Ostrak
