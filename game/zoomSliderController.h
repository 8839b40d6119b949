#pragma once
// The battle scene's zoom-slider holder: the on-screen slider whose value is the gun sight's
// field of view, and its object, which the aiming input shows and hides.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {
class Slider;
}

namespace Varnak::Ostrak {

class zoomSliderController : public platform::Component {
public:
    /// The holder of the running battle scene; reads null in a scene without one.
    static inline platform::Ref<zoomSliderController> instance;

    platform::Ref<platform::Slider> mainslider;      ///< value: the gun sight's field of view, degrees
    platform::Ref<platform::GameObject> SlideObj;    ///< the slider's object, shown while the sight is zoomed

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Varnak::Ostrak
