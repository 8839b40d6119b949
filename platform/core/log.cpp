/*
 * Sends each log line to stderr, when echo is on, and then to the registered sinks in the order
 * they were added. The level shortcuts all go through one write function, which reads a single
 * process-wide set of sinks. A capture object is itself a sink from construction to destruction.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {
struct Sinks {
    std::vector<std::pair<int, Log::Sink>> list;
    int next = 1;
    bool echo = true;
};
// Built on first use, so logging also works during the static initialisation of other files.
Sinks& sinks() {
    static Sinks s;
    return s;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Line: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = sinks();
    if (s.echo) {
        const char* prefix = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
        // A string_view need not end in a NUL, so the length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    for (auto& [id, sink] : s.list) sink(level, text);
}

void Log::Line(std::string_view text) { Write(LogLevel::Line, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// Ids start at 1 and are not handed out again after a removal, so removing an old id does nothing.
int Log::AddSink(Sink sink) {
    auto& s = sinks();
    s.list.emplace_back(s.next, std::move(sink));
    return s.next++;
}

void Log::RemoveSink(int id) {
    auto& l = sinks().list;
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->first == id) { l.erase(it); return; }
    }
}

void Log::SetEcho(bool on) { sinks().echo = on; }

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor must remove it. The text is copied
    // because the view belongs to the caller.
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) { entries_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : entries_) if (e.level == level && e.text == text) return true;
    return false;
}

bool LogCapture::ContainsFragment(LogLevel level, std::string_view fragment) const {
    for (auto& e : entries_) if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries_) n += e.level == level;
    return n;
}

}  // namespace platform
