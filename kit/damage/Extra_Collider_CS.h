#pragma once
// Marks an additional collider: it moves to the extra-collider layer, which aiming casts and
// blasts ignore, and the marker goes.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Extra_Collider_CS : public platform::Component {
public:
    void Start() override;
};

}  // namespace Varnak::Ostrak
