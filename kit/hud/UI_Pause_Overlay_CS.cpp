/*
 * Each frame compares the overlay's active state with the pause condition and switches it only
 * when the two differ.
 */
#include "kit/hud/UI_Pause_Overlay_CS.h"

#include "kit/battle/Mission_Hooks.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Pause_Overlay_CS> type("UI_Pause_Overlay_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Overlay", &UI_Pause_Overlay_CS::Overlay);
});
}  // namespace

// The time scale is compared with exactly 0, so slow motion at 0.1 is no pause.
void UI_Pause_Overlay_CS::Update() {
    // A pause panel of the shell says it already.
    const bool paused = platform::Time::timeScale() == 0.0f && !Mission_Hooks::Get().Menu_Over_Battle();
    if (Overlay && Overlay->activeSelf() != paused) Overlay->SetActive(paused);
}

}  // namespace Varnak::Ostrak
