#pragma once
// Removes its object a set time after it starts (effects and leftovers that do not end by themselves).
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Delete_Timer_CS : public platform::Component {
public:
    float Count = 0.0f;  ///< s of game time from start until the object is removed

    void Start() override;
};

}  // namespace Varnak::Ostrak
