#pragma once
// The battle scene's on-screen controls: one group per input scheme, the children "Scheme_0" to
// "Scheme_5" of this object, of which only the group of the scene's scheme is shown.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class DorControlsPanel : public platform::Component {
public:
    void Start() override;

    /// Shows the group of that scheme and hides the others; a scheme without a group shows none.
    void Show_Scheme(int inputType);
};

}  // namespace Varnak::Ostrak
