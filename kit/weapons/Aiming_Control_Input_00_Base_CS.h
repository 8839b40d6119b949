#pragma once
// Base of the aiming input adapters: each input scheme turns the player's controls into the
// aiming controller's commands.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Aiming_Control_CS;

class Aiming_Control_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by the aiming controller when it starts; keeps the controller.
    virtual void Prepare(Aiming_Control_CS& aimingScript);
    /// Called once per frame, after the frame's updates, while the tank is selected.
    virtual void Get_Input() {}

protected:
    platform::Ref<Aiming_Control_CS> aimingScript;  ///< the controller this adapter commands
};

}  // namespace Varnak::Ostrak
