#pragma once
// The UI's place in the frame: pointer routing at F0 (between input sampling and name resolution),
// animations and tweens at F7, layout and painting at F9 with the GUI pass on top.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw2d.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"

namespace platform {

class Texture;

class UiModule : public EngineModule {
public:
    explicit UiModule(Engine& engine);
    ~UiModule() override;

    void Animate(Scene& scene, float dt) override;
    void Render(Scene& scene) override;
    void Present(Scene& scene) override;
    void SceneSwitched(Scene& scene) override;

    /// The canvases' triangles of this frame, then the GUI pass's. Headless the canvases are
    /// painted only once someone asked for them here, and then every frame.
    const UiDrawList& canvasList();
    const UiDrawList& guiList() const { return gui_; }
    /// Lays out the scene's UI for the current screen size.
    static void LayoutScene(Scene& scene);
    /// Screen px of the current screen.
    static Vector2 screenSize();

private:
    void route(Engine& engine);
    TextureId textureId(const std::shared_ptr<Texture>& t);
    void submit(const UiDrawList& list);
    struct Upload {
        std::weak_ptr<Texture> owner;
        TextureId id = 0;
        uint32_t version = 0;
    };
    Engine& engine_;
    int windowEvents_ = -1;
    std::unordered_map<const Texture*, Upload> uploads_;
    std::vector<Vertex2D> scratch_;
    EventRouter router_;
    UiDrawList canvas_, gui_;
    Scene* unpainted_ = nullptr;  // headless: the scene whose canvases this frame has not painted
    bool canvasRead_ = false;     // canvasList() was called: paint headless too
};

}  // namespace platform
