#pragma once
// What a traced run records: per frame the reporters' sections and the events of that frame.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

class Trace {
public:
    /// True while a trace is being written; reporters and events cost nothing otherwise.
    static bool enabled();
    static void setEnabled(bool on);
    /// Adds an event to the current frame: {"kind": "shot", ...}.
    static void Event(const nlohmann::json& event);
    /// A reporter fills its part of each written frame (e.g. frame["tanks"] = [...]).
    using Reporter = std::function<void(nlohmann::json& frame)>;
    static void AddReporter(std::string name, Reporter reporter);
    /// Fills a frame object with every reporter's section and moves the pending events into it;
    /// non-finite numbers in it are marked (MarkNonFinite) and counted.
    static void Collect(nlohmann::json& frame);
    /// Non-finite numbers met by Collect since the process started: anything above 0 is a fault.
    static long NonFiniteCount();
    /// Sees every event as it is added (the battle statistics of a simulated run); empty to stop.
    using Listener = std::function<void(const nlohmann::json& event)>;
    static void SetListener(Listener listener);
    /// Drops pending events (frames that are not written keep only the latest ones).
    static void DiscardEvents();
    /// Replaces NaN and infinities by the strings "NaN", "Infinity", "-Infinity": JSON would write
    /// them as null, and a trace must show where they came up. Returns how many it replaced.
    static int MarkNonFinite(nlohmann::json& frame);
};

}  // namespace platform
