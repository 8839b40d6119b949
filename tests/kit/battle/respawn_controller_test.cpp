// Respawn, removal and the spawn-point check of destroyed tanks.
#include "battle_fixture.h"

#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/battle/Special_Settings_CS.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace {

using ostrak_test::BattleScene;
using ostrak_test::Root_Message_Probe;
using platform::Vector3;
using Varnak::Ostrak::Respawn_Controller_CS;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class Respawn : public BattleScene {};

// Spends two frames of 0.02 s, one with the key down and one with it up, so two calls in a row are
// two separate presses.
void pressReturn(ostrak_test::ControlWorld& world) {
    ostrak_test::input().KeyDown(platform::KeyCode::Return);
    world.Frame(0.02f);
    ostrak_test::input().KeyUp(platform::KeyCode::Return);
    world.Frame(0.02f);
}

}  // namespace

// Pairs the setting with the outcome expected once the last respawn is spent.
struct LifeCase {
    bool removeAfterDeath;
    bool removedAtTheEnd;
};

// A separate fixture, because only this test takes its values from a LifeCase.
class RespawnLife : public BattleScene, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(RespawnLife, two_respawns_bring_the_tank_back_twice_then_it_stays_a_wreck_or_is_removed) {
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 2);
    tank->Remove_After_Death = GetParam().removeAfterDeath;
    // The tank pointer dangles once the root is destroyed, while this reference can still be
    // asked. The final check therefore uses nothing else.
    platform::Ref<platform::GameObject> root(&tank->gameObject());
    frames(2);
    for (int life = 0; life < 2; ++life) {
        // Taken anew in each life, since every rebuild puts a different hull in place.
        platform::Ref<platform::GameObject> oldHull(&hullOf(*tank));
        destroy(*tank);
        EXPECT_TRUE(isWreck(*tank));
        // The two waits bracket the default interval: still a wreck after 9.9 s, back by 10.1 s.
        seconds(9.9f);
        EXPECT_TRUE(isWreck(*tank)) << "life " << life << ": back before the interval";
        EXPECT_TRUE(oldHull);
        seconds(0.2f);
        EXPECT_FALSE(isWreck(*tank)) << "life " << life;
        EXPECT_FALSE(oldHull) << "the old body is replaced";
        // Starting from 2, the count is 1 after the first rebuild and 0 after the second.
        EXPECT_EQ(tank->Respawn_Times, 1 - life);
        EXPECT_EQ(probeOf(*tank).respawned, life + 1);
        EXPECT_FALSE(centerOf(*tank)->isDead);
        frames(1);
    }
    destroy(*tank);
    // Brackets the removal in the same way: the wreck is there at 29.8 s and, if removal is on,
    // gone by 30.2 s.
    seconds(29.8f);
    // Must hold before the lines below go through the tank pointer.
    ASSERT_TRUE(root);
    EXPECT_TRUE(isWreck(*tank));
    EXPECT_EQ(probeOf(*tank).respawned, 2);
    EXPECT_EQ(probeOf(*tank).removing, 0);
    seconds(0.4f);
    // Both cases share this line: the root has to be gone exactly when the case expects it.
    EXPECT_EQ(!root, GetParam().removedAtTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Respawn, RespawnLife,
                         ::testing::Values(LifeCase{false, false}, LifeCase{true, true}));

TEST_F(Respawn, the_players_own_tank_is_never_removed) {
    // No respawns are left and removal is switched on, so being the selected tank is all that
    // keeps it. Three seconds pass the removal interval of one second well over.
    Respawn_Controller_CS* tank = makeTank("Player", {0, 0, 0}, 0, true);
    tank->Remove_After_Death = true;
    tank->Remove_Interval = 1;
    platform::Ref<platform::GameObject> root(&tank->gameObject());
    frames(2);
    // Without this precondition the test would say nothing about the player's tank.
    ASSERT_TRUE(tank->isSelected);
    destroy(*tank);
    seconds(3);
    EXPECT_TRUE(root);
    EXPECT_EQ(probeOf(*tank).removing, 0);
}

TEST_F(Respawn, the_rebuild_uses_the_first_of_the_points_farthest_from_the_target) {
    platform::GameObject* target = makeHull("Target", {0, 0, 0});
    platform::GameObject* pack = world.Make("Points");
    // Measured from the target at the origin these lie 10, 50 and 50 away. The last two tie, and
    // the earlier one, (0, 0, 50), has to win.
    const Vector3 points[] = {{10, 0, 0}, {0, 0, 50}, {-50, 0, 0}};
    for (const Vector3& p : points) world.Make("Point", pack)->transform().setPosition(p);
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 100}, 1);
    tank->Respawn_Point_Pack = &pack->transform();
    tank->Respawn_Target = &target->transform();
    tank->Auto_Respawn_Interval = 1;
    frames(2);
    destroy(*tank);
    seconds(1.2f);
    ASSERT_FALSE(isWreck(*tank));
    EXPECT_NEAR((hullOf(*tank).transform().position() - Vector3(0, 0, 50)).magnitude(), 0.0f, 0.01f);
}

// A spawn point authored off the ground, or inside it, still puts the tank on the ground: never
// into the height field, which a body cannot climb out of.
TEST_F(Respawn, a_spawn_point_is_moved_onto_the_static_ground_at_its_x_and_z) {
    makeGround(4);
    platform::GameObject* deck = world.Make("Deck");
    deck->transform().setPosition({20, 9, 0});
    // The box is centred on its object, so its top is 9 plus half of its height of 1. It covers x
    // from 15 to 25, which holds the three deck cases at x 20.
    deck->AddComponent<platform::BoxCollider>()->size = {10, 1, 10};  // top at 9.5, ground below it
    makeHull("Parked", {-20, 5, 0});  // a tank is not ground
    struct Case { const char* where; Vector3 point; float groundY; };
    // The starting height decides which surface counts: at x 20 a point at 9.5 stays on the deck,
    // while points at 6 and 1 end on the ground at 4 and not on the deck above them. With no
    // ground at all, at x 500, the point keeps its own height.
    const Case cases[] = {
        {"inside the ground", {0, 0, 0}, 4},
        {"far under the ground", {0, -300, 0}, 4},
        {"in the air", {0, 30, 0}, 4},
        {"on the ground", {5, 4, 5}, 4},
        {"on a deck", {20, 9.5f, 0}, 9.5f},
        {"under a deck above the ground", {20, 6, 0}, 4},
        {"under a deck and inside the ground", {20, 1, 0}, 4},
        {"over a parked tank", {-20, 8, 0}, 4},
        {"off the map", {500, 1, 0}, 1},
    };
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Vector3 p = Varnak::Ostrak::Spawn_Point_Check::On_Ground(c.point);
        EXPECT_FLOAT_EQ(p.x, c.point.x);
        EXPECT_FLOAT_EQ(p.z, c.point.z);
        EXPECT_NEAR(p.y, c.groundY, 0.01f);
    }
}

TEST_F(Respawn, a_tank_rebuilt_on_a_point_below_the_ground_comes_back_on_it) {
    makeGround(4);
    platform::GameObject* target = makeHull("Target", {0, 4, -40});
    platform::GameObject* pack = world.Make("Points");
    // The only point lies 7 below the ground, so the tank must come back at height 4 with x and z
    // unchanged.
    world.Make("Point", pack)->transform().setPosition({0, -3, 30});
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 4, 0}, 1);
    tank->Respawn_Point_Pack = &pack->transform();
    tank->Respawn_Target = &target->transform();
    tank->Auto_Respawn_Interval = 1;
    frames(2);
    destroy(*tank);
    // Looked at the frame it is rebuilt: the fixture's hull is a box around its root, which the
    // ground then pushes up out of itself.
    for (int i = 0; i < 100 && isWreck(*tank); ++i) frames(1);
    // The loop above also ends after 100 frames without a rebuild, and this tells the two endings
    // apart.
    ASSERT_FALSE(isWreck(*tank));
    EXPECT_NEAR((hullOf(*tank).transform().position() - Vector3(0, 4, 30)).magnitude(), 0.0f, 0.01f);
}

TEST_F(Respawn, without_points_or_with_a_dead_target_the_tank_comes_back_where_its_root_stands) {
    struct Case { const char* what; bool emptyPack; bool deadTarget; };
    float x = 0;
    for (const Case c : {Case{"empty pack", true, false}, Case{"dead target", false, true}}) {
        SCOPED_TRACE(c.what);
        x += 200;  // each case far from the other's tanks
        platform::GameObject* target = makeHull(std::string("Target ") + c.what, {x, 0, 0});
        // This tag marks a tank as destroyed, which makes it useless as a target to keep away
        // from.
        if (c.deadTarget) target->setTag("Finish");
        platform::GameObject* pack = world.Make("Points");
        // In the dead target case a usable point does exist, so coming back at the root shows that
        // it was passed over.
        if (!c.emptyPack) world.Make("Point", pack)->transform().setPosition({x + 40, 0, 0});
        Respawn_Controller_CS* tank = makeTank(std::string("Enemy ") + c.what, {x, 0, 100}, 1);
        tank->Respawn_Point_Pack = &pack->transform();
        tank->Respawn_Target = &target->transform();
        tank->Auto_Respawn_Interval = 1;
        frames(2);
        // Puts hull and root in different places, so the position checked below shows which of
        // them the rebuild went by.
        hullOf(*tank).transform().setPosition({x + 20, 0, 120});  // the hull drove away from its root
        destroy(*tank);
        seconds(1.2f);
        ASSERT_FALSE(isWreck(*tank));
        EXPECT_NEAR((hullOf(*tank).transform().position() - Vector3(x, 0, 100)).magnitude(), 0.0f, 0.01f);
    }
}

TEST_F(Respawn, a_live_hull_on_the_point_delays_the_rebuild_which_is_tested_again_every_second) {
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 1);
    tank->Auto_Respawn_Interval = 1;
    frames(2);
    // Moves the tank's own hull away, leaving the blocker as the only hull near the point.
    hullOf(*tank).transform().setPosition({0, 0, 30});
    // Not tagged as a wreck, so it counts as a live tank and blocks the point from 3 away.
    platform::GameObject* blocker = makeHull("Blocker", {3, 0, 0});
    destroy(*tank);
    // Long enough for the first attempt after one second and for repeated tests after it, all of
    // which find the blocker.
    seconds(3.5f);
    EXPECT_TRUE(isWreck(*tank));
    // Waiting costs nothing: a respawn is spent only when the tank is really rebuilt.
    EXPECT_EQ(tank->Respawn_Times, 1);
    blocker->transform().setPosition({0, 0, -40});
    // A little more than the one second between tests, so at least one falls after the blocker has
    // left.
    seconds(1.2f);
    EXPECT_FALSE(isWreck(*tank));
    EXPECT_EQ(tank->Respawn_Times, 0);
}

TEST_F(Respawn, return_while_waiting_on_an_occupied_point_rebuilds_once) {
    Respawn_Controller_CS* tank = makeTank("Player", {0, 0, 0}, 2, true);
    tank->Auto_Respawn_Interval = 0.5f;
    frames(2);
    hullOf(*tank).transform().setPosition({0, 0, 30});
    platform::GameObject* blocker = makeHull("Blocker", {2, 0, 0});
    destroy(*tank);
    seconds(1.5f);  // the automatic rebuild now waits for the point
    // Each press asks for a rebuild while one is already waiting. They must not queue up, or the
    // tank would come back several times once the point is free.
    pressReturn(world);
    pressReturn(world);
    blocker->transform().setPosition({0, 0, -40});
    // Leaves time for more than one further test of the point, so a second rebuild would show in
    // the counts below.
    seconds(2.5f);
    EXPECT_FALSE(isWreck(*tank));
    EXPECT_EQ(probeOf(*tank).respawned, 1);
    // Only one of the two respawns is gone.
    EXPECT_EQ(tank->Respawn_Times, 1);
}

TEST_F(Respawn, return_on_the_players_live_tank_rebuilds_it_at_once_and_spends_a_respawn) {
    Respawn_Controller_CS* tank = makeTank("Player", {0, 0, 0}, 2, true);
    Respawn_Controller_CS* enemy = makeTank("Enemy", {0, 0, 60}, 2);
    frames(2);
    // Drives the live hull off its root, so a rebuild is visible as a return to the origin. The
    // tank is never destroyed in this test.
    hullOf(*tank).transform().setPosition({5, 0, 5});
    pressReturn(world);
    EXPECT_EQ(probeOf(*tank).respawned, 1);
    EXPECT_EQ(tank->Respawn_Times, 1);
    EXPECT_NEAR((hullOf(*tank).transform().position() - Vector3(0, 0, 0)).magnitude(), 0.0f, 0.01f);
    EXPECT_EQ(probeOf(*enemy).respawned, 0);  // only the selected tank answers the key
}

TEST_F(Respawn, a_final_wreck_with_two_hull_colliders_is_removed_once_and_the_rebuild_follows_a_frame_later) {
    Respawn_Controller_CS* wreck = makeTank("Old_Wreck", {2, 0, 0}, 0);
    platform::Ref<platform::GameObject> wreckRoot(&wreck->gameObject());
    // A child of the wreck's hull on the body layer, so a search around the point meets two
    // colliders that belong to the same tank.
    platform::GameObject* second = world.Make("Second_Hull", &hullOf(*wreck));
    second->setLayer(Varnak::Ostrak::Layer_Settings_CS::Body_Layer);
    second->AddComponent<platform::BoxCollider>()->size = {2, 1, 2};
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 1);
    tank->Auto_Respawn_Interval = 0.5f;
    frames(2);
    destroy(*wreck);
    // The hull is moved off, so the old wreck is what lies on the point when the interval ends.
    hullOf(*tank).transform().setPosition({0, 0, 30});
    destroy(*tank);
    // Minus one means not seen yet; each variable then keeps the first frame at which its event
    // showed.
    int removedAt = -1, rebuiltAt = -1;
    for (int frame = 0; frame < 60 && rebuiltAt < 0; ++frame) {
        world.Frame(kFrame);
        // Asks the reference, because the wreck's own pointer is no longer valid after the
        // removal.
        if (removedAt < 0 && !wreckRoot) removedAt = frame;
        if (!isWreck(*tank)) rebuiltAt = frame;
    }
    ASSERT_GE(removedAt, 0) << "the final wreck on the point goes";
    ASSERT_GE(rebuiltAt, 0);
    // The rebuild must not wait for the next test a second later; it follows within one frame of
    // the wreck's removal.
    EXPECT_LE(rebuiltAt - removedAt, 1);
    // The wreck's own probe is destroyed with it, so its removals are counted by name outside the
    // tank.
    EXPECT_EQ(Root_Message_Probe::removals()["Old_Wreck"], 1) << "once, though two of its hulls lie there";
    EXPECT_EQ(probeOf(*tank).respawned, 1);
}

TEST_F(Respawn, repeated_point_checks_remove_a_final_wreck_once) {
    Respawn_Controller_CS* wreck = makeTank("Old_Wreck", {2, 0, 0}, 0);
    frames(2);
    destroy(*wreck);
    bool anyRemoved = false;
    // No frame runs between the three calls, so the wreck is still there for the later ones, which
    // must not start its removal again. A final wreck never makes the point occupied.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Varnak::Ostrak::Spawn_Point_Check::Occupied({0, 0, 0}, nullptr, anyRemoved));
    EXPECT_TRUE(anyRemoved);
    // Gives the removal time to finish before the messages are counted.
    frames(2);
    EXPECT_EQ(Root_Message_Probe::removals()["Old_Wreck"], 1);
}

TEST_F(Respawn, a_wreck_without_a_controller_neither_blocks_nor_crashes) {
    // A bare hull tagged as a wreck, with no respawn controller that could be asked to remove it.
    platform::GameObject* foreign = makeHull("Foreign_Wreck", {1, 0, 0});
    foreign->setTag("Finish");
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 1);
    tank->Auto_Respawn_Interval = 0.5f;
    frames(2);
    hullOf(*tank).transform().setPosition({0, 0, 30});
    platform::LogCapture log;
    destroy(*tank);
    seconds(0.7f);
    EXPECT_FALSE(isWreck(*tank));
    // It stays where it is, the tank is rebuilt beside it, and a warning names the object.
    EXPECT_NE(scene().Find("Foreign_Wreck"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "Foreign_Wreck"));
}

TEST_F(Respawn, without_a_template_the_tank_stays_a_wreck_with_its_respawns) {
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 1);
    // Taken away before the first frame, so the tank never has anything to be rebuilt from.
    tank->This_Prefab.reset();
    tank->Auto_Respawn_Interval = 0.5f;
    frames(2);
    platform::LogCapture log;
    destroy(*tank);
    seconds(1);
    EXPECT_TRUE(isWreck(*tank));
    // A rebuild that cannot happen leaves the count as it was, although the interval of 0.5 s has
    // passed.
    EXPECT_EQ(tank->Respawn_Times, 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "'The prefab for respawning is not assigned."));
}

TEST_F(Respawn, pause_stops_the_return_key) {
    Respawn_Controller_CS* tank = makeTank("Player", {0, 0, 0}, 1, true);
    frames(2);
    // Sent to the whole tank, as the pause key would do, but without stopping the clock: only the
    // controller's own pause can block the key.
    tank->gameObject().BroadcastMessage("Pause", true);
    pressReturn(world);
    EXPECT_EQ(probeOf(*tank).respawned, 0);
    tank->gameObject().BroadcastMessage("Pause", false);
    pressReturn(world);
    // One and not two: the press made during the pause is forgotten and not carried out on
    // resuming.
    EXPECT_EQ(probeOf(*tank).respawned, 1);
}

TEST_F(Respawn, multipliers_scale_shells_hull_and_turrets_at_start_and_after_each_rebuild) {
    Respawn_Controller_CS* tank = makeTank("Enemy", {0, 0, 0}, 1);
    tank->Auto_Respawn_Interval = 0.5f;
    auto* special = tank->GetComponent<Varnak::Ostrak::Special_Settings_CS>();
    // Both multipliers are set before the first frame, so they are in place when the tank starts.
    special->Attack_Multiplier = 2.5f;
    special->Defence_Multiplier = 3;
    frames(2);
    // The first pass looks at the tank after its start, the second after its one rebuild. The
    // wreck left by the second pass has no respawns and is not looked at again.
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life);
        // Fetched again in each pass, since the parts found before a rebuild do not outlast it.
        auto* center = centerOf(*tank);
        // A defence of 3 turns 1000 into 3000 and the turret's 500 into 1500. The second pass
        // expects the same figures, so the rebuild must scale fresh values; scaling the old ones
        // again would give 9000.
        EXPECT_FLOAT_EQ(center->MainBody_HP, 3000);
        EXPECT_FLOAT_EQ(center->Initial_Body_HP, 3000);  // the bars measure against the scaled value
        EXPECT_FLOAT_EQ(center->Turret_Props[0].hitPoints, 1500);
        EXPECT_FLOAT_EQ(center->Left_Track_HP, 1000);  // tracks keep theirs
        EXPECT_FLOAT_EQ(tank->GetComponentInChildren<Varnak::Ostrak::Bullet_Generator_CS>()->Attack_Multiplier, 2.5f);
        destroy(*tank);
        seconds(0.7f);
    }
}
