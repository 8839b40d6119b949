#include "app/window.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/gl_window.h"
#include "platform/render/render_module.h"
#include "platform/render/screenshot.h"
#include "platform/render/window_events.h"
#include "platform/services/app.h"

namespace app {

namespace {

constexpr double kFrameCap = 1.0 / 60.0;  // s per frame when the display does not pace us
constexpr int kVsyncProbeFrames = 30;      // frames measured before trusting vsync

double now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Some drivers grant a swap interval and then do not wait (offscreen, some X servers).
class Pacer {
public:
    explicit Pacer(bool vsync) : vsync_(vsync) {}
    void FrameDone(double frameStart) {
        double spent = now() - frameStart;
        if (vsync_ && probed_ < kVsyncProbeFrames) {
            probeTotal_ += spent;
            if (++probed_ == kVsyncProbeFrames && probeTotal_ / kVsyncProbeFrames < 0.004) vsync_ = false;
        }
        if (vsync_) return;
        double left = kFrameCap - spent;
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }

private:
    bool vsync_;
    int probed_ = 0;
    double probeTotal_ = 0;
};

void resize(platform::GlWindow& w, platform::RenderModule& r) {
    int dw = 0, dh = 0;
    w.DrawableSize(dw, dh);
    if (dw <= 0 || dh <= 0) return;
    r.Resize(dw, dh);
    platform::App::SetScreenSize(dw, dh);
}

}  // namespace

int RunWindowed(platform::Engine& engine, const WindowRunOptions& o) {
    if (!platform::GlWindow::DisplayAvailable()) {
        std::fprintf(stderr, "%s\n", platform::GlWindow::NoDisplayHint());
        return 1;
    }
    platform::RenderModule* render = platform::RenderModule::Of(engine);
    if (!render) {
        std::fprintf(stderr, "ostrak: this engine has no render module\n");
        return 1;
    }
    platform::GlWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    std::string error;
    std::unique_ptr<platform::GlWindow> window = platform::GlWindow::Open(wo, error);
    if (!window) {
        std::fprintf(stderr, "ostrak: cannot open a window (%s)\n%s\n", error.c_str(), platform::GlWindow::NoDisplayHint());
        return 1;
    }
    int dw = 0, dh = 0;
    window->DrawableSize(dw, dh);
    if (!render->UseGl(dw, dh, &error)) {
        std::fprintf(stderr, "ostrak: OpenGL 3.3 cannot be used here (%s)\n", error.c_str());
        return 1;
    }
    platform::App::SetScreenSize(dw, dh);
    platform::App::SetDesktopAvailable(true);

    Pacer pacer(window->vsync());
    int code = 0;
    double last = now();
    const double startTime = platform::Time::unscaledTime();
    bool running = true;
    while (running) {
        double frameStart = now();
        bool shot = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            platform::WindowEvents::Dispatch(e);
            if (e.type == SDL_QUIT) {
                running = false;
            } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                     e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                resize(*window, *render);
            } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.sym == SDLK_F11) {
                    if (!window->SetFullscreen(!window->fullscreen()))
                        platform::Log::Warning(std::string("full screen could not be toggled: ") + SDL_GetError());
                } else if (e.key.keysym.sym == SDLK_F12) {
                    shot = true;
                } else if (e.key.keysym.sym == SDLK_F3) {
                    render->setOverlay(!render->overlay());
                } else if (e.key.keysym.sym == SDLK_F4) {
                    platform::NavMesh::setDebugDraw(!platform::NavMesh::debugDraw());
                } else if (e.key.keysym.sym == SDLK_F5) {
                    render->setColliderLines(!render->colliderLines());
                }
            }
        }
        if (!running) break;

        double t = now();
        engine.Frame(static_cast<float>(t - last));
        last = t;
        double ran = platform::Time::unscaledTime() - startTime;

        if (shot) {
            std::filesystem::path file = platform::NextScreenshotPath(platform::ScreenshotFolder());
            if (render->SaveScreenshot(file.string())) platform::Log::Line("screenshot " + file.string());
        }
        if (!o.screenshotFile.empty() && ran >= o.screenshotAt) {
            if (!render->SaveScreenshot(o.screenshotFile)) code = 1;
            running = false;
        }
        window->Swap();
        if (engine.quitRequested() || platform::App::QuitRequested()) running = false;
        if (o.secondsLimit > 0 && ran >= o.secondsLimit) running = false;
        if (running) pacer.FrameDone(frameStart);
    }
    platform::App::SetDesktopAvailable(false);
    render->UseNull();  // GL names go while the context is still there
    window.reset();
    return code;
}

}  // namespace app
