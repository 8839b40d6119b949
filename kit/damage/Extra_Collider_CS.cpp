/*
 * Moves its object to the extra-collider layer at start, then destroys only this component, so the
 * object and its collider stay on that layer.
 */
#include "kit/damage/Extra_Collider_CS.h"

#include "kit/chassis/Layer_Settings_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Extra_Collider_CS> type("Extra_Collider_CS", [](auto& t) {
    t.template base<platform::Component>();
});
}  // namespace

void Extra_Collider_CS::Start() {
    gameObject().setLayer(Layer_Settings_CS::Extra_Collider_Layer);
    platform::Destroy(this);
}

}  // namespace Varnak::Ostrak
