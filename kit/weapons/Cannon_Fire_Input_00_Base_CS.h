#pragma once
// Base of the fire adapters: one per gun, added by Cannon_Fire_CS for the tank's input type.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Cannon_Fire_CS;

class Cannon_Fire_Input_00_Base_CS : public platform::Component {
public:
    /// Keeps the fire controller; adapters that need more look it up here.
    virtual void Prepare(Cannon_Fire_CS& cannonFireScript);
    /// Polled by the controller every frame while the gun is loaded; calls its Fire().
    virtual void Get_Input() {}

protected:
    platform::Ref<Cannon_Fire_CS> cannonFireScript;  ///< the gun's fire controller
};

}  // namespace Varnak::Ostrak
