/*
 * Switches on the animation beside it when its object is enabled while the stored "for" is still
 * 0.
 */
#include "game/autoAimEnable.h"

#include "game/Progress_Keys.h"
#include "platform/core/describe.h"
#include "platform/store/store.h"
#include "platform/ui/ui_animation.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<autoAimEnable> type("autoAimEnable", [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

void autoAimEnable::OnEnable() {
    platform::Store& store = platform::Store::global();
    if (store.GetInt(Progress_Keys::for_) != 0) return;
    if (auto* animation = GetComponent<platform::UiAnimation>()) animation->setEnabled(true);
    // The key is set even when no animation was found, so a later enable does not try again.
    store.SetInt(Progress_Keys::for_, 1);
}

}  // namespace Varnak::Ostrak
