/*
 * Gathers events and reporter output into one JSON object per frame. Events queue up while tracing
 * is enabled, and Collect runs the reporters, moves the queue into the frame and then marks
 * non-finite numbers. All of it shares one function-local state.
 */
#include "platform/core/trace.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace platform {

namespace {
struct TraceState {
    bool enabled = false;
    nlohmann::json events = nlohmann::json::array();
    std::vector<std::pair<std::string, Trace::Reporter>> reporters;
    long nonFinite = 0;
    Trace::Listener listener;
};
TraceState& state() {
    static TraceState s;
    return s;
}
}  // namespace

bool Trace::enabled() { return state().enabled; }
void Trace::setEnabled(bool on) { state().enabled = on; }

void Trace::Event(const nlohmann::json& event) {
    auto& s = state();
    if (!s.enabled) return;
    if (s.listener) s.listener(event);
    s.events.push_back(event);
}

void Trace::SetListener(Listener listener) { state().listener = std::move(listener); }

void Trace::AddReporter(std::string name, Reporter reporter) {
    auto& r = state().reporters;
    // A known name replaces its reporter in place, so it keeps its turn in the running order.
    for (auto& e : r)
        if (e.first == name) { e.second = std::move(reporter); return; }
    r.emplace_back(std::move(name), std::move(reporter));
}

void Trace::Collect(nlohmann::json& frame) {
    auto& s = state();
    for (auto& [name, r] : s.reporters) r(frame);
    frame["events"] = std::move(s.events);
    // Moving from a json leaves it null; without the reset, a frame without events would record
    // null instead of an empty array.
    s.events = nlohmann::json::array();
    // Runs last so that numbers inside the events are covered too.
    s.nonFinite += MarkNonFinite(frame);
}

long Trace::NonFiniteCount() { return state().nonFinite; }

void Trace::DiscardEvents() { state().events = nlohmann::json::array(); }

int Trace::MarkNonFinite(nlohmann::json& frame) {
    int marked = 0;
    // An explicit stack replaces recursion. {"a": NaN, "b": [1.5, inf]} returns 2 and leaves 1.5
    // alone.
    std::vector<nlohmann::json*> todo{&frame};
    while (!todo.empty()) {
        nlohmann::json* v = todo.back();
        todo.pop_back();
        if (v->is_number_float()) {
            const double d = v->get<double>();
            if (std::isfinite(d)) continue;
            *v = std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity";
            ++marked;
        } else if (v->is_structured()) {
            for (auto& child : *v) todo.push_back(&child);
        }
    }
    return marked;
}

}  // namespace platform
