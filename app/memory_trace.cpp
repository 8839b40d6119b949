// Each traced frame says how much memory the process holds, so long runs can show it stays flat.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/trace.h"

namespace app {

namespace {

// Resident set in KiB from /proc/self/statm (pages), or -1 where that file does not exist.
long residentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (read != 2) return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

const bool registered = [] {
    platform::Trace::AddReporter("memory", [](nlohmann::json& frame) { frame["rss_kib"] = residentKiB(); });
    return true;
}();

}  // namespace

}  // namespace app
