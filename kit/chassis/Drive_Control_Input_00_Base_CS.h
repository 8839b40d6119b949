#pragma once
// Base of the drive input adapters: each input scheme writes Drive_Control_CS's command fields.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Drive_Control_CS;

class Drive_Control_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by the drive controller when it starts; keeps the controller.
    virtual void Prepare(Drive_Control_CS& controlScript);
    /// Called once per frame while the tank is selected or computer-driven.
    virtual void Drive_Input() {}
    /// The adapter's current gear step, for the speed indicator.
    virtual int Send_Current_Step() { return speedStep; }

protected:
    platform::Ref<Drive_Control_CS> controlScript;
    int speedStep = 0;
};

}  // namespace Varnak::Ostrak
