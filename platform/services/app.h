#pragma once
// Application services: quit request, opening web addresses, screen facts, platform queries.
#include <string>
#include <string_view>

namespace platform {

/// How the player wants the window shown; the window layer applies each new request between frames.
struct DisplaySettings {
    bool fullscreen = false;   ///< desktop-sized borderless
    int width = 1280;          ///< px of the window when not full screen
    int height = 720;          ///< px
    bool vsync = true;         ///< wait for the display's refresh
    int frameCap = 60;         ///< frames per second at most when not waiting for the display; 0: no cap
    bool operator==(const DisplaySettings&) const = default;
};

class App {
public:
    /// Asks the app loop to stop at the end of the frame.
    static void Quit();
    /// True once Quit was called (the app loop reads it every frame).
    static bool QuitRequested();
    /// Forgets a quit request (tests, a loop that declined to stop).
    static void ClearQuitRequest();

    /// Opens an http or https address in the user's browser through the desktop (SDL's URL
    /// opener); without a desktop (headless runs, tests) it only logs the address. Logs and refuses
    /// anything else. Returns true when the address was handed on (or logged).
    static bool OpenURL(std::string_view url);
    /// Whether a desktop is there to open addresses: the window layer sets it once a window is open.
    static void SetDesktopAvailable(bool available);
    /// True when OpenURL would pass url on: http(s), a host, no blanks, controls or shell metacharacters.
    static bool IsOpenableURL(std::string_view url);
    /// A program OpenURL starts, with the address as its only argument, instead of the desktop's
    /// opener (found on PATH; tests); empty goes back to the desktop.
    static void SetURLOpener(std::string program);

    /// Window width in pixels, as last set by the window layer.
    static int ScreenWidth();
    /// Window height in pixels, as last set by the window layer.
    static int ScreenHeight();
    /// Called by the window layer at creation and on every resize.
    static void SetScreenSize(int width, int height);
    /// Asks for a window mode (headless runs have no window and only keep it).
    static void RequestDisplay(const DisplaySettings& settings);
    /// The latest request, and how many differing ones were made (0: none, the command line decides).
    static const DisplaySettings& displayRequest();
    static int displayRequestCount();

    /// Screen sleep time-out; the desktop build leaves the screen saver alone, so this does nothing.
    static void SetScreenSleepTimeout(int seconds);
    static constexpr int kNeverSleep = -1;  ///< time-out value meaning "never"

    /// False: this build is the desktop one.
    static bool IsAndroid();
    /// False: the desktop build cannot see installed mobile packages.
    static bool IsPackageInstalled(std::string_view package_id);
    /// Whether the network counts as reachable (true unless set otherwise; tests turn it off).
    static bool NetworkReachable();
    /// Overrides NetworkReachable.
    static void SetNetworkReachable(bool reachable);
};

}  // namespace platform
