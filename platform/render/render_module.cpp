/*
 * Turns the engine's per-step and per-frame callbacks into drawing: particles advance, the
 * visibility pass runs, the backend draws the scene, and the 2-D layer goes on top. Drawing goes
 * through one backend pointer, which starts as the null backend and is swapped by UseGl and
 * UseNull, so the methods use it without a null check. Render fills the statistics that the
 * overlay in Present prints, and Present empties the 2-D and debug line queues for the next frame.
 */
#include "platform/render/render_module.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/debug_draw.h"
#include "platform/render/debug_draw.h"
#include "platform/render/draw2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"
#include "platform/render/screenshot.h"
#include "platform/render/visibility.h"
#include "platform/render/screen.h"

namespace platform {

namespace {
const bool registered = [] {
    Engine::RegisterModule(RenderModule::kOrder, [](Engine& e) { return std::make_unique<RenderModule>(e); });
    return true;
}();

// Text of the debug overlay as 2-D quads (stb_easy_font's segments, scaled up for legibility).
void overlayText(float x, float yTop, const std::string& text, const Color& color) {
    // Kept between calls, so the text buffer is allocated once. A quad takes 64 bytes, so 1024
    // fit; stb_easy_font stops there, and longer text is cut.
    static std::vector<char> buffer(64 * 1024);
    unsigned char rgba[4] = {255, 255, 255, 255};
    std::string copy = text;
    int quads = stb_easy_font_print(0, 0, copy.data(), rgba, buffer.data(), static_cast<int>(buffer.size()));
    const float scale = 2;
    std::vector<Vertex2D> tris;
    tris.reserve(static_cast<size_t>(quads) * 6);
    for (int q = 0; q < quads; ++q) {
        Vertex2D c[4];
        for (int k = 0; k < 4; ++k) {
            float v[3];
            // A vertex is 16 bytes: three floats of position, then four colour bytes, skipped here
            // because `color` is used instead. Corner 1 of quad 2 starts at byte (2 * 4 + 1) * 16
            // = 144.
            std::memcpy(v, buffer.data() + (q * 4 + k) * 16, sizeof v);
            // The font's y grows downwards and the 2-D layer's upwards, hence the minus: with yTop
            // 40, a font y of 7 lands at 26.
            c[k] = {{x + v[0] * scale, yTop - v[1] * scale}, {0, 0}, color};
        }
        Vertex2D t[6] = {c[0], c[1], c[2], c[0], c[2], c[3]};
        tris.insert(tris.end(), t, t + 6);
    }
    Draw2D::Triangles(tris);
}
}  // namespace

RenderModule::RenderModule(Engine& engine) : engine_(engine), backend_(MakeNullBackend()) {
    RenderScreen::SetSize(engine.options().width, engine.options().height);
}

RenderModule::~RenderModule() = default;

RenderModule* RenderModule::Of(Engine& engine) { return engine.module<RenderModule>(); }

// The new backend is built into a local first, so a failure leaves the current one in place.
bool RenderModule::UseGl(int width, int height, std::string* error) {
    std::string why;
    auto gl = MakeGlBackend(width, height, why);
    if (!gl) {
        Log::Error("rendering: OpenGL cannot be used: " + why);
        if (error) *error = why;
        return false;
    }
    backend_ = std::move(gl);
    // A fresh backend does not know the module's setting, so it is handed over after each switch.
    backend_->SetAntialiasing(antialiasing_);
    RenderScreen::SetSize(width, height);
    return true;
}

void RenderModule::setAntialiasing(bool on) {
    antialiasing_ = on;
    backend_->SetAntialiasing(on);
}

// The assignment destroys the old backend right here, which is why its context must still exist.
// `antialiasing_` stays for the next UseGl.
void RenderModule::UseNull() { backend_ = MakeNullBackend(); }

bool RenderModule::drawsPixels() const { return backend_->drawsPixels(); }

void RenderModule::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    RenderScreen::SetSize(width, height);
    backend_->Resize(width, height);
}

bool RenderModule::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    return backend_->ReadPixels(rgba, width, height);
}

bool RenderModule::SaveScreenshot(const std::string& file) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("screenshot " + file + ": nothing is drawn (no window or offscreen context)");
        return false;
    }
    return WritePng(file, w, h, rgba);
}

void RenderModule::PhysicsStep(Scene& scene, float dt) {
    RenderWorld& world = RenderWorld::Of(scene);
    // A copy of the list (kept, so a step allocates nothing): collision hooks may create or destroy systems.
    const auto& systems = world.particleSystems();
    particleSnapshot_.assign(systems.begin(), systems.end());
    // Each entry is tested at its turn, not when copied, since an earlier system's hooks may have
    // destroyed or disabled it. Systems created meanwhile wait for the next step.
    for (auto& ref : particleSnapshot_)
        if (ParticleSystem* p = ref.get(); p && p->isActiveAndEnabled() && !p->isDestroying()) p->Simulate(dt);
    particleSnapshot_.clear();
}

// Headless only the hooks need the pass: nothing is drawn from it.
void RenderModule::Visibility(Scene& scene) { visibility_.Run(RenderWorld::Of(scene), backend_->drawsPixels()); }

void RenderModule::Render(Scene& scene) {
    double now = Time::state().realtime;
    // Time from one Render call to the next, not the cost of drawing: 10.00 s to 10.02 s gives 20
    // ms. The initial -1 makes the first frame 0.
    stats_.frameMs = lastRealtime_ >= 0 ? static_cast<float>((now - lastRealtime_) * 1000.0) : 0.0f;
    lastRealtime_ = now;
    RenderStats frame;
    frame.frameMs = stats_.frameMs;
    // Physics line gathering is switched off only on the frame where the option goes from on to
    // off, so other users of PhysicsDebug are not overridden every frame.
    if (colliderLines_) drawColliderLines();
    else if (colliderLinesWereOn_) PhysicsDebug::setEnabled(false);
    colliderLinesWereOn_ = colliderLines_;
    backend_->RenderScene(scene, RenderWorld::Of(scene), frame);
    stats_ = frame;
}

void RenderModule::Present(Scene& scene) {
    if (overlay_) {
        char line[160];
        // 20 ms prints as 50 fps; the first frame's 0 ms prints 0 instead of dividing by zero.
        std::snprintf(line, sizeof line, "%.2f ms  %.0f fps", stats_.frameMs, stats_.frameMs > 0 ? 1000.0f / stats_.frameMs : 0.0f);
        overlayText(8, 40, line, {1, 1, 0.3f, 1});
        std::snprintf(line, sizeof line, "draw calls %d  triangles %d  particles %d", stats_.drawCalls, stats_.triangles,
                      stats_.particles);
        overlayText(8, 20, line, {1, 1, 0.3f, 1});
    }
    backend_->Present2D(stats_);
    Draw2D::ClearFrame();
    DebugDraw::ClearFrame();
}

void RenderModule::SceneSwitched(Scene& scene) { RenderWorld::Of(scene).Rescan(); }

void RenderModule::drawColliderLines() {
    // The physics world gathers its lines only while someone draws them.
    PhysicsDebug::setEnabled(true);
    for (const PhysicsDebugLine& l : PhysicsDebug::Lines()) DebugDraw::AddLine(l.from, l.to, l.color);
}

}  // namespace platform
