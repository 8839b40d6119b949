// The battle simulator's statistics: who shot, hit, hurt and killed whom, and when a side has won.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "battle_fixture.h"
#include "kit/battle/Battle_Statistics.h"

namespace {

using Varnak::Ostrak::Battle_Statistics;
using nlohmann::json;

// Feeds Battle_Statistics by hand and reads back its verdict. A test builds tanks in the fixture's
// scene and posts shots, hits and level or mission outcomes as JSON through Event. It then calls
// watch, which steps the scene and lets the statistics look at it after each step. Tanks that fall
// are noticed through Frame, not through an event, so a test must watch after destroy before it
// reads decided or Report. GoogleTest builds a new fixture for each test, so the counts start
// afresh.
class BattleStatistics : public ostrak_test::BattleScene {
protected:
    // Frames of the fixture's step, each followed by the statistics' look at the scene.
    void watch(float seconds) {
        // Adding a half before the cast rounds to the nearest whole frame. Without it, a quotient
        // that float division leaves just under a whole number would lose a frame.
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < n; ++i) {
            frames(1);
            stats.Frame(scene(), platform::Time::time(), kFrame);
        }
    }
    static json hit(const char* target, const char* by, double damage) {
        return {{"kind", "hit"}, {"tank", target}, {"by", by}, {"damage", damage}};
    }
    // A name missing from the report gives a null JSON value, so a comparison such as
    // blue["shots"] == 2 fails and get<double> throws, rather than passing by accident.
    json tankReport(const std::string& name) {
        const json report = stats.Report(platform::Time::time());
        for (const json& t : report["tanks"])
            if (t["name"] == name) return t;
        return {};
    }
    Battle_Statistics stats;
};

TEST_F(BattleStatistics, the_last_hitter_gets_the_kill_and_the_side_left_standing_wins_after_the_hold) {
    makeTank("Blue", {0, 0, 0}, 0, false, 0);
    auto* red = makeTank("Red", {0, 0, 50}, 0, false, 1);
    makeTank("Red_2", {30, 0, 50}, 0, false, 1);
    watch(0.5f);
    stats.Event({{"kind", "shot"}, {"tank", "Blue"}});
    stats.Event({{"kind", "shot"}, {"tank", "Blue"}});
    stats.Event(hit("Red", "Blue", 400));
    watch(0.1f);
    stats.Event(hit("Red", "Red_2", 50));  // a friend's stray shell lands last
    // destroy posts no hit of its own, so the kill has to be credited from the hits already
    // reported, the latest being Red_2's.
    destroy(*red);
    watch(0.1f);
    EXPECT_FALSE(stats.decided()) << "Red_2 still stands";

    json blue = tankReport("Blue"), r = tankReport("Red"), r2 = tankReport("Red_2");
    EXPECT_EQ(blue["shots"], 2);
    EXPECT_EQ(blue["hits"], 1);
    EXPECT_DOUBLE_EQ(blue["damage_dealt"].get<double>(), 400);
    // Damage from a tank's own side counts as taken too: 400 from Blue plus 50 from Red_2.
    EXPECT_DOUBLE_EQ(r["damage_taken"].get<double>(), 450);
    EXPECT_EQ(blue["kills"], 0);
    EXPECT_EQ(r2["kills"], 1);
    EXPECT_EQ(r["survived"], false);

    // Taken before the wipe because the duration runs up to the wipe and leaves out the hold that
    // follows it. The two frames of tolerance cover the step in which the statistics first see the
    // wreck.
    const double wipeAt = platform::Time::time();
    destroy(*scene().Find("Red_2")->GetComponent<Varnak::Ostrak::Respawn_Controller_CS>());
    // The two waits stop half a second before the hold ends and half a second after it, so frame
    // rounding can't tip either check.
    watch(Battle_Statistics::decisionHold - 0.5f);
    EXPECT_FALSE(stats.decided()) << "reinforcements may still come";
    watch(1.0f);
    ASSERT_TRUE(stats.decided());
    const json report = stats.Report(platform::Time::time());
    EXPECT_EQ(report["winner"], "friendly");
    EXPECT_NEAR(report["duration"].get<double>(), wipeAt, 2 * kFrame);
}

TEST_F(BattleStatistics, a_blast_on_many_parts_is_one_hit_and_a_shell_on_its_own_tank_counts_nothing) {
    makeTank("Blue", {0, 0, 0}, 0, false, 0);
    makeTank("Red", {0, 0, 50}, 0, false, 1);
    watch(0.1f);
    // No Frame call comes between these three events, so they count as one blast: one hit, but 300
    // damage.
    for (int part = 0; part < 3; ++part) stats.Event(hit("Red", "Blue", 100));
    stats.Event(hit("Blue", "Blue", 100));
    stats.Event(hit("Red", "", 100));  // a shell nobody fired
    watch(0.1f);
    stats.Event(hit("Red", "Blue", 100));
    watch(0.1f);
    EXPECT_EQ(tankReport("Blue")["hits"], 2);
    // The blast's 300 plus the later 100. Blue's shell on itself would make it 500 if it counted.
    EXPECT_DOUBLE_EQ(tankReport("Blue")["damage_dealt"].get<double>(), 400);
    EXPECT_DOUBLE_EQ(tankReport("Blue")["damage_taken"].get<double>(), 0);
}

TEST_F(BattleStatistics, a_wiped_side_with_respawns_left_has_not_lost) {
    makeTank("Blue", {0, 0, 0}, 0, false, 0);
    auto* red = makeTank("Red", {0, 0, 50}, 1, false, 1);
    watch(0.1f);
    destroy(*red);
    // Waiting past the hold leaves Red's one remaining respawn as the reason that nothing is
    // decided.
    watch(Battle_Statistics::decisionHold + 0.5f);
    EXPECT_FALSE(stats.decided());
}

TEST_F(BattleStatistics, a_battle_out_of_time_has_no_winner_and_lasts_the_whole_run) {
    makeTank("Blue", {0, 0, 0}, 0, false, 0);
    makeTank("Red", {0, 0, 50}, 0, false, 1);
    watch(1.0f);
    const json report = stats.Report(platform::Time::time());
    EXPECT_EQ(report["winner"], "none");
    EXPECT_EQ(report["decided_by"], "time limit");
    // With no decision the duration runs to the time handed to Report, so the tolerance needs no
    // allowance for frames.
    EXPECT_NEAR(report["duration"].get<double>(), platform::Time::time(), 1e-3);
    EXPECT_EQ(report["tanks"].size(), 2u);
}

// A mission level is settled by the outcome it shows, not by who still stands: its enemies may come
// late, an escort may still be on its way, a clock may run out.
class MissionOutcome : public BattleStatistics, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissionOutcome, a_mission_level_is_decided_by_its_first_outcome_and_never_by_a_side_wiped_out) {
    const std::string outcome = GetParam();
    const bool complete = outcome == "complete";
    makeTank("Blue", {0, 0, 0}, 0, false, 0);
    auto* red = makeTank("Red", {0, 0, 50}, 0, false, 1);
    // This event turns the battle into a mission level. Without it an outcome is ignored and a
    // side wipe decides, as the test after this one shows.
    stats.Event({{"kind", "level"}, {"number", 7}, {"file", "levels/level_7.json"}});
    watch(0.5f);
    // The side that is about to lose the level wins the wipe: it must not count.
    if (!complete) destroy(*red);
    watch(Battle_Statistics::decisionHold + 1.0f);
    EXPECT_FALSE(stats.decided()) << "a level is not over while it shows no outcome";
    const double shownAt = platform::Time::time();
    stats.Event({{"kind", "mission"}, {"outcome", outcome}});
    // The opposite outcome follows at once, with no frame between. If the last one stood, the
    // winner below would be the other side.
    stats.Event({{"kind", "mission"}, {"outcome", complete ? "failed" : "complete"}});
    watch(0.1f);
    ASSERT_TRUE(stats.decided());
    EXPECT_EQ(stats.decided_by(), Battle_Statistics::Decision::Mission);
    const json report = stats.Report(platform::Time::time());
    EXPECT_EQ(report["winner"], complete ? "friendly" : "hostile") << "the first outcome shown stands";
    EXPECT_EQ(report["decided_by"], "mission");
    EXPECT_EQ(report["level"], 7);
    // A mission outcome has no hold: the duration ends when it was shown, although the side wipe
    // in the "failed" run came earlier.
    EXPECT_NEAR(report["duration"].get<double>(), shownAt, 2 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(BattleStatistics, MissionOutcome, ::testing::Values("complete", "failed"));

TEST_F(BattleStatistics, an_outcome_panel_outside_a_mission_level_decides_nothing_and_the_side_wipe_still_does) {
    makeTank("Blue", {0, 0, 0}, 0, false, 0);
    auto* red = makeTank("Red", {0, 0, 50}, 0, false, 1);
    watch(0.1f);
    stats.Event({{"kind", "mission"}, {"outcome", "failed"}});  // free mode's failure panel
    watch(0.5f);
    EXPECT_FALSE(stats.decided());
    destroy(*red);
    watch(Battle_Statistics::decisionHold + 0.5f);
    ASSERT_TRUE(stats.decided());
    const json report = stats.Report(platform::Time::time());
    EXPECT_EQ(report["winner"], "friendly");
    EXPECT_EQ(report["decided_by"], "side wipe");
    EXPECT_FALSE(report.contains("level"));
}

// The bounds fit the Wilson formula with z = 1.96. For 5 of 8 the centre is (0.625 + 3.8416/16) /
// (1 + 3.8416/8) = 0.5845 and the half width 0.2787, which gives 0.3057 to 0.8632.
TEST(BattleStatisticsInterval, wilson_intervals_match_the_textbook_values_and_stay_inside_zero_and_one) {
    struct Case { int wins, runs; double rate, low, high; };
    const Case cases[] = {
        {5, 8, 0.625, 0.3057, 0.8632},
        {0, 8, 0.0, 0.0, 0.3244},
        {8, 8, 1.0, 0.6756, 1.0},
        {50, 100, 0.5, 0.4038, 0.5962},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + "/" + std::to_string(c.runs));
        const auto r = Battle_Statistics::Wilson_Interval(c.wins, c.runs);
        EXPECT_NEAR(r.rate, c.rate, 1e-9);
        EXPECT_NEAR(r.low, c.low, 1e-4);
        EXPECT_NEAR(r.high, c.high, 1e-4);
    }
    // No runs means no rate to divide out, so the interval is the whole range from 0 to 1.
    const auto none = Battle_Statistics::Wilson_Interval(0, 0);
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 1);
}

}  // namespace
