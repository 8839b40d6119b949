/*
 * Writes events to a text log. LogEvent builds the whole line first, then under a mutex creates
 * the folder, opens the file, writes once and closes it, so no descriptor or buffer is kept
 * between calls. Failures go to the engine log and the caller is not told.
 */
#include "platform/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"

namespace platform {

namespace {

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps just the part below a second: 1234567 ms leaves 567.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // The reentrant form, as LogEvent calls this before taking its mutex.
    gmtime_r(&seconds, &tm);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(millis));
    return buf;
}

// One event per line, so line breaks and other controls in a name are written escaped.
void AppendEscaped(std::string& line, std::string_view name) {
    for (char c : name) {
        // Plain char may be signed, and UTF-8 bytes from 0x80 up would then look like controls; as
        // unsigned they pass unchanged.
        const auto u = static_cast<unsigned char>(c);
        // Doubled so that a backslash typed in a name cannot be mistaken for an escape: a newline
        // becomes \x0a, a literal \x0a becomes \\x0a.
        if (c == '\\') {
            line += "\\\\";
        } else if (u < 0x20 || u == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", u);
            line += esc;
        } else {
            line += c;
        }
    }
}

}  // namespace

std::filesystem::path Analytics::LogPath() { return DataFolder() / "analytics.log"; }

void Analytics::LogEvent(std::string_view name) {
    static std::mutex mutex;
    std::string line = UtcNow();
    line += '\t';
    AppendEscaped(line, name);
    line += '\n';

    std::lock_guard lock(mutex);
    const std::filesystem::path path = LogPath();
    std::error_code ec;
    // The error is not checked here, as a folder that could not be made shows up as a failed open.
    std::filesystem::create_directories(path.parent_path(), ec);
    // O_APPEND: a line lands whole at the end even with two game instances writing.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Analytics: cannot open '" + path.string() + "': " + std::strerror(errno));
        return;
    }
    const ssize_t written = ::write(fd, line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size())) {
        Log::Error("Analytics: cannot write to '" + path.string() + "': " + std::strerror(errno));
    }
    ::close(fd);
}

}  // namespace platform
