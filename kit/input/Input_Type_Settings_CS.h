#pragma once
// On every tank root: decides the tank's input type at creation (the scene's scheme, or the AI
// scheme for a computer-driven tank) and tells every component of the tank.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Input_Type_Settings_CS : public platform::Component {
public:
    int Input_Type = 0;          ///< the tank's input type; overwritten at creation
    bool Use_Auto_Lead = false;  ///< copied from the scene's manager; handed to the aiming controller

    void Awake() override;
    void Start() override;
    /// The rebuilt parts of a respawned tank learn the input type the old ones had.
    void Respawned();
};

}  // namespace Varnak::Ostrak
