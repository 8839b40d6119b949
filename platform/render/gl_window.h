#pragma once
// Engine-internal: an SDL window with an OpenGL 3.3 core context (hidden for tests and benchmarks).
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class GlWindow {
public:
    struct Options {
        std::string title = "Ostrak";
        int width = 1280;        ///< px
        int height = 720;        ///< px
        bool visible = true;     ///< false: a hidden window, for offscreen pictures
        bool fullscreen = false; ///< borderless over the whole display
        bool vsync = true;       ///< asks for it; vsync() says whether it was granted
    };

    /// Null with `error` set when SDL video or the GL context cannot be had.
    static std::unique_ptr<GlWindow> Open(const Options& options, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    void Swap();
    /// Size of the GL drawable in pixels.
    void DrawableSize(int& width, int& height) const;
    bool SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// The window's size when not full screen (at once when it is not, on leaving full screen otherwise).
    void SetWindowedSize(int width, int height);
    /// Asks for vsync on or off; false when the driver refused to turn it on.
    bool SetVsync(bool on);
    bool vsync() const { return vsync_; }
    uint32_t windowId() const;
    SDL_Window* sdlWindow() const { return window_; }

    /// Whether a window can be opened: an X or Wayland display, or SDL_VIDEODRIVER=offscreen.
    static bool DisplayAvailable(const char* display, const char* waylandDisplay, const char* videoDriver);
    static bool DisplayAvailable();
    /// The line printed when there is none.
    static const char* NoDisplayHint();

    /// Identifies the live context, so GL names of a dead one are never deleted (0: none).
    static uint64_t CurrentContextId();

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    uint64_t id_ = 0;
    int windowedX_ = -1, windowedY_ = -1;  // where F11 returns to
    int windowedW_ = 0, windowedH_ = 0;
};

}  // namespace platform
