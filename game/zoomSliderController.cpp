#include "game/zoomSliderController.h"

#include "platform/core/describe.h"
#include "platform/ui/slider.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<zoomSliderController> type("zoomSliderController", [](auto& t) {
    t.template base<platform::Component>();
    t.field("mainslider", &zoomSliderController::mainslider);
    t.field("SlideObj", &zoomSliderController::SlideObj);
});
}  // namespace

// Set at creation rather than at start, so hooks running in other components' starts see it.
void zoomSliderController::Awake() { instance = this; }

void zoomSliderController::OnDestroy() {
    if (instance == this) instance.reset();
}

}  // namespace Varnak::Ostrak
