#pragma once
// Keeps only the tutorial hints of the scene's input scheme: at start it removes every other
// scheme's hint objects, then itself.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

/// The hint objects of one input scheme.
struct Tutorial_Messages {
    std::vector<platform::Ref<platform::GameObject>> targetObjects;
};

class Tutorial_Message_Controller_CS : public platform::Component {
public:
    std::vector<Tutorial_Messages> tutorialMessagesGroups;  ///< indexed by input type

    void Start() override;
};

}  // namespace Varnak::Ostrak
