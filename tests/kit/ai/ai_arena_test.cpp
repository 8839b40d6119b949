// AI tanks in small arenas: patrols, attacks, giving up and getting unstuck, with the real tank
// templates on the navmesh.
#include <cmath>
#include <vector>

#include "ai_fixture.h"

namespace ai_test {
namespace {

using AIArena = ArenaTest;

TEST_F(AIArena, a_patrol_reaches_its_waypoints_in_order) {
    ASSERT_TRUE(Build(R"({"name": "Route", "children": [
        {"name": "A", "position": [0, 0, 35]}, {"name": "B", "position": [35, 0, 35]}, {"name": "C", "position": [35, 0, 0]}]},
      )" + AITank("Patrol", 2, "[0, 0, 0]", 0, R"("WayPoint_Pack": {"ref": "Route"})")));
    AI_CS* brain = Brain("Patrol");
    ASSERT_TRUE(brain);
    Steps(1);
    ASSERT_EQ(brain->nextWayPoint, 0);
    std::vector<int> visited;
    const Vector3 points[] = {{0, 0, 35}, {35, 0, 35}, {35, 0, 0}};
    int last = brain->nextWayPoint;
    const float took = Until(90, [&] {
        if (brain->nextWayPoint != last) {
            // It moves on only from inside the waypoint's radius.
            const Vector3 at = Hull("Patrol")->transform().position();
            EXPECT_LT(Vector3::Distance(Vector3(at.x, 0, at.z), points[last]), brain->WayPoint_Radius + 1.5f) << "left " << last;
            visited.push_back(last);
            last = brain->nextWayPoint;
        }
        return visited.size() >= 4;
    });
    ASSERT_GT(took, 0) << "visited only " << visited.size();
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0})) << "in order, wrapping to the first";
}

TEST_F(AIArena, it_turns_onto_an_idle_target_in_view_and_destroys_it) {
    ASSERT_TRUE(Build(std::string(kHeadquarters) + ", " + AITank("Hunter", 2, "[0, 0, 0]", 0) + ", " +
                      Target("Sitting_Duck", 1, "[70, 0, 0]", 0)));
    AI_CS* brain = Brain("Hunter");
    ASSERT_TRUE(brain);
    GameObject* duck = Find("Sitting_Duck");
    bool attacked = false;
    const float took = Until(60, [&] {
        attacked = attacked || brain->Action_Type == 1;
        return duck->CompareTag("Finish");
    });
    EXPECT_TRUE(attacked);
    ASSERT_GT(took, 0) << "the target 90 degrees off the nose survived a minute";
    Steps(60);
    EXPECT_EQ(brain->Action_Type, 0) << "a destroyed target is dropped";
}

TEST_F(AIArena, a_target_hidden_behind_a_wall_is_given_up_after_the_lost_budget) {
    // Infinite approach: the tank stops and turns when it attacks, so it cannot drive round the wall.
    ASSERT_TRUE(Build(std::string(kHeadquarters) + ", " +
                      AITank("Watcher", 2, "[0, 0, 0]", 0,
                             R"("Lost_Count": 6, "Approach_Distance": "Infinity", "OpenFire_Distance": 0)") +
                      ", " + Target("Hider", 1, "[0, 0, 60]", 0)));
    AI_CS* brain = Brain("Watcher");
    ASSERT_GT(Until(10, [&] { return brain->Action_Type == 1 && brain->Detect_Flag; }), 0) << "it sees the target first";
    // A wall goes up between them.
    ASSERT_TRUE(platform::LoadSceneText(R"({"objects": [)" + Wall("Wall", "[0, 4, 30]", "[30, 8, 1]") + "]}", "wall.json", scene()));
    const float gaveUp = Until(20, [&] { return brain->Action_Type == 0; });
    ASSERT_GT(gaveUp, 0) << "still attacking an unseen target";
    // Six failed checks, one a second (the first may come at once).
    EXPECT_GT(gaveUp, 4.5f);
    EXPECT_LT(gaveUp, 8.5f);
    EXPECT_FALSE(brain->Has_Target());
}

TEST_F(AIArena, a_tank_pinned_against_a_body_brakes_and_escapes) {
    // A heavy movable block sits across the way to the first waypoint; the navmesh does not know it.
    ASSERT_TRUE(Build(R"({"name": "Route", "children": [{"name": "A", "position": [0, 0, 60]}, {"name": "B", "position": [-40, 0, -30]}]},
      )" + Wall("Block", "[0, 2, 14]", "[10, 4, 2]", true) + ", " +
                      AITank("Pinned", 2, "[0, 0, 0]", 0, R"("WayPoint_Pack": {"ref": "Route"})")));
    AI_CS* brain = Brain("Pinned");
    Steps(1);
    ASSERT_TRUE(brain && brain->handScript);
    bool braked = false;
    const float escaped = Until(30, [&] {
        if (brain->handScript->Is_Working) braked = braked || brain->Speed_Order == 0;
        return brain->nextWayPoint != 0 || brain->isEscapingFromStuck;
    });
    EXPECT_TRUE(braked) << "the touch sensor stops forward drive";
    ASSERT_GT(escaped, 0) << "never tried to get away from the block";
}

TEST_F(AIArena, a_tank_hung_on_a_wreck_the_sensor_ignores_backs_off_and_gets_round_it) {
    // A wreck across the way: the touch sensor brakes for no wreck and the navmesh does not know it,
    // so only the hull standing still while ordered ahead tells the brain.
    ASSERT_TRUE(Build(R"({"name": "Post", "children": [{"name": "A", "position": [0, 0, 50]}]},
      )" + Wall("Wreck", "[0, 1.5, 16]", "[8, 3, 3]", true) + ", " +
                      AITank("Driver", 2, "[0, 0, 0]", 0, R"("WayPoint_Pack": {"ref": "Post"})")));
    Find("Wreck")->setTag("Finish");
    AI_CS* brain = Brain("Driver");
    ASSERT_TRUE(brain);
    bool backedOff = false;
    const float arrived = Until(60, [&] {
        backedOff = backedOff || brain->Speed_Order < 0;
        const Vector3 at = BodyOf("Driver")->position();
        return std::hypot(at.x, at.z - 50) < brain->WayPoint_Radius + 2;
    });
    EXPECT_TRUE(backedOff);
    ASSERT_GT(arrived, 0) << "still hung at " << BodyOf("Driver")->position().z << " m";
}

}  // namespace
}  // namespace ai_test
