#pragma once
// Analytics: events appended, one per line, to `<data folder>/analytics.log`.
#include <filesystem>
#include <string_view>

namespace platform {

class Analytics {
public:
    /// Appends "<UTC time>\t<name>" to the log; the name is kept exactly (blanks, underscores).
    static void LogEvent(std::string_view name);
    /// The file events go to: `<data folder>/analytics.log`.
    static std::filesystem::path LogPath();
};

}  // namespace platform
