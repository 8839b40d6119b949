#include "platform/ui/ui_module.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/services/app.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
// After the renderer, so the UI paints over the 3-D image.
constexpr int kUiModuleOrder = 500;
const bool registered = [] {
    Engine::RegisterModule(kUiModuleOrder, [](Engine& e) { return std::make_unique<UiModule>(e); });
    return true;
}();

std::optional<Vector2> locate(Engine& engine, std::string_view path) {
    Scene& scene = engine.scene();
    GameObject* go = scene.Find(path);
    if (!go || !go->activeInHierarchy()) return std::nullopt;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    UiModule::LayoutScene(scene);
    return rt->screenCenter();
}
}  // namespace

UiModule::UiModule(Engine& engine) : engine_(engine) {
    InputState::SetRouter([this](Engine& e) { route(e); });
    InputScriptPlayer::SetClickLocator([this](std::string_view path) { return locate(engine_, path); });
}

UiModule::~UiModule() {
    InputState::SetRouter(nullptr);
    InputScriptPlayer::SetClickLocator(nullptr);
    GUI::SetTarget(nullptr, 0);
}

Vector2 UiModule::screenSize() {
    return {static_cast<float>(App::ScreenWidth()), static_cast<float>(App::ScreenHeight())};
}

void UiModule::LayoutScene(Scene& scene) {
    Vector2 s = screenSize();
    UiWorld::Of(scene).Layout(s.x, s.y);
}

void UiModule::route(Engine& engine) {
    Scene& scene = engine.scene();
    LayoutScene(scene);
    router_.Route(scene);
}

void UiModule::Animate(Scene& scene, float dt) { UiWorld::Of(scene).Animate(dt, Time::unscaledDeltaTime()); }

void UiModule::Render(Scene& scene) {
    LayoutScene(scene);
    canvas_.Clear();
    gui_.Clear();
    UiWorld::Of(scene).Paint(canvas_);
    GUI::SetTarget(&gui_, screenSize().y);
}

void UiModule::Present(Scene&) {
    GUI::SetTarget(nullptr, 0);
}

void UiModule::SceneSwitched(Scene&) { router_.Clear(); }

}  // namespace platform
