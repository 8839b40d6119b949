#pragma once
// On a tank root: the row of the tank table the tank is built to. The table's figures are written
// onto the tank's parts when its file is loaded; copies of a built tank keep what they were given.
#include <string>

#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Tank_Row_CS : public platform::Component {
public:
    std::string Tank;  ///< row name in the tank table ("scout")

    bool applied = false;  ///< the row's figures are on the tank; instances' own overrides then stay

    void OnCloned(const platform::Component& original) override;
};

}  // namespace Varnak::Ostrak
