// The brain's driving laws and its start-up with bad authoring: exact orders for the designer's
// settings, finite orders for zero settings, and a tank that stands still when its brain is gone.
#include <cmath>

#include "ai_fixture.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "platform/core/log.h"
#include "platform/math/random.h"
#include "platform/nav/nav_agent.h"

namespace ai_test {
namespace {

// Checks AI_CS at two levels. BrainLaws and BrainLawsEdges put a bare brain in an empty scene,
// write its driving inputs by hand and call Auto_Drive directly, so the orders depend on those
// inputs and the designer settings alone. BrainStart builds tanks in an arena, steps the
// simulation and looks at what start-up, resets and target sighting leave behind. There the log
// capture has to begin before the first step, since start-up errors are written during the steps.
struct DriveCase {
    const char* what;
    // Angles are in degrees off the nose, negative to the left; a distance of 0 means hold the
    // position.
    float angle, distance, cornerAngle;
    float maxRate;                 // the current cap
    float minSpeed;                // Min_Speed_Rate
    // Turn runs from -1 to 1. Speed is a rate that may pass 1 when the cap allows it.
    float turn, speed;             // expected orders
};

// Every case gets a fresh fixture, so settings the test does not write stay at the brain's
// defaults.
class BrainLaws : public ::testing::TestWithParam<DriveCase> {
protected:
    platform::Engine engine;
};

TEST_P(BrainLaws, auto_drive_turns_the_driving_target_into_orders) {
    const DriveCase& c = GetParam();
    // No frame is stepped in this test, so nothing replaces the values written below before
    // Auto_Drive reads them.
    AI_CS* brain = engine.scene().CreateGameObject("Brain")->AddComponent<AI_CS>();
    brain->drivingTargetAngle = c.angle;
    brain->drivingTargetDistance = c.distance;
    brain->drivingNextCornerAngle = c.cornerAngle;
    brain->currentMaxSpeedRate = c.maxRate;
    brain->Min_Speed_Rate = c.minSpeed;
    brain->Auto_Drive();
    EXPECT_NEAR(brain->Turn_Order, c.turn, 0.005f) << c.what;
    EXPECT_NEAR(brain->Speed_Order, c.speed, 0.005f) << c.what;
}

// Turn is the angle over 45, held within -1 and 1: 20 degrees give 0.4444. One degree is small
// enough to count as straight. Past the pivot angle the tank turns at full rate with no speed. The
// speed factor is 1 minus the signed turn, hence 1.2222 to the left and 0.7778 to the right. In
// the last case the minimum of 0.6 wins over the cap of 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrainLaws,
    ::testing::Values(
        // 10 deg left: turn -10/45 and the signed factor 1 + 0.22 (the cap of 2 lets it show).
        DriveCase{"10 deg left", -10, 50, 0, 2, 0, -0.2222f, 1.2222f},
        DriveCase{"10 deg right", 10, 50, 0, 2, 0, 0.2222f, 0.7778f},
        DriveCase{"straight on", 1, 50, 0, 1, 0, 0, 1},
        DriveCase{"beyond the pivot angle", 60, 50, 0, 1, 0, 1, 0},
        DriveCase{"beyond the pivot angle, left", -120, 50, 0, 1, 0, -1, 0},
        DriveCase{"holding: no distance", 20, 0, 0, 1, 0, 0.4444f, 0},
        // A sharp corner close by slows it: lerp(lerp(1, 0, 90/30), 1, 5/15) = 1/3.
        DriveCase{"sharp corner ahead", 0, 5, 90, 1, 0, 0, 0.3333f},
        DriveCase{"minimum above the cap", 0, 50, 0, 0.5f, 0.6f, 0, 0.6f}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique: "10 deg left" becomes "10_deg_left".
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for a negative char.
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(BrainLawsEdges, zero_designer_divisors_and_degenerate_points_give_finite_orders) {
    platform::Engine engine;
    GameObject* go = engine.scene().CreateGameObject("Brain");
    AI_CS* brain = go->AddComponent<AI_CS>();
    // With a range of 0, the distances below would give 0 / 0 and 3 / 0 in a plain division.
    brain->SlowDown_Range = 0;
    brain->Pivot_Turn_Angle = 0;
    // A negative minimum means no angle is too small to steer by, so the angle 0 is worked through
    // as well.
    brain->Min_Target_Angle = -1;
    for (float angle : {0.0f, 5.0f, -5.0f, 90.0f})
        for (float distance : {0.0f, 3.0f}) {
            brain->drivingTargetAngle = angle;
            brain->drivingTargetDistance = distance;
            brain->drivingNextCornerAngle = 180;
            brain->Auto_Drive();
            // isfinite turns down both NaN and infinity, either of which would spread into
            // everything computed from the orders.
            EXPECT_TRUE(std::isfinite(brain->Speed_Order) && std::isfinite(brain->Turn_Order)) << angle << " " << distance;
        }
    // A point straight above the brain has no direction: angle 0, not NaN.
    go->transform().setPosition(Vector3(3, 1, 4));
    // NaN equals nothing, so the exact comparison also rules it out. The 8 m of height play no
    // part in the angle.
    EXPECT_EQ(brain->Calculate_2D_Angle(Vector3(3, 9, 4)), 0.0f);
    // The brain faces +z, so a point towards +x is 90 degrees to the right.
    EXPECT_NEAR(brain->Calculate_2D_Angle(Vector3(4, 1, 4)), 90.0f, 1e-3f);
    EXPECT_NEAR(brain->Calculate_2D_Angle(Vector3(2, 1, 4)), -90.0f, 1e-3f);
}

using BrainStart = ArenaTest;

TEST_F(BrainStart, a_brain_without_an_eye_is_removed_and_the_tank_stands_still_without_firing) {
    ASSERT_TRUE(Build(AITank("Blind", 2, "[0, 0, 0]", 0)));
    // The eye is lost from the template before anything starts.
    platform::DestroyImmediate(Find("Blind/MainBody/AI_Core/AI_Eye"));
    platform::LogCapture log;
    Steps(3);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'AI_Eye' can not be found. "));
    EXPECT_EQ(Brain("Blind"), nullptr) << "removed at the end of the frame";
    // The drive is a component of the hull, not of the brain, so it outlives the brain and can
    // show whether the tank was left stopped.
    auto* drive = Hull("Blind")->GetComponent<Drive_Control_CS>();
    ASSERT_TRUE(drive);
    Seconds(2);
    EXPECT_TRUE(drive->Stop_Flag);
    EXPECT_EQ(drive->L_Input_Rate, 0.0f);
    EXPECT_EQ(Find("Blind/AI_NavMeshAgent_Object"), nullptr) << "the agent goes with the brain";
}

TEST_F(BrainStart, a_brain_without_settings_removes_itself) {
    // The core does have its eye, so the absent settings are the one thing that can make this
    // brain remove itself.
    ASSERT_TRUE(Build(R"({"name": "Loose", "children": [{"name": "Core", "components": [{"type": "AI_CS"}],
        "children": [{"name": "AI_Eye"}]}]})"));
    platform::LogCapture log;
    Steps(2);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'AI_CS' requires 'AI_Settings_CS' in the top object."));
    EXPECT_EQ(Brain("Loose"), nullptr);
}

TEST_F(BrainStart, resetting_without_a_pack_keeps_one_generated_waypoint) {
    ASSERT_TRUE(Build(AITank("Guard", 2, "[0, 0, 0]", 0)));
    Steps(1);
    AI_CS* brain = Brain("Guard");
    ASSERT_TRUE(brain);
    // The resets run back to back within one frame; the step after them lets removals put off to
    // the frame's end happen before the count.
    for (int i = 0; i < 20; ++i) brain->Reset_Settings();
    Steps(1);
    int count = 0;
    // The comparison adds 1 for each match. Counting the children finds leftover objects that the
    // brain's own list, checked below, would not show.
    for (platform::Transform* c : Find("Guard")->transform().children()) count += c->gameObject().name() == "Waypoint (1)";
    EXPECT_EQ(count, 1);
    ASSERT_EQ(brain->wayPoints.size(), 1u);
}

TEST_F(BrainStart, patrol_types_out_of_range_head_for_the_first_waypoint_and_random_ones_stay_in_range) {
    ASSERT_TRUE(Build(R"({"name": "Route", "children": [
        {"name": "A", "position": [0, 0, 30]}, {"name": "B", "position": [30, 0, 30]}, {"name": "C", "position": [30, 0, 0]}]},
      )" + AITank("Odd", 2, "[0, 0, 0]", 0, R"("WayPoint_Pack": {"ref": "Route"}, "Patrol_Type": 2)") + ", " +
                      AITank("Random", 3, "[-30, 0, 0]", 0, R"("WayPoint_Pack": {"ref": "Route"}, "Patrol_Type": 1)")));
    Steps(1);
    AI_CS* odd = Brain("Odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->nextWayPoint, 0);
    ASSERT_TRUE(odd->navAgent);
    EXPECT_NEAR(odd->navAgent->destination().z, 30, 0.01f) << "it heads for waypoint 0";
    AI_CS* random = Brain("Random");
    // With three waypoints the valid indices are 0 to 2; 200 calls give both the draw and the step
    // to the next one many chances to run past the end.
    for (int i = 0; i < 200; ++i) {
        random->Escape_From_Stuck();  // skips to a drawn waypoint two times in three
        EXPECT_GE(random->nextWayPoint, 0);
        EXPECT_LT(random->nextWayPoint, 3);
    }
}

TEST_F(BrainStart, a_hit_opens_the_blind_sector_for_five_seconds) {
    // Target 170 deg behind a patrolling tank with the default 30 deg blind sector.
    ASSERT_TRUE(Build(std::string(kHeadquarters) + ", " + AITank("Patrol", 2, "[0, 0, 0]", 0, R"("OpenFire_Distance": 0)") +
                      ", " + Target("Behind", 1, "[-8, 0, -50]", 0)));
    // The tank looks along +z and the target is 8 m to the side at 50 m behind, about 9 degrees
    // off straight back and so inside the blind sector.
    AI_CS* brain = Brain("Patrol");
    Seconds(4);
    EXPECT_EQ(brain->Action_Type, 0) << "not seen in the blind sector";
    // Holding a target and attacking it are separate states: the brain keeps this one while
    // Action_Type stays 0.
    EXPECT_TRUE(brain->Has_Target()) << "offered all the same, and kept";
    // Starts the timer by name, so no shell has to strike the tank.
    brain->StartCoroutine("Disable_Dead_Angle_Timer");
    // The wait of 2 s ends well inside the five seconds the sector stays open.
    EXPECT_GT(Until(2, [&] { return brain->Action_Type == 1; }), 0) << "seen once the hit opened the sector";
}

}  // namespace
}  // namespace ai_test
