// A few minutes of the Range played by a script that drives, fires, switches shells and restarts
// the scene: nothing goes non-finite, nothing falls below the kill height without being destroyed,
// and the process does not grow once the scene has been loaded again.
// OSTRAK_SOAK_SECONDS sets the length (the README's hour-long soak); 150 s by default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/store/temp_folder.h"
#include "support/trace_file.h"

namespace {

constexpr double kRestartEvery = 50;

double soakSeconds() {
    const char* text = std::getenv("OSTRAK_SOAK_SECONDS");
    if (!text) return 150;
    char* end = nullptr;
    const double s = std::strtod(text, &end);
    // Whole rounds of restarts, at least two of them, so the memory check has a settled sample.
    if (end == text || *end != '\0' || !(s >= 3 * kRestartEvery && s <= 24 * 3600)) return 150;
    return s;
}

const double kSeconds = soakSeconds();
constexpr double kKillHeight = -100;  // the battle scenes' default

// Ten-second rounds of driving, turning, firing, switching the shell and reversing; the scene is
// restarted with Backspace every kRestartEvery seconds.
std::string soakScript() {
    nlohmann::json events = nlohmann::json::array();
    auto key = [&](double t, const char* k, double hold) {
        events.push_back({{"t", t}, {"key_down", k}});
        events.push_back({{"t", t + hold}, {"key_up", k}});
    };
    auto fire = [&](double t) {
        events.push_back({{"t", t}, {"mouse_down", 0}});
        events.push_back({{"t", t + 0.2}, {"mouse_up", 0}});
    };
    for (double round = 1; round + 10 <= kSeconds; round += 10) {
        key(round, "W", 3);
        key(round + 3, "A", 1);
        fire(round + 5);
        key(round + 6, "V", 0.1);
        fire(round + 7);
        key(round + 8, "S", 1);
    }
    for (double t = kRestartEvery; t < kSeconds; t += kRestartEvery) key(t, "Backspace", 0.1);
    return nlohmann::json{{"events", events}}.dump(1);
}

}  // namespace

TEST(Soak, minutes_of_driving_firing_and_restarting_the_range_stay_finite_above_ground_and_flat_in_memory) {
    ostrak_test::TempFolder data("ostrak-soak");
    const std::filesystem::path script = data.path() / "soak.json";
    const std::filesystem::path trace = data.path() / "trace.jsonl";
    std::ofstream(script) << soakScript();
    const std::string command = std::string(OSTRAK_BINARY_DIR) + "/ostrak --headless --scene Range --input-type 0" +
                                " --data-dir '" + data.path().string() + "' --input '" + script.string() +
                                "' --seconds " + std::to_string(kSeconds) + " --trace '" + trace.string() +
                                "' --trace-every 30 > '" + (data.path() / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const ostrak_test::TraceFile run = ostrak_test::ReadTraceFile(trace);
    EXPECT_EQ(run.badLines, 0);
    EXPECT_EQ(run.nonFinite, 0);
    ASSERT_GT(run.frames.size(), 200u);

    int loads = 0, shots = 0;
    long settledRss = -1, peakRss = 0;
    nlohmann::json previous;
    for (const nlohmann::json& frame : run.frames) {
        for (const auto& e : frame.value("events", nlohmann::json::array())) {
            if (e.value("kind", "") == "scene") ++loads;
            if (e.value("kind", "") == "shot") ++shots;
        }
        // A tank may be below the kill height for one written frame before the check reaches it.
        for (const auto& tank : frame.value("tanks", nlohmann::json::array())) {
            if (tank["position"][1].get<double>() >= kKillHeight || tank.value("tag", "") == "Finish") continue;
            for (const auto& before : previous.value("tanks", nlohmann::json::array())) {
                if (before.value("name", "") != tank.value("name", "")) continue;
                EXPECT_GE(before["position"][1].get<double>(), kKillHeight)
                    << tank.value("name", "") << " stayed below the kill height alive at t = " << frame["t"];
            }
        }
        previous = frame;
        // Memory once the scene has been loaded a second time: caches are warm from then on.
        const double t = frame.value("t", 0.0);
        const long rss = frame.value("rss_kib", -1L);
        if (t > kRestartEvery + 5 && settledRss < 0) settledRss = rss;
        if (t > kRestartEvery + 5) peakRss = std::max(peakRss, rss);
    }
    EXPECT_EQ(loads, static_cast<int>(std::ceil(kSeconds / kRestartEvery))) << "the start and each restart load the Range";
    EXPECT_GE(shots, 10) << "the script fires twice a round";
    std::printf("soak: %.0f s, %d scene loads, %d shots, resident memory %ld KiB settled, %ld KiB peak\n", kSeconds,
                loads, shots, settledRss, peakRss);
    ASSERT_GT(settledRss, 0);
    // Two restarts and 90 s of play after the settled sample; a leak of a scene's worth of objects or
    // meshes per load is tens of MiB, allocator slack a few.
    EXPECT_LT(peakRss - settledRss, 12 * 1024) << "settled " << settledRss << " KiB, peak " << peakRss << " KiB";
}
