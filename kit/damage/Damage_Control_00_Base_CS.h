#pragma once
// Base of the damage receivers: a component on a collider's object that knows which part of its
// tank the collider belongs to and forwards hits to the tank's damage centre.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Damage_Control_Center_CS;

class Damage_Control_00_Base_CS : public platform::Component {
public:
    platform::Ref<Damage_Control_Center_CS> centerScript;  ///< the tank's damage centre (nearest ancestor)

    void Start() override;

    /// Set-up when the scene starts; finds the centre.
    virtual void Initialize();
    /// Hands `damage` of a shell of `bulletType` (0 AP, 1 HE) on; true when it destroyed the part.
    virtual bool Get_Damage(float damage, int bulletType);
    /// The part for the trace: "hull", "turret 0", "left track", ...
    virtual std::string Part_Name() const;

protected:
    /// The centre, found on demand when a hit comes before this receiver started.
    Damage_Control_Center_CS* Center();
};

}  // namespace Varnak::Ostrak
