/*
 * Runs the engine in an SDL window with OpenGL until a quit, a limit or the end of the content. A
 * pass of the loop handles events, applies changed display requests, advances the engine one
 * frame, takes screenshots, swaps and then waits. Waiting follows one of two schemes: with a fixed
 * step the loop keeps its own schedule against the wall clock, otherwise Pacer relies on vsync or
 * a frame cap. The GL context belongs to the window, so the renderer is switched to GL after the
 * window opens and away from it before the window is destroyed.
 */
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

constexpr int kVsyncProbeFrames = 30;      // frames measured before trusting vsync

// Seconds on SDL's high-resolution counter. The starting point is arbitrary, so only differences
// mean something.
double now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Some drivers grant a swap interval and then do not wait (offscreen, some X servers).
class Pacer {
public:
    Pacer(bool vsync, int frameCap) { Set(vsync, frameCap); }
    /// A new vsync state and cap (frames per second, 0: none); vsync is measured again.
    void Set(bool vsync, int frameCap) {
        vsync_ = vsync;
        // Turned into the least time per frame, so a cap of 60 becomes about 16.7 ms. With no cap
        // it is 0, and FrameDone then finds no time left to sleep.
        cap_ = frameCap > 0 ? 1.0 / frameCap : 0.0;
        probed_ = 0;
        probeTotal_ = 0;
    }
    // Call after the swap, so that the time spent includes a wait for vsync.
    void FrameDone(double frameStart) {
        double spent = now() - frameStart;
        if (vsync_ && probed_ < kVsyncProbeFrames) {
            probeTotal_ += spent;
            // 30 frames averaging under 4 ms would mean more than 250 frames a second, which is
            // taken as proof that the swap does not wait. From then on the cap applies, until Set
            // starts a new measurement.
            if (++probed_ == kVsyncProbeFrames && probeTotal_ / kVsyncProbeFrames < 0.004) vsync_ = false;
        }
        if (vsync_) return;
        double left = cap_ - spent;
        // SDL_Delay takes whole milliseconds, so the fraction is cut: 11.7 ms left sleeps for 11.
        // Under 1 ms there is nothing to ask for.
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }

private:
    bool vsync_ = false;
    double cap_ = 0;   // s per frame at least; 0: no cap
    int probed_ = 0;
    double probeTotal_ = 0;
};

// Passes on the drawable size in pixels, which can differ from the window size on high-density
// displays. An empty drawable is ignored and the last usable size stays.
void resize(platform::GlWindow& w, platform::RenderModule& r) {
    int dw = 0, dh = 0;
    w.DrawableSize(dw, dh);
    if (dw <= 0 || dh <= 0) return;
    r.Resize(dw, dh);
    platform::App::SetScreenSize(dw, dh);
}

// What the window should be: the player's request where the command line left the choice open.
platform::DisplaySettings wanted(const WindowRunOptions& o) {
    platform::DisplaySettings d;
    if (platform::App::displayRequestCount() > 0) d = platform::App::displayRequest();
    // The count tells a real request from none at all. Until there is one, size and mode come from
    // the options, while vsync and the frame cap keep their defaults.
    if (o.sizeForced || platform::App::displayRequestCount() == 0) {
        d.width = o.width;
        d.height = o.height;
    }
    if (o.modeForced || platform::App::displayRequestCount() == 0) d.fullscreen = o.fullscreen;
    return d;
}

}  // namespace

// Needs an engine with a render module. Returning 1 from the checks below leaves the game
// unstarted, with the cause on standard error.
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
    platform::DisplaySettings shown = wanted(o);
    platform::GlWindow::Options wo;
    wo.width = shown.width;
    wo.height = shown.height;
    wo.fullscreen = shown.fullscreen;
    wo.vsync = shown.vsync;
    wo.title = o.title;
    std::string error;
    std::unique_ptr<platform::GlWindow> window = platform::GlWindow::Open(wo, error);
    if (!window) {
        std::fprintf(stderr, "ostrak: cannot open a window (%s)\n%s\n", error.c_str(), platform::GlWindow::NoDisplayHint());
        return 1;
    }
    int dw = 0, dh = 0;
    window->DrawableSize(dw, dh);
    // Has to follow the opening of the window, since GL calls need a current context.
    if (!render->UseGl(dw, dh, &error)) {
        std::fprintf(stderr, "ostrak: OpenGL 3.3 cannot be used here (%s)\n", error.c_str());
        return 1;
    }
    platform::App::SetScreenSize(dw, dh);
    platform::App::SetDesktopAvailable(true);

    // Takes the vsync state from the window and not from the request, because the driver may have
    // refused it.
    Pacer pacer(window->vsync(), shown.frameCap);
    int requests = platform::App::displayRequestCount();
    int code = 0;
    double last = now();
    // The time limits count from here, even if the engine's clock had already advanced.
    const double startTime = platform::Time::unscaledTime();
    bool running = true;
    bool skipped = false;
    double paced = now();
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
                    // Only noted here; the picture is taken after the engine has drawn this pass's
                    // frame.
                    shot = true;
                } else if (e.key.keysym.sym == SDLK_F3) {
                    render->setOverlay(!render->overlay());
                } else if (e.key.keysym.sym == SDLK_F4) {
                    platform::NavMesh::setDebugDraw(!platform::NavMesh::debugDraw());
                } else if (e.key.keysym.sym == SDLK_F5) {
                    render->setColliderLines(!render->colliderLines());
                } else if (e.key.keysym.sym == SDLK_F9 && o.saveReplay) {
                    o.saveReplay();
                }
            }
        }
        if (!running) break;
        // A changed count signals a new request. Only the settings that differ are then applied,
        // so repeating a request does not disturb the window.
        if (platform::App::displayRequestCount() != requests) {
            requests = platform::App::displayRequestCount();
            const platform::DisplaySettings next = wanted(o);
            if (next.width != shown.width || next.height != shown.height) window->SetWindowedSize(next.width, next.height);
            // Compared with the window itself and not with the last request, since F11 may have
            // changed the mode in between.
            if (next.fullscreen != window->fullscreen() && !window->SetFullscreen(next.fullscreen))
                platform::Log::Warning(std::string("full screen could not be toggled: ") + SDL_GetError());
            if (next.vsync != shown.vsync && !window->SetVsync(next.vsync))
                platform::Log::Warning("vsync could not be turned on; the frame cap paces the game instead");
            pacer.Set(window->vsync(), next.frameCap);
            shown = next;
            resize(*window, *render);
        }

        // Frames before the part worth watching run undrawn and unpaced.
        const bool skip = o.skipping && o.skipping();
        // The renderer is switched only when skipping begins or ends, not on each frame.
        if (skip != skipped) {
            if (skip) render->UseNull();
            else if (!render->UseGl(dw, dh, &error)) {
                std::fprintf(stderr, "ostrak: OpenGL 3.3 cannot be used here (%s)\n", error.c_str());
                return 1;
            }
            skipped = skip;
        }
        double t = now();
        // A fixed step replaces the measured time, which makes the game's progress independent of
        // the machine's speed.
        const float measured = o.fixedStep > 0 ? static_cast<float>(o.fixedStep) : static_cast<float>(t - last);
        engine.Frame(o.frameTime ? o.frameTime(measured) : measured);
        last = t;
        double ran = platform::Time::unscaledTime() - startTime;
        if (skip) {
            if (o.finished && o.finished()) running = false;
            // Moves the schedule along, so that pacing starts from the present once drawing
            // resumes.
            paced = now();
            continue;
        }

        if (shot) {
            std::filesystem::path file = platform::NextScreenshotPath(platform::ScreenshotFolder());
            if (render->SaveScreenshot(file.string())) platform::Log::Line("screenshot " + file.string());
        }
        // The first frame at or past the chosen time is saved and ends the loop; a failed save
        // becomes the exit code.
        if (!o.screenshotFile.empty() && ran >= o.screenshotAt) {
            if (!render->SaveScreenshot(o.screenshotFile)) code = 1;
            running = false;
        }
        // Comes after the screenshots, because OpenGL leaves the back buffer undefined once it has
        // been swapped.
        window->Swap();
        if (engine.quitRequested() || platform::App::QuitRequested()) running = false;
        if (o.secondsLimit > 0 && ran >= o.secondsLimit) running = false;
        if (o.finished && o.finished()) running = false;
        if (!running) break;
        if (o.fixedStep > 0) {
            // Hold the game to the wall clock; after a stall start afresh instead of racing to catch up.
            paced += o.fixedStep;
            // The schedule advances by exact steps, so the error of one rounded sleep is made up
            // in the next frame. Being up to 0.25 s late is caught up by not sleeping; beyond that
            // the schedule is reset.
            const double ahead = paced - now();
            if (ahead > 0.001) SDL_Delay(static_cast<Uint32>(ahead * 1000.0));
            else if (ahead < -0.25) paced = now();
        } else {
            pacer.FrameDone(frameStart);
        }
    }
    platform::App::SetDesktopAvailable(false);
    render->UseNull();  // GL names go while the context is still there
    window.reset();
    return code;
}

}  // namespace app
