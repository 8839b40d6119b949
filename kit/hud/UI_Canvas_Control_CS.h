#pragma once
// Switches a whole canvas on and off from the Delete key or a button.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace Varnak::Ostrak {

class UI_Canvas_Control_CS : public platform::Component {
public:
    platform::Ref<platform::Canvas> thisCanvas;  ///< the canvas on this object
    bool isEnabled = true;                       ///< the canvas is shown

    void Start() override;
    void Update() override;

    /// For a UI button: flips the canvas.
    void Button_Push();
};

}  // namespace Varnak::Ostrak
