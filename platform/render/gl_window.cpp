/*
 * Opens an SDL window with an OpenGL 3.3 core context and tears both down again. Open takes a
 * reference on SDL's video subsystem that the destructor gives back; when a later step fails, Open
 * gives it back itself. A successfully opened window gets a fresh id, and a file-wide variable
 * holds the id of the one opened last until that window is destroyed. These globals have no lock,
 * so opening and closing belong on one thread.
 */
#include "platform/render/gl_window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
uint64_t g_current = 0;
// Starts at 1 because 0 means no context. Ids are not reused, so a stored one cannot match a later
// context.
uint64_t g_next = 1;
}  // namespace

uint64_t GlWindow::CurrentContextId() { return g_current; }

// Judges by the strings alone and connects to nothing. A null or empty driver accepts either
// display; "x11" with only a Wayland display set gives false, as does a driver name other than the
// three handled here.
bool GlWindow::DisplayAvailable(const char* display, const char* wayland, const char* driver) {
    if (driver && std::strcmp(driver, "offscreen") == 0) return true;
    if (driver && *driver && std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0) return false;
    bool x = display && *display, w = wayland && *wayland;
    if (driver && std::strcmp(driver, "x11") == 0) return x;
    if (driver && std::strcmp(driver, "wayland") == 0) return w;
    return x || w;
}

bool GlWindow::DisplayAvailable() {
    return DisplayAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER"));
}

const char* GlWindow::NoDisplayHint() {
    return "ostrak: no display to open a window on; run it with SDL_VIDEODRIVER=offscreen (pictures without a "
           "window), with --headless (no drawing), or under xvfb-run -a";
}

std::unique_ptr<GlWindow> GlWindow::Open(const Options& o, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlWindow> w(new GlWindow());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    int width = o.width > 0 ? o.width : 1280, height = o.height > 0 ? o.height : 720;
    w->windowedW_ = width;
    w->windowedH_ = height;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        error = std::string("window: ") + SDL_GetError();
        // The destructor quits the subsystem only when it has a window, so this path has to do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        // Cleared so that w's destructor neither destroys the window nor quits the subsystem a
        // second time.
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // SDL returns 0 on success, so vsync_ records what was granted, not what was asked.
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    if (o.fullscreen) w->SetFullscreen(true);
    w->id_ = g_next++;
    g_current = w->id_;
    return w;
}

GlWindow::~GlWindow() {
    // An older window closing leaves the id of a newer one in place.
    if (g_current == id_) g_current = 0;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// A borderless window over the whole display: without a window manager (a bare X server) the
// desktop full-screen flag is reported as set while the window keeps its size.
bool GlWindow::SetFullscreen(bool on) {
    if (on == fullscreen_) return true;
    if (on) {
        SDL_Rect bounds;
        int display = SDL_GetWindowDisplayIndex(window_);
        // Fails before anything has changed, so the window and fullscreen_ still agree.
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return false;
        // Saved before the border and size change; afterwards SDL would report the full-screen
        // geometry.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_ < 0 ? SDL_WINDOWPOS_CENTERED : windowedX_,
                              windowedY_ < 0 ? SDL_WINDOWPOS_CENTERED : windowedY_);
    }
    fullscreen_ = on;
    return true;
}

void GlWindow::SetWindowedSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (fullscreen_) {
        windowedW_ = width;
        windowedH_ = height;
        return;
    }
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool GlWindow::SetVsync(bool on) {
    // Acts on the current context, so this window's must be current. When interval 1 is refused,
    // interval 0 is asked for and the result is false.
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return vsync_ == on;
}

uint32_t GlWindow::windowId() const { return SDL_GetWindowID(window_); }

}  // namespace platform
