/*
 * Keeps the clock values in one static record and hands them out through accessors, with state()
 * exposing the record itself for writing. While inFixedStep is set, deltaTime and time answer with
 * the fixed-step values, so the same caller code works in both loops.
 */
#include "platform/core/time.h"

#include <cmath>

#include "platform/core/log.h"

namespace platform {

namespace {
TimeState g;
}

TimeState& Time::state() { return g; }
float Time::deltaTime() { return g.inFixedStep ? g.fixedDeltaTime : g.deltaTime; }
float Time::unscaledDeltaTime() { return g.unscaledDeltaTime; }
float Time::fixedDeltaTime() { return g.fixedDeltaTime; }
void Time::setFixedDeltaTime(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) { Log::Warning("fixed delta time must be a positive number; kept"); return; }
    g.fixedDeltaTime = dt;
}
double Time::time() { return g.inFixedStep ? g.fixedTime : g.time; }
double Time::fixedTime() { return g.fixedTime; }
double Time::unscaledTime() { return g.unscaledTime; }
double Time::realtimeSinceStartup() { return g.realtime; }
int Time::frameCount() { return g.frameCount; }
float Time::timeScale() { return g.timeScale; }
void Time::setTimeScale(float s) {
    // Zero is accepted here, unlike for the fixed step; a NaN fails the comparison and the old
    // scale stays.
    if (!(s >= 0.0f) || !std::isfinite(s)) { Log::Warning("time scale must be a number >= 0; kept"); return; }
    g.timeScale = s;
}

}  // namespace platform
