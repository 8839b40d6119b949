#pragma once
// Reading the trace a game run wrote (--trace FILE): one JSON frame per line. The game writes NaN
// and infinities as the strings "NaN", "Infinity" and "-Infinity"; a test that reads a trace counts
// them, since any of them is a value gone wrong.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ostrak_test {

struct TraceFile {
    std::vector<nlohmann::json> frames;
    long nonFinite = 0;  ///< "NaN", "Infinity" or "-Infinity" values anywhere in the frames
    long badLines = 0;   ///< lines that are not JSON
};

inline long CountNonFinite(const nlohmann::json& v) {
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        return s == "NaN" || s == "Infinity" || s == "-Infinity" ? 1 : 0;
    }
    long n = 0;
    if (v.is_structured())
        for (const auto& child : v) n += CountNonFinite(child);
    return n;
}

inline TraceFile ReadTraceFile(const std::filesystem::path& path) {
    TraceFile trace;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto frame = nlohmann::json::parse(line, nullptr, false);
        if (frame.is_discarded()) { ++trace.badLines; continue; }
        trace.nonFinite += CountNonFinite(frame);
        trace.frames.push_back(std::move(frame));
    }
    return trace;
}

}  // namespace ostrak_test
