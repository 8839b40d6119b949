#include "game/DorSplash.h"

#include <algorithm>
#include <memory>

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
    co_await platform::NextFrame{};  // the title is drawn once before the load starts
    std::shared_ptr<platform::SceneLoadOperation> op = platform::SceneManager::LoadSceneAsync(Scene_Name);
    op->allowSceneActivation = false;
    float shown = 0;
    const float minimum = std::max(0.0f, Minimum_Seconds);
    while (!op->isDone()) {
        shown += platform::Time::unscaledDeltaTime();
        // The bar is the slower of the load (held at 0.9 until activation) and the title's time.
        const float loaded = std::clamp(op->progress() / 0.9f, 0.0f, 1.0f);
        const float timed = minimum > 0 ? std::min(1.0f, shown / minimum) : 1.0f;
        if (progressBar) progressBar->setFillAmount(std::min(loaded, timed));
        if (loaded >= 1 && timed >= 1) op->allowSceneActivation = true;
        co_await platform::NextFrame{};
    }
    if (!op->allowSceneActivation) {
        platform::Log::Error("start-up: the scene '" + Scene_Name + "' could not be loaded");
        if (progressText) progressText->text = "The main menu could not be loaded: see the log.";
    }
}

}  // namespace Varnak::Ostrak
