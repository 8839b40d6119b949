#pragma once
// Log lines, warnings and errors; sinks are swappable so tests and the trace can capture them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Line, Warning, Error };

struct LogEntry {
    LogLevel level;    ///< severity
    std::string text;  ///< the line as written
};

class Log {
public:
    static void Line(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    /// Adds a sink; returns its id for RemoveSink. Every sink sees every line.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Whether lines also go to stderr (on by default; quiet runs turn it off).
    static void SetEcho(bool on);
    static const char* LevelName(LogLevel level);
};

/// Captures every log line while alive (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    /// True when a line of that level with exactly that text was logged.
    bool Contains(LogLevel level, std::string_view text) const;
    /// True when some line of that level contains the fragment.
    bool ContainsFragment(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    int id_ = -1;
};

}  // namespace platform
