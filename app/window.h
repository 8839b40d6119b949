#pragma once
// The windowed loop: an SDL window with a GL context, events, pacing, F11/F12/F3/F4/F5, screenshots.
#include <functional>
#include <string>

namespace platform {
class Engine;
}

namespace app {

struct WindowRunOptions {
    int width = 1280;            ///< px
    int height = 720;            ///< px
    bool fullscreen = false;     ///< desktop-sized borderless; F11 toggles
    std::string screenshotFile;  ///< write one PNG here and stop (empty: none)
    double screenshotAt = 0;     ///< s of run time before that screenshot
    double secondsLimit = 0;     ///< s of run time before stopping (0: none)
    bool sizeForced = false;     ///< --size given: the player's stored window size does not apply this run
    bool modeForced = false;     ///< --fullscreen or --windowed given: nor does the stored window mode
    /// > 0: every frame advances the game by exactly this (s), paced to the wall clock; a machine
    /// that cannot keep up plays in slow motion rather than skipping ahead.
    double fixedStep = 0;
    std::function<float(float)> frameTime;  ///< the time a frame takes, from the one measured (null: as measured)
    std::function<bool()> finished;         ///< stop once this says so (a replay at its end)
    std::function<bool()> skipping;         ///< while true, frames run as fast as they can, undrawn
    std::function<void()> saveReplay;       ///< F9 (null: F9 does nothing here)
    std::string title = "Ostrak";           ///< of the window
};

/// Runs frames until the engine quits, the window closes or a limit is reached. Returns 0 when done,
/// 1 when no window could be opened (a one-line hint says how to run without one) or a screenshot failed.
int RunWindowed(platform::Engine& engine, const WindowRunOptions& options);

}  // namespace app
