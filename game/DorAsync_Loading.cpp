#include "game/DorAsync_Loading.h"

#include <algorithm>
#include <cmath>

#include "game/DorMainMenu_Handler.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorAsync_Loading> type("DorAsync_Loading", [](auto& t) {
    t.template base<platform::Component>();
    t.field("loadingSlider", &DorAsync_Loading::loadingSlider);
    t.field("loadingText", &DorAsync_Loading::loadingText);
    t.field("Mission_Scene", &DorAsync_Loading::Mission_Scene);
    t.field("Free_Mode_Scene", &DorAsync_Loading::Free_Mode_Scene);
    t.message("loadButton", &DorAsync_Loading::loadButton);
    t.message("loadButtonFreeMode", &DorAsync_Loading::loadButtonFreeMode);
});
}  // namespace

void DorAsync_Loading::Awake() { instance = this; }

void DorAsync_Loading::OnDestroy() {
    if (instance == this) instance.reset();
}

void DorAsync_Loading::loadButton() { start(Mission_Scene); }
void DorAsync_Loading::loadButtonFreeMode() { start(Free_Mode_Scene); }

void DorAsync_Loading::start(const std::string& scene) {
    if (loading_) return;  // a second tap must not start a second load and switch
    loading_ = true;
    StartCoroutine(Load(scene));
}

platform::Routine DorAsync_Loading::Load(std::string scene) {
    co_await platform::NextFrame{};
    std::shared_ptr<platform::SceneLoadOperation> op = platform::SceneManager::LoadSceneAsync(scene);
    op->allowSceneActivation = false;
    platform::Log::Line("Pro :" + std::to_string(op->progress()));
    // The bar starts wherever the image was left; without an image the panel still keeps time.
    float fill = loadingSlider ? loadingSlider->fillAmount() : 0.0f;
    while (!op->isDone()) {
        fill = std::clamp(fill + platform::Time::deltaTime() * Fill_Rate, 0.0f, 1.0f);
        if (loadingSlider) loadingSlider->setFillAmount(fill);
        if (loadingText) loadingText->text = "<size=150>" + std::to_string(std::lround(fill * 100)) + "%</size>";
        // At least: a bar that clamps at 1 is full, whatever rounding the sum went through.
        if (op->progress() >= 0.9f && fill >= 1) op->allowSceneActivation = true;
        co_await platform::NextFrame{};
    }
    if (!op->allowSceneActivation) {
        // Done while held back: the load failed (the scene manager logged why); the menu stays.
        loading_ = false;
        platform::Log::Error("loading '" + scene + "' failed; back to the menu");
        if (DorMainMenu_Handler* menu = DorMainMenu_Handler::instance.get()) menu->Open_Panel(DorMainMenu_Handler::Panel::Main);
    }
}

}  // namespace Varnak::Ostrak
