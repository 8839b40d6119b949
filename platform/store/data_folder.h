#pragma once
// The user's persistent data folder, shared by the store, analytics and the file cache.
// Header-only so that services can use it without linking the store module.
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace data_folder_detail {
struct Slot {
    std::mutex mutex;
    std::filesystem::path overridden;  ///< empty while the default applies
};
inline Slot& slot() {
    static Slot s;
    return s;
}
}  // namespace data_folder_detail

/// `$XDG_DATA_HOME/ostrak`, else `~/.local/share/ostrak` (XDG ignores a relative XDG_DATA_HOME).
inline std::filesystem::path DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "ostrak";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    }
    if (home.empty()) return std::filesystem::current_path() / ".ostrak";
    return std::filesystem::path(home) / ".local" / "share" / "ostrak";
}

/// The folder in use: the one set by SetDataFolder, else DefaultDataFolder(). Not created here.
inline std::filesystem::path DataFolder() {
    auto& s = data_folder_detail::slot();
    {
        std::lock_guard lock(s.mutex);
        if (!s.overridden.empty()) return s.overridden;
    }
    return DefaultDataFolder();
}

/// Overrides the data folder (`--data-dir`, tests), made absolute; an empty path restores the default.
/// Set it before the first use of Store::global(), analytics or files.
inline void SetDataFolder(std::filesystem::path folder) {
    auto& s = data_folder_detail::slot();
    if (!folder.empty()) {
        std::error_code ec;
        if (auto abs = std::filesystem::absolute(folder, ec); !ec) folder = std::move(abs);
    }
    std::lock_guard lock(s.mutex);
    s.overridden = std::move(folder);
}

}  // namespace platform
