#include "game/Scene_Open_CS.h"

#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Scene_Open_CS> type("Scene_Open_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Scene_Name", &Scene_Open_CS::Scene_Name);
    t.message("Button_Push", &Scene_Open_CS::Button_Push);
});
}  // namespace

void Scene_Open_CS::Button_Push() {
    platform::Time::setTimeScale(1);
    auto freeze = [this](platform::Component* c) {
        if (!c || !c->enabled()) return;
        c->setEnabled(false);
        frozen_.emplace_back(c);
    };
    frozen_.clear();
    platform::Button* own = GetComponent<platform::Button>();
    freeze(own);
    for (platform::Button* button : gameObject().scene().FindObjectsOfType<platform::Button>()) {
        if (button == own) continue;
        freeze(button->targetGraphic.get());
        freeze(button->text());
        freeze(button);
    }
    StartCoroutine(Open());
}

platform::Routine Scene_Open_CS::Open() {
    // The screen fade of the battle HUD joins here once the scenes carry one.
    if (!platform::SceneManager::LoadScene(Scene_Name)) {
        // No such scene (the scene manager said so): the screen stays usable.
        for (auto& c : frozen_)
            if (c) c->setEnabled(true);
        frozen_.clear();
    }
    co_return;
}

}  // namespace Varnak::Ostrak
