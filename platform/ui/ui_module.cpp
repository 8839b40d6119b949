/*
 * Ties the UI to the engine's frame. Pointer routing and scripted clicks enter through hooks the
 * constructor installs, and both lay out the scene before using its rectangles. Render refills the
 * two draw lists and opens the GUI target; Present closes that target and turns the lists into
 * Draw2D triangles, so GUI drawing belongs between the two. When no pixels are drawn, canvas
 * painting is put off until canvasList asks for it.
 */
#include "platform/ui/ui_module.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/sdl_input.h"
#include "platform/render/draw2d.h"
#include "platform/render/render_module.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/render/window_events.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {
// After the renderer, so the UI paints over the 3-D image.
constexpr int kUiModuleOrder = 500;
// The bool exists only so that its initializer registers the module during static initialization.
const bool registered = [] {
    Engine::RegisterModule(kUiModuleOrder, [](Engine& e) { return std::make_unique<UiModule>(e); });
    return true;
}();

// Gives no position for a missing object, an inactive one or one without a RectTransform. Layout
// runs first because the centre comes from rectangles that may be out of date.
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
    windowEvents_ = WindowEvents::Add([](const SDL_Event& e) { HandleSdlInputEvent(e); });
}

// The router and the click locator captured this module's pointer, so they must be unset before it
// goes away.
UiModule::~UiModule() {
    WindowEvents::Remove(windowEvents_);
    for (auto& [tex, up] : uploads_) Draw2D::ReleaseTexture(up.id);
    InputState::SetRouter(nullptr);
    InputScriptPlayer::SetClickLocator(nullptr);
    GUI::SetTarget(nullptr, 0);
}

Vector2 UiModule::screenSize() {
    return {static_cast<float>(RenderScreen::width()), static_cast<float>(RenderScreen::height())};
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
    // Nothing shows headless: the canvases are painted only if someone reads them.
    unpainted_ = nullptr;
    if (canvasRead_ || RenderModule::Of(engine_)->drawsPixels()) UiWorld::Of(scene).Paint(canvas_);
    else unpainted_ = &scene;
    GUI::SetTarget(&gui_, screenSize().y);
}

const UiDrawList& UiModule::canvasList() {
    canvasRead_ = true;
    // Clearing unpainted_ after painting makes a second call in the same frame return the same
    // list instead of painting twice.
    if (unpainted_) {
        UiWorld::Of(*unpainted_).Paint(canvas_);
        unpainted_ = nullptr;
    }
    return canvas_;
}

// Uploads a texture on first use and reuses its id afterwards. The map is keyed by address alone,
// so the weak owner tells whether an entry still belongs to a living texture.
TextureId UiModule::textureId(const std::shared_ptr<Texture>& t) {
    if (!t) return Draw2D::kWhite;
    auto it = uploads_.find(t.get());
    if (it != uploads_.end() && it->second.owner.expired()) {  // a new texture at a freed address
        Draw2D::ReleaseTexture(it->second.id);
        uploads_.erase(it);
        it = uploads_.end();
    }
    if (it == uploads_.end()) {
        Upload up{t, Draw2D::UploadTexture(t->width(), t->height(), t->pixels(), t->filterMode == FilterMode::Bilinear), t->version()};
        return uploads_.emplace(t.get(), up).first->second.id;
    }
    // Changed pixels go into the existing id, so the entry stays and only its version moves on.
    if (it->second.version != t->version()) {
        Draw2D::UpdateTexture(it->second.id, t->width(), t->height(), t->pixels());
        it->second.version = t->version();
    }
    return it->second.id;
}

// Expands indices into plain vertices: a quad with 4 vertices and 6 indices sends 6. The flip
// turns a v of 0.25 into 0.75.
void UiModule::submit(const UiDrawList& list) {
    for (const UiDrawCommand& cmd : list.commands) {
        scratch_.clear();
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
            const UiVertex& v = list.vertices[list.indices[i]];
            scratch_.push_back({v.position, {v.uv.x, 1.0f - v.uv.y}, v.color});  // Draw2D's v grows up
        }
        Draw2D::Triangles(scratch_, textureId(cmd.texture));
    }
}

void UiModule::Present(Scene&) {
    GUI::SetTarget(nullptr, 0);
    if (unpainted_) return;  // headless
    // Canvases first, the GUI pass on top; the renderer presents both after this.
    submit(canvas_);
    submit(gui_);
}

// The pointer to the old scene must not outlive the switch, or canvasList could paint a scene that
// is gone.
void UiModule::SceneSwitched(Scene&) {
    router_.Clear();
    unpainted_ = nullptr;
}

}  // namespace platform
