// The scripted battle scene: its chain of events, run by the test command, and its determinism.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../input/control_test_support.h"
#include "kit/battle/Event_Test_Command_CS.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/scene/scene_manager.h"

namespace {

// The engine is stepped by this fixed amount and not by the clock, so a given number of seconds is
// the same number of frames on every run.
constexpr float kFrame = 1.0f / 60.0f;

// Keeps tracing switched on for the length of a test and turns each engine frame into one JSON
// entry that the tests search afterwards.
class EventsDemo : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Trace::setEnabled(true);
        // Drops events left from earlier, which would otherwise land in the first frame collected
        // here.
        platform::Trace::DiscardEvents();
    }
    void TearDown() override {
        // Releases W even when a failed assertion ends the test while the key is down; the input
        // outlives the engine.
        ostrak_test::input().KeyUp(platform::KeyCode::W);
        platform::Trace::setEnabled(false);
    }

    /// Runs `seconds`, collecting every frame's trace entry.
    void run(platform::Engine& engine, float seconds, std::vector<nlohmann::json>& frames) {
        // Adding 0.5 rounds to the nearest frame: 5.5 s gives 330 even if the float quotient falls
        // just short of it. Entries are appended, so successive calls build one continuous record.
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < n; ++i) {
            engine.Frame(kFrame);
            nlohmann::json frame;
            platform::Trace::Collect(frame);
            frames.push_back(std::move(frame));
        }
    }
    // Flattens the frames into one list in the order the events happened. An event without a kind
    // reads as an empty string and is left out.
    static std::vector<nlohmann::json> eventsOf(const std::vector<nlohmann::json>& frames, const char* kind) {
        std::vector<nlohmann::json> out;
        for (const auto& f : frames)
            for (const auto& e : f["events"])
                if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
};

}  // namespace

TEST_F(EventsDemo, the_test_command_runs_the_chain_once_in_order_with_the_respawns_as_written) {
    platform::Engine engine;
    ASSERT_TRUE(platform::SceneManager::LoadNow("EventsDemo"));
    auto* command = engine.scene().FindObjectOfType<Varnak::Ostrak::Event_Test_Command_CS>();
    ASSERT_NE(command, nullptr);
    command->Armed = true;
    command->Destroy_Delay = 1;  // the chain in seconds instead of a minute
    std::vector<nlohmann::json> frames;
    // The three runs cover 5.5, 6.5 and 14 s, 26 s in total, so the 90 s barrage could not fire by
    // time alone; the missing Barrage_2 object is what shows it was cancelled.
    run(engine, 5.5f, frames);
    ostrak_test::input().KeyDown(platform::KeyCode::W);  // into the gate 40 m ahead
    run(engine, 6.5f, frames);
    ostrak_test::input().KeyUp(platform::KeyCode::W);
    run(engine, 14, frames);

    std::vector<std::string> fired;
    for (const auto& e : eventsOf(frames, "event")) fired.push_back(e["object"].get<std::string>());
    const std::vector<std::string> expected = {
        "Wave1_A", "Wave1_B", "Wave1_Message", "Advance",                  // 5 s, the gate about 10 s
        "Wave2_A", "Wave2_B", "Wave2_Message", "Final_Message",             // wave 1 gone for good, then wave 2
        "Barrage_1", "Barrage_1_Message"};                                  // 20 s; the 90 s barrage was made useless
    // Comparing the whole list catches a wrong order, a missing event and one fired twice.
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(engine.scene().Find("Barrage_2"), nullptr);

    const auto spawns = eventsOf(frames, "event");
    ASSERT_FALSE(spawns.empty());
    EXPECT_NEAR(spawns[0]["time"].get<float>(), 5.0f, 0.05f) << "the first wave at 5 s";

    std::vector<std::string> lives;
    for (const auto& e : frames)
        for (const auto& ev : e["events"]) {
            const std::string kind = ev.value("kind", "");
            // Each entry reads like "respawned Wave1_A 1", where the number is what remains after
            // that respawn was spent.
            if (kind == "respawned" || kind == "removed")
                lives.push_back(kind + " " + ev["tank"].get<std::string>() + " " + std::to_string(ev["respawns_left"].get<int>()));
        }
    const std::vector<std::string> expectedLives = {
        "respawned Wave1_A 1", "removed Wave1_B 0",   // destroyed at 6 s: one comes back, the other goes 5 s later
        "respawned Wave1_A 0",                       // destroyed again at 12 s
        "removed Wave2_A 0", "removed Wave2_B 0"};
    EXPECT_EQ(lives, expectedLives);
    EXPECT_NE(engine.scene().Find("Panels/Complete"), nullptr) << "the mission-complete panel is up";
}

TEST_F(EventsDemo, two_runs_with_the_same_seed_trace_the_same) {
    std::string traces[2];
    for (std::string& trace : traces) {
        platform::Engine engine;
        // The time scale is static and outlives the engine, so both runs set it before loading.
        platform::Time::setTimeScale(1);
        ASSERT_TRUE(platform::SceneManager::LoadNow("EventsDemo"));
        std::vector<nlohmann::json> frames;
        run(engine, 7, frames);
        for (const auto& f : frames) trace += f.dump() + "\n";
        // Guards against two traces that match merely because nothing happened in them.
        ASSERT_EQ(eventsOf(frames, "spawned").size(), 2u);
    }
    EXPECT_TRUE(traces[0] == traces[1]);
}
