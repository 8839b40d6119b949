/*
 * Sends hits to the damage centre of a small tank, directly or through its turret receivers, and
 * checks what follows: hit points, the dead flag, tags, messages heard along the hierarchy and
 * coins dropped. Each test builds its tank and runs a frame before the first hit, so that the
 * components have started. Return values, hit points and messages are read right after the hit,
 * while removed components, coins and freed constraints are looked for only after further frames.
 * Table-driven tests destroy their objects at the end of each round because the rounds share one
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/damage/damage_test_tank.h"
#include "platform/core/log.h"

using namespace ostrak_test;
using Varnak::Ostrak::Damage_Control_Center_CS;
using Varnak::Ostrak::DorLevelSelectionManager;

namespace {
// Infinite damage exceeds any finite threshold and any finite hit points, so one hit destroys
// whatever values the tank was given.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives these tests their own suite name on the shared fixture. The test framework builds a new
// fixture, and with it a new engine, for each test.
class DamageCenter : public DamageScene {};
}  // namespace

TEST_F(DamageCenter, hull_hits_below_the_threshold_change_nothing_and_hits_at_it_count) {
    struct Case {
        float damage;
        int hits;
        // Expected both as the return value of the last call and as the dead flag afterwards.
        bool destroyedOnLast;
        float hpLeft;
    };
    const Case cases[] = {
        {99, 10, false, 1000},   // every hit below the threshold of 100 is dropped whole
        {100, 9, false, 100},    // exactly the threshold counts
        {100, 10, true, 0},      // the tenth destroys, and says so
    };
    for (const Case& c : cases) {
        TestTank tank = makeTank("Tank");
        frames(1);
        bool last = false;
        // Only the last result is kept. With damage 100 the ninth call leaves 1000 - 900 = 100 and
        // returns false, and the tenth reaches 0 and returns true.
        for (int i = 0; i < c.hits; ++i) last = tank.center->Receive_Damage(c.damage, Damage_Control_Center_CS::Hull, 0);
        EXPECT_EQ(last, c.destroyedOnLast) << c.damage << " x " << c.hits;
        EXPECT_NEAR(tank.center->MainBody_HP, c.hpLeft, 1e-3f) << c.damage << " x " << c.hits;
        EXPECT_EQ(tank.center->isDead, c.destroyedOnLast);
        // Removed at once, so the next case does not begin with two hulls in the same place.
        platform::DestroyImmediate(tank.root);
    }
}

TEST_F(DamageCenter, bad_damage_types_indices_and_nan_are_rejected) {
    TestTank tank = makeTank("Tank");
    frames(1);
    // NaN makes every ordered comparison false, so a test of the form damage < threshold would not
    // drop it, and subtracting it would turn the hit points into NaN for good.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(tank.center->Receive_Damage(nan, Damage_Control_Center_CS::Hull, 0));
    EXPECT_FALSE(tank.center->Receive_Damage(nan, Damage_Control_Center_CS::Physics_Track, 0));
    // The tank has two turret entries, so 5 lies past the end and -1 before the start. The damage
    // of 5000 is far above the hit points, so a false result cannot come from a hit that was too
    // weak.
    EXPECT_FALSE(tank.center->Receive_Damage(5000, Damage_Control_Center_CS::Turret, 5));
    EXPECT_FALSE(tank.center->Receive_Damage(5000, Damage_Control_Center_CS::Turret, -1));
    // Tracks know only the sides 0 and 1.
    EXPECT_FALSE(tank.center->Receive_Damage(5000, Damage_Control_Center_CS::Physics_Track, 2));
    EXPECT_FALSE(tank.center->Receive_Damage(5000, 7, 0));
    // A false result alone would also fit a hit that was counted but did not destroy, so the hit
    // points must be unchanged too.
    EXPECT_FLOAT_EQ(tank.center->MainBody_HP, 1000);
    EXPECT_FLOAT_EQ(tank.center->Left_Track_HP, 1000);
    EXPECT_FLOAT_EQ(tank.center->Right_Track_HP, 1000);
    EXPECT_FALSE(tank.center->isDead);
}

TEST_F(DamageCenter, a_second_turret_is_destroyed_alone_and_only_its_subtree_hears_it) {
    TestTank tank = makeTank("Tank");
    frames(1);
    // A turret falls to 1000 damage, so at most 50 hit points are left after this hit. The next
    // hit of 60 would finish it if it were not dropped by the threshold.
    EXPECT_FALSE(tank.turretReceiver1->Get_Damage(950, 0));
    EXPECT_FALSE(tank.turretReceiver1->Get_Damage(60, 0));  // below the turret's threshold
    EXPECT_TRUE(tank.turretReceiver1->Get_Damage(100, 0));
    EXPECT_TRUE(journalHas("turret destroyed at Turret_Base_2"));
    // The journal is compared by whole lines, so the entry for Turret_Base_2 does not count as one
    // for Turret_Base.
    EXPECT_FALSE(journalHas("turret destroyed at Turret_Base"));
    EXPECT_FALSE(journalHas("hull destroyed at MainBody"));
    EXPECT_FALSE(tank.center->isDead);
    // The entry lets go of its turret base on destruction, which the next hit on the same index
    // must cope with.
    EXPECT_FALSE(tank.center->Turret_Props[1].turretBaseTransform);
    // Once destroyed, the entry takes no more damage.
    EXPECT_FALSE(tank.center->Receive_Damage(kInf, Damage_Control_Center_CS::Turret, 1));
    frames(1);
    // The receiver is looked for after a frame, since its removal need not be complete when the
    // hit returns.
    EXPECT_EQ(tank.turret1->GetComponent<Varnak::Ostrak::Damage_Control_02_Turret_CS>(), nullptr);
    EXPECT_NE(tank.turret0->GetComponent<Varnak::Ostrak::Damage_Control_02_Turret_CS>(), nullptr);
}

TEST_F(DamageCenter, losing_the_main_turret_destroys_the_tank_with_turrets_in_order_before_the_hull_message) {
    makeMissionHandler();
    TestTank tank = makeTank("Tank");
    frames(1);
    // The receiver on the first turret keeps its default index and so reaches the main turret's
    // entry. No hull hit is made here, yet the hull must end at 0 as well.
    EXPECT_TRUE(tank.turretReceiver0->Get_Damage(1000, 0));
    EXPECT_TRUE(tank.center->isDead);
    EXPECT_FLOAT_EQ(tank.center->MainBody_HP, 0);
    EXPECT_EQ(tank.root->tag(), "Finish");
    const int first = journalIndex("turret destroyed at Turret_Base");
    const int second = journalIndex("turret destroyed at Turret_Base_2");
    const int hull = journalIndex("hull destroyed at MainBody");
    // A missing line gives -1, which would pass the order checks below as the earlier message, so
    // presence is settled first.
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(hull, 0);
    EXPECT_LT(first, second);
    EXPECT_LT(second, hull);
    EXPECT_TRUE(journalHas("hull destroyed at Tank"));
    frames(1);
    EXPECT_EQ(coins().size(), 1u);
    EXPECT_EQ(tank.hull->GetComponent<Varnak::Ostrak::Damage_Control_01_MainBody_CS>(), nullptr);
}

TEST_F(DamageCenter, a_destroyed_tank_drops_exactly_one_coin_however_many_hits_follow) {
    makeMissionHandler();
    // Placed away from the origin, so that the coin's position proves it was taken from the tank.
    TestTank tank = makeTank("Tank", {10, 0, 5});
    frames(1);
    EXPECT_TRUE(tank.center->Receive_Damage(kInf, Damage_Control_Center_CS::Hull, 0));
    // Later qualifying hull hits count as destroying again, without a second destruction.
    EXPECT_TRUE(tank.center->Receive_Damage(500, Damage_Control_Center_CS::Hull, 0));
    EXPECT_TRUE(tank.center->Receive_Damage(kInf, Damage_Control_Center_CS::Hull, 0));
    // The threshold of 100 still applies to a dead hull, so 50 is dropped and reports nothing
    // destroyed.
    EXPECT_FALSE(tank.center->Receive_Damage(50, Damage_Control_Center_CS::Hull, 0));
    frames(2);
    auto dropped = coins();
    ASSERT_EQ(dropped.size(), 1u);
    const platform::Vector3 p = dropped[0]->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-3f);
    EXPECT_NEAR(p.y, 1, 1e-3f);  // raised 1 m above the hull
    EXPECT_NEAR(p.z, 5, 1e-3f);
    int hullMessages = 0;
    // Each match adds one. A mere search of the journal could not tell one message from two.
    for (auto& l : Linkage_Probe::journal()) hullMessages += l == "hull destroyed at MainBody";
    EXPECT_EQ(hullMessages, 1);
}

TEST_F(DamageCenter, the_coin_comes_from_the_handler_of_the_mode_and_is_skipped_without_one) {
    struct Case {
        bool freeMode;
        bool missionHandler;
        bool freeHandler;
        const char* expectedCoin;  // null: none
    };
    const Case cases[] = {
        {false, true, true, "Mission_Coin"},
        {true, true, true, "Free_Coin"},
        {false, false, true, nullptr},
        {true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        platform::GameObject* mission = c.missionHandler ? makeMissionHandler() : nullptr;
        platform::GameObject* free = c.freeHandler ? makeFreeModeHandler() : nullptr;
        // The flag is static and shared by the whole program, so each round sets it explicitly,
        // and the fixture resets it even if an assertion ends the test early.
        DorLevelSelectionManager::isfreemode = c.freeMode;
        TestTank tank = makeTank("Tank");
        frames(1);
        EXPECT_TRUE(tank.center->Receive_Damage(kInf, Damage_Control_Center_CS::Hull, 0));
        frames(1);
        auto dropped = coins();
        if (c.expectedCoin) {
            ASSERT_EQ(dropped.size(), 1u) << c.expectedCoin;
            EXPECT_EQ(dropped[0]->name(), c.expectedCoin);
        } else {
            EXPECT_TRUE(dropped.empty());
        }
        // Coins are objects of their own, not children of the tank, and would be counted again in
        // the next round.
        for (Coin_Probe* coin : dropped) platform::DestroyImmediate(&coin->gameObject());
        platform::DestroyImmediate(tank.root);
        if (mission) platform::DestroyImmediate(mission);
        if (free) platform::DestroyImmediate(free);
    }
}

TEST_F(DamageCenter, a_track_is_destroyed_per_side_and_hits_below_the_track_threshold_are_dropped) {
    TestTank tank = makeTank("Tank");
    frames(1);
    // The track threshold is 50, lower than the hull's 100: 49 leaves no mark, while the 50
    // further down counts.
    EXPECT_FALSE(tank.center->Receive_Damage(49, Damage_Control_Center_CS::Physics_Track, 0));
    EXPECT_FLOAT_EQ(tank.center->Left_Track_HP, 1000);
    // Both track damage types draw on the same hit points: 1000 - 950 leaves 50, which the later
    // hit of exactly 50 through the other type brings to 0.
    EXPECT_FALSE(tank.center->Receive_Damage(950, Damage_Control_Center_CS::Track_Collider, 0));
    EXPECT_FALSE(journalHas("left track destroyed at MainBody"));
    EXPECT_TRUE(tank.center->Receive_Damage(50, Damage_Control_Center_CS::Physics_Track, 0));
    EXPECT_TRUE(journalHas("left track destroyed at MainBody"));
    EXPECT_FALSE(journalHas("right track destroyed at MainBody"));
    EXPECT_FLOAT_EQ(tank.center->Right_Track_HP, 1000);
    EXPECT_FALSE(tank.center->isDead);
    EXPECT_EQ(tank.root->tag(), "Untagged");
}

TEST_F(DamageCenter, a_blown_off_turret_gets_a_body_is_thrown_upward_and_moves_under_the_root) {
    TestTank tank = makeTank("Tank");
    tank.center->Turret_Props[1].blowOff = true;
    tank.center->Turret_Props[1].mass = 300;
    frames(1);
    EXPECT_TRUE(tank.center->Receive_Damage(kInf, Damage_Control_Center_CS::Turret, 1));
    auto* body = tank.turret1->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass, 300);
    // The turret hangs under the root instead of the hull, so the hull no longer carries it along.
    EXPECT_EQ(tank.turret1->transform().parent(), &tank.root->transform());
    const float y0 = tank.turret1->transform().position().y;
    // Five frames are 0.1 s, in which ordinary gravity takes about 1 m/s. A start at 5 m/s is then
    // still near 4 and one at 15 near 14, and even the slowest turret has risen more than 0.3 m.
    frames(5);
    // An impulse of 5..15 times the mass gives 5..15 m/s upward at first.
    EXPECT_GT(body->velocity().y, 3.0f);
    EXPECT_LT(body->velocity().y, 16.0f);
    EXPECT_GT(tank.turret1->transform().position().y, y0 + 0.3f);
}

TEST_F(DamageCenter, the_wreck_is_freed_of_its_constraints_one_fixed_step_after_the_destruction) {
    TestTank tank = makeTank("Tank");
    frames(1);
    tank.body->setConstraints(platform::kFreezeRotation);
    EXPECT_TRUE(tank.center->Receive_Damage(kInf, Damage_Control_Center_CS::Hull, 0));
    // Still frozen straight after the hit; one frame runs exactly one fixed step, after which the
    // constraints must be gone.
    EXPECT_EQ(tank.body->constraints, static_cast<uint32_t>(platform::kFreezeRotation));
    frames(1);
    EXPECT_EQ(tank.body->constraints, static_cast<uint32_t>(platform::kFreezeNone));
}

TEST_F(DamageCenter, the_start_values_for_the_bars_are_taken_at_start_and_an_empty_turret_list_is_reported) {
    TestTank tank = makeTank("Tank");
    // Changed before the first frame, because the start values are copied when the centre starts.
    tank.center->MainBody_HP = 1500;
    tank.center->Turret_Props[0].hitPoints = 700;
    frames(1);
    EXPECT_FLOAT_EQ(tank.center->Initial_Body_HP, 1500);
    EXPECT_FLOAT_EQ(tank.center->Initial_Turret_HP, 700);
    EXPECT_FLOAT_EQ(tank.center->Initial_Left_Track_HP, 1000);

    platform::LogCapture log;
    TestTank bare = makeTank("Bare");
    // Emptied before the centre starts. The turret receivers stay in place, so the hit below
    // arrives with an index that has no entry behind it.
    bare.center->Turret_Props.clear();
    frames(1);
    EXPECT_FLOAT_EQ(bare.center->Initial_Turret_HP, 0);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "has no turret entry"));
    EXPECT_FALSE(bare.turretReceiver0->Get_Damage(kInf, 0));
}
