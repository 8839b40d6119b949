#pragma once
// A hint that animates once ever: the first time its object shows, its animation starts and "for"
// remembers it.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class autoAimEnable : public platform::Component {
public:
    void OnEnable() override;
};

}  // namespace Varnak::Ostrak
