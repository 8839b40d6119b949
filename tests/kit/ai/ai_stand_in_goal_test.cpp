// The stand-in player's goal: with nothing in sight it goes where the level wants the player (an
// area waiting for it, a friend to escort) or after the nearest enemy, and fights at its gun's reach.
#include "ai_fixture.h"
#include "kit/ai/AI_Stand_In_Goal_CS.h"
#include "kit/battle/Event_Controller_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "platform/core/clone.h"

#include <cmath>

namespace ai_test {
namespace {

using Goal = AI_Stand_In_Goal_CS::Goal;

class StandInGoal : public ArenaTest {
protected:
    /// A friendly AI tank at (0, 0, -60) facing +z with the stand-in's goal on its root.
    static std::string Player(const std::string& settings = "") {
        std::string tank = AITank("Player", 1, "[0, 0, -60]", 0, settings, 0);
        const std::string marker = R"({"type": "AI_Settings_CS")";
        tank.replace(tank.find(marker), marker.size(), R"({"type": "AI_Stand_In_Goal_CS"}, )" + marker);
        return tank;
    }
    AI_Stand_In_Goal_CS* GoalOf(const char* tank) {
        GameObject* root = Find(tank);
        return root ? root->GetComponent<AI_Stand_In_Goal_CS>() : nullptr;
    }
    float FlatDistance(const char* tank, const Vector3& p) {
        const Vector3 at = BodyOf(tank)->position();
        return std::hypot(at.x - p.x, at.z - p.z);
    }
};

TEST(StandInReach, a_faster_gun_fights_from_farther_within_sane_bounds) {
    struct Case { float speed, reach; };
    const Case cases[] = {{700, 315}, {860, 387}, {100, 200}, {5000, 450}, {0, 225}, {NAN, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const auto r = AI_Stand_In_Goal_CS::Gun_Reach(c.speed);
        EXPECT_NEAR(r.reach, c.reach, 0.5f);
        EXPECT_NEAR(r.approach, r.reach / 2, 0.01f);
    }
}

TEST_F(StandInGoal, with_nothing_in_sight_it_drives_round_a_wall_to_the_nearest_enemy_and_attacks_it) {
    ASSERT_TRUE(Build(std::string(kHeadquarters) + ", " + Player() + ", " +
                      Wall("Wall", "[0, 4, 0]", "[60, 8, 2]") + ", " + Target("Far", 5, "[-50, 0, 60]", 0) + ", " +
                      Target("Near", 6, "[10, 0, 40]", 0)));
    for (const char* enemy : {"Far", "Near"}) Find(enemy)->GetComponent<ID_Settings_CS>()->Relationship = 1;
    AI_Stand_In_Goal_CS* goal = GoalOf("Player");
    ASSERT_TRUE(goal);
    Seconds(1.5f);
    EXPECT_EQ(goal->goal(), Goal::Enemy);
    EXPECT_LT(Vector3::Distance(goal->goal_point(), BodyOf("Near")->position()), 2.0f) << "the nearer of the two";
    AI_CS* brain = Brain("Player");
    const float took = Until(40, [&] { return brain->Action_Type == 1; });
    ASSERT_GT(took, 0) << "never came round the wall; it stands " << FlatDistance("Player", {0, 0, -60}) << " m from its start";
    // It fights at its gun's reach: the template's settings are replaced by the gun's.
    const auto* settings = Find("Player")->GetComponent<AI_Settings_CS>();
    EXPECT_GE(settings->OpenFire_Distance, 200.0f);
    EXPECT_FLOAT_EQ(settings->Approach_Distance, settings->OpenFire_Distance / 2);
}

TEST_F(StandInGoal, an_area_that_waits_for_it_comes_before_an_enemy_and_a_friend_waited_for_is_escorted) {
    ASSERT_TRUE(Build(std::string(kHeadquarters) + ", " + Player() + ", " + Target("Enemy", 5, "[-60, 0, 60]", 0) + ", " +
                      Target("Convoy", 3, "[40, 0, -60]", 0) + R"(,
      {"name": "Zone", "position": [30, 2, 30], "components": [{"type": "BoxCollider", "size": [16, 4, 16], "isTrigger": true}, {"type": "Trigger_Collider_CS"}]},
      {"name": "Depot", "position": [60, 2, 60], "components": [{"type": "BoxCollider", "size": [16, 4, 16], "isTrigger": true}, {"type": "Trigger_Collider_CS"}]},
      {"name": "Reach_Zone", "components": [{"type": "Event_Controller_CS", "Trigger_Type": 2, "Trigger_Tanks": [{"ref": "Player"}],
        "Trigger_Collider_Scripts": [{"ref": "Zone", "component": "Trigger_Collider_CS"}], "Trigger_Itself_Flag": false,
        "Event_Type": 5}]},
      {"name": "Convoy_Arrives", "components": [{"type": "Event_Controller_CS", "Trigger_Type": 2, "Trigger_Tanks": [{"ref": "Convoy"}],
        "Trigger_Collider_Scripts": [{"ref": "Depot", "component": "Trigger_Collider_CS"}], "Trigger_Itself_Flag": false,
        "Event_Type": 5}]})"));
    Find("Enemy")->GetComponent<ID_Settings_CS>()->Relationship = 1;
    AI_Stand_In_Goal_CS* goal = GoalOf("Player");
    ASSERT_TRUE(goal);
    Steps(2);  // started, and the headquarters has not handed out a target yet
    goal->Choose_Goal();
    EXPECT_EQ(goal->goal(), Goal::Area) << "the level's objective before the enemy";
    EXPECT_LT(Vector3::Distance(goal->goal_point(), Vector3(30, 2, 30)), 0.1f);
    platform::DestroyImmediate(Find("Enemy"));  // the drive there is the rest of the test
    const float took = Until(40, [&] { return FlatDistance("Player", {30, 0, 30}) < 8.0f; });
    ASSERT_GT(took, 0) << "it stands " << FlatDistance("Player", {30, 0, 30}) << " m from the zone";

    // Once the zone's event is gone, the convoy's arrival is what the level waits for: escort it,
    // clearing the way ahead of it toward the depot, off its course.
    platform::DestroyImmediate(Find("Reach_Zone"));
    goal->Choose_Goal();
    EXPECT_EQ(goal->goal(), Goal::Escort);
    const Vector3 convoy = BodyOf("Convoy")->position(), depot(60, 0, 60), p = goal->goal_point();
    const float lead = std::hypot(AI_Stand_In_Goal_CS::Escort_Lead, AI_Stand_In_Goal_CS::Escort_Offset);
    EXPECT_NEAR(std::hypot(p.x - convoy.x, p.z - convoy.z), lead, 0.5f);
    EXPECT_LT(std::hypot(p.x - depot.x, p.z - depot.z), std::hypot(convoy.x - depot.x, convoy.z - depot.z) - 30.0f);
}

// A light gun cannot hurt a heavy front: the stand-in loads HE for it, as the cards tell a player.
TEST_F(StandInGoal, it_loads_he_against_a_front_its_ap_round_cannot_pierce_and_ap_otherwise) {
    struct Case { const char* target; int shell; };
    for (const Case c : {Case{"tempest", 1}, Case{"warden", 0}}) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(Build(std::string(kHeadquarters) + R"(,
          {"name": "Player", "template": "templates/tanks/scout_ai", "position": [0, 0, -40], "components": [
            {"type": "ID_Settings_CS", "Tank_ID": 1, "Relationship": 0}, {"type": "AI_Stand_In_Goal_CS"}, {"type": "AI_Settings_CS"}]},
          {"name": "Enemy", "template": "templates/tanks/)" + c.target + R"(", "position": [0, 0, 40], "rotation": [0, 180, 0], "components": [
            {"type": "ID_Settings_CS", "Tank_ID": 2, "Relationship": 1}, {"type": "AI_Headquaters_Helper_CS"}]})"));
        AI_CS* brain = Brain("Player");
        ASSERT_TRUE(brain);
        ASSERT_GT(Until(5, [&] { return brain->Has_Target(); }), 0) << "never saw the enemy 80 m ahead";
        EXPECT_EQ(GoalOf("Player")->Shell_For_Target(), c.shell);
        Seconds(AI_Stand_In_Goal_CS::Goal_Interval + 0.1f);
        for (const auto* gun : Find("Player")->GetComponentsInChildren<Bullet_Generator_CS>()) EXPECT_EQ(gun->bulletType, c.shell);
        for (const char* name : {"Player", "Enemy", "HQ"}) platform::DestroyImmediate(Find(name));
    }
}

}  // namespace
}  // namespace ai_test
