/*
 * Start launches a coroutine that fills the bar frame by frame in real time and then asks for the
 * scene. If the load is refused, the error goes to the log and, where there is a status text, to
 * the screen.
 */
#include "game/DorSplash.h"

#include <algorithm>

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorSplash> type("DorSplash", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Scene_Name", &DorSplash::Scene_Name);
    t.field("Minimum_Seconds", &DorSplash::Minimum_Seconds);
    t.field("progressBar", &DorSplash::progressBar);
    t.field("progressText", &DorSplash::progressText);
});
}  // namespace

void DorSplash::Start() { StartCoroutine(Load()); }

platform::Routine DorSplash::Load() {
    // A negative time counts as zero; the loop is then skipped, so shown / seconds cannot divide
    // by zero. With 1.5 s, the bar stands at half after 0.75 s.
    const float seconds = std::max(0.0f, Minimum_Seconds);
    float shown = 0;
    while (shown < seconds) {
        if (progressBar) progressBar->setFillAmount(shown / seconds);
        co_await platform::NextFrame{};
        shown += platform::Time::unscaledDeltaTime();
    }
    if (progressBar) progressBar->setFillAmount(1);
    if (!platform::SceneManager::LoadScene(Scene_Name)) {
        platform::Log::Error("start-up: the scene '" + Scene_Name + "' could not be loaded");
        if (progressText) progressText->text = "The main menu could not be loaded: see the log.";
    }
}

}  // namespace Varnak::Ostrak
