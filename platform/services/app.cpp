/*
 * Holds process-wide application state behind static calls and opens web addresses. OpenURL first
 * checks the address with IsOpenableURL, then takes one of three ways: it starts the program set
 * by SetURLOpener, just logs when there is no desktop, or hands the address to SDL. The flags and
 * sizes are atomics and the opener has a mutex, so other threads may use them; the display request
 * has neither.
 */
#include "platform/services/app.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/services/url_text.h"

extern char** environ;

namespace platform {

using services_detail::Printable;
using services_detail::StartsWithNoCase;

namespace {

struct AppState {
    std::atomic<bool> quit{false};
    std::atomic<int> width{1280};
    std::atomic<int> height{720};
    std::atomic<bool> reachable{true};
    std::atomic<bool> desktop{false};
    std::mutex opener_mutex;
    std::string opener;  // empty: the desktop's own opener
    DisplaySettings display;   // main thread only
    // Zero means nothing has been requested yet; a change in the count signals a new request.
    int displayCount = 0;
};

AppState& state() {
    static AppState s;
    return s;
}

// The opener is itself a shell script on most desktops, so characters a shell would act on are
// refused even though we never use a shell. '&' stays: query strings need it, and it reaches the
// opener as one quoted argument.
constexpr std::string_view kRefused = "`$;|<>\\\"'{}^";

// Colons are let through for ports, and brackets with colons for IPv6 hosts.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

}  // namespace

void App::Quit() { state().quit = true; }
bool App::QuitRequested() { return state().quit; }
void App::ClearQuitRequest() { state().quit = false; }

bool App::IsOpenableURL(std::string_view url) {
    if (url.empty() || url.size() > 4096) return false;
    std::size_t rest;
    if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else {
        return false;
    }
    for (char c : url) {
        // Bytes from 0x80 up are refused, so non-ASCII text in a path or query has to arrive
        // percent-encoded.
        if (c == ' ' || services_detail::IsControl(c) || static_cast<unsigned char>(c) >= 0x80 ||
            kRefused.find(c) != std::string_view::npos) {
            return false;
        }
    }
    const std::string_view after = url.substr(rest);
    // For "host:80/a?b" this is "host:80". With none of the three characters present,
    // find_first_of gives npos and substr takes the whole rest.
    const std::string_view authority = after.substr(0, after.find_first_of("/?#"));
    if (authority.empty() || authority.front() == ':' || authority.front() == '-') return false;
    for (char c : authority) {
        if (!IsHostChar(c)) return false;  // also refuses "user@host", which hides the real host
    }
    return true;
}

void App::SetURLOpener(std::string program) {
    std::lock_guard lock(state().opener_mutex);
    state().opener = std::move(program);
}

void App::SetDesktopAvailable(bool available) { state().desktop = available; }

namespace {

// Starts `program address` without a shell and reaps it off the main thread.
bool spawnOpener(std::string program, std::string address) {
    // The spawn call wants writable char pointers, which is why both strings are taken by value;
    // they outlive the call that reads them.
    char* argv[] = {program.data(), address.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input comes from /dev/null so the opener cannot read from the game's terminal; output and
    // error stay inherited.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // the store's and sockets' descriptors stay ours
    pid_t pid = 0;
    // Looks the program up on PATH and returns the error number instead of setting errno, hence
    // strerror(rc) below.
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error("OpenURL could not start '" + program + "' for '" + address + "': " + std::strerror(rc));
        return false;
    }
    Log::Line("OpenURL: " + address);
    // Reaped off the main thread so the opener never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        // Tries again when a signal interrupts the wait. The exit status is not looked at, so
        // OpenURL's true means the program started, not that it succeeded.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

}  // namespace

bool App::OpenURL(std::string_view url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("OpenURL refused '" + Printable(url) + "': only plain http and https addresses are opened.");
        return false;
    }
    std::string program;
    {
        // Copied under the lock and used after it, so a slow process start does not hold up
        // SetURLOpener.
        std::lock_guard lock(state().opener_mutex);
        program = state().opener;
    }
    std::string address(url);
    // A set program comes before the desktop check, so it is started in headless runs too.
    if (!program.empty()) return spawnOpener(std::move(program), std::move(address));
    if (!state().desktop) {
        Log::Line("OpenURL (no desktop, not opened): " + address);
        return true;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Error("OpenURL could not open '" + address + "': " + SDL_GetError());
        return false;
    }
    Log::Line("OpenURL: " + address);
    return true;
}

int App::ScreenWidth() { return state().width; }
int App::ScreenHeight() { return state().height; }

void App::SetScreenSize(int width, int height) {
    // A bad size is dropped whole, so both stored sides stay above zero.
    if (width <= 0 || height <= 0) {
        Log::Warning("App: ignored screen size " + std::to_string(width) + "x" + std::to_string(height) + ".");
        return;
    }
    state().width = width;
    state().height = height;
}

void App::RequestDisplay(const DisplaySettings& settings) {
    AppState& s = state();
    // The count is tested too, so a first request equal to the defaults still registers. Requests
    // A, A, B give a count of 2.
    if (s.displayCount > 0 && s.display == settings) return;
    s.display = settings;
    ++s.displayCount;
}
const DisplaySettings& App::displayRequest() { return state().display; }
int App::displayRequestCount() { return state().displayCount; }

void App::SetScreenSleepTimeout(int) {}

bool App::IsAndroid() { return false; }
bool App::IsPackageInstalled(std::string_view) { return false; }
bool App::NetworkReachable() { return state().reachable; }
void App::SetNetworkReachable(bool reachable) { state().reachable = reachable; }

}  // namespace platform
