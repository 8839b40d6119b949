#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"

using namespace platform;

// An hour of 60 Hz frames: the sums a script, an event timer or a routine reads must still tell
// the time to well under a frame (summed in float they were 2.8 s off).
TEST(Clock, an_hour_of_frames_keeps_every_clock_to_a_fraction_of_a_frame) {
    Engine engine;
    constexpr int kFrames = 60 * 60 * 60;
    for (int i = 0; i < kFrames; ++i) engine.Frame(1.0f / 60.0f);
    const double hour = kFrames * static_cast<double>(1.0f / 60.0f);
    EXPECT_NEAR(Time::time(), hour, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), hour, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), hour, 1e-6);
    EXPECT_NEAR(Time::fixedTime(), hour, Time::fixedDeltaTime());
}

#include <nlohmann/json.hpp>

#include "platform/core/trace.h"

TEST(TraceLines, not_a_number_and_infinities_stay_findable_instead_of_null) {
    nlohmann::json frame = {{"tanks", {{{"hp", NAN}, {"speed", 3.5}}}}, {"v", {INFINITY, -INFINITY, 1}}};
    platform::Trace::MarkNonFinite(frame);
    EXPECT_EQ(frame["tanks"][0]["hp"], "NaN");
    EXPECT_EQ(frame["tanks"][0]["speed"], 3.5);
    EXPECT_EQ(frame["v"][0], "Infinity");
    EXPECT_EQ(frame["v"][1], "-Infinity");
    EXPECT_EQ(frame["v"][2], 1);
}
