#pragma once
// A hidden GL window and engine options for the render benchmarks; without a GL context the
// benchmark is skipped with the reason.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/gl_window.h"

namespace bench {

constexpr int kFrameWidth = 1280;  ///< px
constexpr int kFrameHeight = 720;  ///< px

inline std::unique_ptr<platform::GlWindow> OpenOffscreenWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    platform::GlWindow::Options wo;
    wo.width = kFrameWidth;
    wo.height = kFrameHeight;
    wo.visible = false;
    wo.vsync = false;
    auto window = platform::GlWindow::Open(wo, error);
    if (!window) state.SkipWithError(("no GL context: " + error).c_str());
    return window;
}

inline platform::EngineOptions OffscreenEngineOptions() {
    platform::EngineOptions eo;
    eo.width = kFrameWidth;
    eo.height = kFrameHeight;
    eo.mute = true;
    return eo;
}

}  // namespace bench
