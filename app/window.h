#pragma once
// The windowed loop: an SDL window with a GL context, events, pacing, F11/F12/F3/F4/F5, screenshots.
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
};

/// Runs frames until the engine quits, the window closes or a limit is reached. Returns 0 when done,
/// 1 when no window could be opened (a one-line hint says how to run without one) or a screenshot failed.
int RunWindowed(platform::Engine& engine, const WindowRunOptions& options);

}  // namespace app
