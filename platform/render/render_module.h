#pragma once
// The engine module of rendering: particles each fixed step, the visibility pass, drawing, 2-D on top.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_backend.h"
#include "platform/render/visibility.h"

namespace platform {

class ParticleSystem;

class RenderModule : public EngineModule {
public:
    static constexpr int kOrder = 900;  ///< after physics (particles cast into the stepped world) and the UI

    explicit RenderModule(Engine& engine);
    ~RenderModule() override;

    /// The module of the engine (every engine has one).
    static RenderModule* Of(Engine& engine);

    /// Draws with OpenGL from now on, into the current context of `width` × `height` pixels.
    /// False (and still the null backend) when GL cannot be used; `error` says why.
    bool UseGl(int width, int height, std::string* error = nullptr);
    /// Back to drawing nothing; call before the GL context goes away.
    void UseNull();
    bool drawsPixels() const;
    /// The drawable size changed (also the screen size the cameras use).
    void Resize(int width, int height);
    /// The frame just drawn, rows from the bottom, RGBA8; false with the null backend.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    /// Writes the frame just drawn as a PNG; false (logged) when there is none or writing failed.
    bool SaveScreenshot(const std::string& file) const;
    /// Waits for the GPU to finish what was drawn (benchmarks time whole frames with it).
    void Finish() { backend_->Finish(); }

    /// FXAA over the finished picture (on by default); kept across backends.
    void setAntialiasing(bool on);
    bool antialiasing() const { return antialiasing_; }
    /// Frame time and draw calls in the bottom-left corner, clear of the hint lines at the top.
    void setOverlay(bool on) { overlay_ = on; }
    bool overlay() const { return overlay_; }
    /// Collider outlines and contacts from the physics world over the picture.
    void setColliderLines(bool on) { colliderLines_ = on; }
    bool colliderLines() const { return colliderLines_; }
    const RenderStats& stats() const { return stats_; }

    void PhysicsStep(Scene& scene, float dt) override;
    void Visibility(Scene& scene) override;
    void Render(Scene& scene) override;
    void Present(Scene& scene) override;
    void SceneSwitched(Scene& scene) override;

private:
    void drawColliderLines();
    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    VisibilityPass visibility_;
    std::vector<Ref<ParticleSystem>> particleSnapshot_;
    RenderStats stats_;
    bool overlay_ = false;
    bool colliderLines_ = false;
    bool colliderLinesWereOn_ = false;
    bool antialiasing_ = true;
    double lastRealtime_ = -1;
};

}  // namespace platform
