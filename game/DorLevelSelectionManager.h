#pragma once
// The level-selection screen's component. For now only its process-wide mode flag, which the
// kit's mission hooks test; the screen itself comes with the mode and level selection.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class DorLevelSelectionManager : public platform::Component {
public:
    /// True while free mode is played, false in missions; survives scene loads for the whole run.
    static inline bool isfreemode = false;
};

}  // namespace Varnak::Ostrak
