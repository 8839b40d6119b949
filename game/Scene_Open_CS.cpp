/*
 * Reacts to a button press by switching off the screen's buttons, fading out and loading the named
 * scene. Button_Push fills frozen_ and starts Open, which uses that list to undo the freeze if the
 * load fails.
 */
#include "game/Scene_Open_CS.h"

#include "kit/hud/Fade_Control_CS.h"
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
        // Only components that were on are remembered, so a failed load does not switch on
        // something that was off before the press.
        if (!c || !c->enabled()) return;
        c->setEnabled(false);
        frozen_.emplace_back(c);
    };
    frozen_.clear();
    platform::Button* own = GetComponent<platform::Button>();
    freeze(own);
    for (platform::Button* button : gameObject().scene().FindObjectsOfType<platform::Button>()) {
        // The pressed button is already frozen, and it keeps its graphic and text while the others
        // lose theirs.
        if (button == own) continue;
        freeze(button->targetGraphic.get());
        freeze(button->text());
        freeze(button);
    }
    StartCoroutine(Open());
}

platform::Routine Scene_Open_CS::Open() {
    platform::Ref<Fade_Control_CS> fade = gameObject().scene().FindObjectOfType<Fade_Control_CS>();
    if (fade) {
        fade->StartCoroutine(fade->Fade_Out());
        // The fade runs as a coroutine of its own, so this wait holds back the load for the length
        // of the fade.
        co_await platform::WaitForSeconds{fade->Fade_Time};
    }
    if (!platform::SceneManager::LoadScene(Scene_Name)) {
        // No such scene (the scene manager said so): the screen comes back and stays usable.
        for (auto& c : frozen_)
            if (c) c->setEnabled(true);
        frozen_.clear();
        if (fade) fade->StartCoroutine(fade->Fade_In());
    }
}

}  // namespace Varnak::Ostrak
