// The headquarters' rosters and assignment pass, and the commander link, on light stand-in tanks
// (a kinematic hull with a brain and its eye).
#include <string>

#include "ai_fixture.h"
#include "kit/ai/AI_Share_Target_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/log.h"

namespace ai_test {
namespace {

/// A tank root with a kinematic hull; with `brain`, an AI brain and its eye on the hull.
std::string Stand_In(const std::string& name, int id, int side, const std::string& at, bool brain,
                     const std::string& settings = "", bool withBody = true) {
    // The text is built front to back, and the components list stays open here so that a brain's
    // settings can still join it.
    std::string s = R"({"name": ")" + name + R"(", "position": )" + at + R"(, "components": [{"type": "ID_Settings_CS", "Tank_ID": )" +
                    std::to_string(id) + R"(, "Relationship": )" + std::to_string(side) + R"(}, {"type": "AI_Headquaters_Helper_CS"})";
    // Extra settings become further fields of this same object, so callers pass bare fields with
    // no braces or leading comma.
    if (brain) s += R"(, {"type": "AI_Settings_CS", "OpenFire_Distance": 0, "Approach_Distance": "Infinity")" +
                    (settings.empty() ? "" : ", " + settings) + "}";
    s += R"(], "children": [{"name": "MainBody", "position": [0, 1, 0], "layer": 11, "components": [)";
    // Leaving this out keeps the colliders but gives the tank no body, which is the case the
    // roster test needs.
    if (withBody) s += R"({"type": "Rigidbody", "isKinematic": true}, )";
    // The box is 2 m high around a centre 1 m up, so the hull rests on the ground at y 0. It
    // reaches 3 m forward, and the plate spans 3.05 to 3.15 m, just clear of it.
    s += R"({"type": "BoxCollider", "size": [3, 2, 6]}], "children": [{"name": "Armor", "position": [0, 0, 3.1], "layer": 13,
        "components": [{"type": "BoxCollider", "size": [3, 2, 0.1]}]})";
    // The eye ends up at y 3, a metre above the hull's roof, so a level line from it passes over
    // its own hull.
    if (brain) s += R"(, {"name": "AI", "components": [{"type": "AI_CS"}], "children": [{"name": "AI_Eye", "position": [0, 2, 0]}]})";
    return s + "]}]}";
}

struct PickCase {
    const char* what;
    bool wallBeforeNear;
    const char* expected;
};

class HeadquartersPick : public ArenaTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(HeadquartersPick, offers_the_nearest_enemy_the_eye_can_see) {
    const PickCase& c = GetParam();
    std::string objects = std::string(kHeadquarters) + ", " + Stand_In("Hunter", 2, 1, "[0, 0, 0]", true) + ", " +
                          Stand_In("Near", 1, 0, "[0, 0, 80]", false) + ", " + Stand_In("Far", 3, 0, "[30, 0, 95]", false);
    // Near is 80 m away and Far about 99.6 m, so Near wins while both are visible. The wall covers
    // x -5 to 5 at z 40. It cuts the straight line to Near, while the line to Far crosses that
    // depth at x 12.6 (30 * 40 / 95) and stays open.
    if (c.wallBeforeNear) objects += ", " + Wall("Wall", "[0, 5, 40]", "[10, 10, 1]");
    ASSERT_TRUE(Build(objects));
    // Longer than the headquarters' Order_Interval of 1, so an assignment can take place before
    // the check.
    Seconds(1.5f);
    AI_CS* hunter = Brain("Hunter");
    ASSERT_TRUE(hunter && hunter->Target_Transform) << c.what;
    EXPECT_EQ(hunter->Target_Transform.get(), BodyOf(c.expected)) << c.what;
}

// The last argument turns `what` into the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HeadquartersPick,
                         ::testing::Values(PickCase{"both_in_sight", false, "Near"}, PickCase{"nearer_one_hidden", true, "Far"}),
                         [](const auto& info) { return std::string(info.param.what); });

using Headquarters = ArenaTest;

TEST_F(Headquarters, a_no_attack_tank_is_never_given_a_target_but_is_one) {
    ASSERT_TRUE(Build(std::string(kHeadquarters) + ", " + Stand_In("Pacifist", 1, 0, "[0, 0, 0]", true, R"("No_Attack": true)") +
                      ", " + Stand_In("Hunter", 2, 1, "[0, 0, 60]", true)));
    // Time for several order intervals. The hunter's target, checked below, shows that the
    // headquarters is assigning and the view is open, so the pacifist's lack of one comes from its
    // setting.
    Seconds(3.5f);
    EXPECT_FALSE(Brain("Pacifist")->Has_Target());
    EXPECT_EQ(Brain("Hunter")->Target_Transform.get(), BodyOf("Pacifist"));
}

TEST_F(Headquarters, tanks_gone_without_notice_or_without_a_body_are_skipped) {
    // The capture has to exist before the scene is built, or an early registration warning could
    // be missed.
    platform::LogCapture log;
    ASSERT_TRUE(Build(std::string(kHeadquarters) + ", " + Stand_In("Hunter", 2, 1, "[0, 0, 0]", true) + ", " +
                      Stand_In("Ghost", 1, 0, "[0, 0, 30]", false) + ", " +
                      Stand_In("Hollow", 3, 0, "[20, 0, 30]", false, "", false) + ", " + Stand_In("Last", 4, 0, "[-30, 0, 60]", false)));
    Steps(2);
    auto* hq = Find("HQ")->GetComponent<AI_Headquaters_CS>();
    // Ghost, Hollow and Last: a tank without a body still gets a place on the roster.
    EXPECT_EQ(hq->friendlyTanksList.size(), 3u);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Hollow'")) << "a registration without a body is told";
    platform::DestroyImmediate(Find("Ghost"));  // no "Prepare_Removing"
    Seconds(2.5f);
    // Last is the farthest at about 67 m, against 30 for Ghost and 36 for Hollow, so it is chosen
    // only if both nearer entries are passed over.
    EXPECT_EQ(Brain("Hunter")->Target_Transform.get(), BodyOf("Last")) << "neither the removed nor the bodiless tank";
    EXPECT_EQ(hq->friendlyTanksList.size(), 2u) << "the removed tank left its roster";
    EXPECT_EQ(hq->hostileTanksList.size(), 1u);
}

// These scenes hold no headquarters, so the wingman's target has to come through its commander and
// not from an assignment pass.
class CommanderLink : public ArenaTest {
protected:
    Aiming_Control_CS* boss = nullptr;
    AI_CS* wingman = nullptr;

    void Make(const std::string& extra = "") {
        // The player's camera looks over the field from behind the friendly side.
        ASSERT_TRUE(Build(Stand_In("Boss", 1, 0, "[-10, 0, 0]", false) + ", " +
                          Stand_In("Wingman", 2, 0, "[10, 0, 0]", true, R"("Commander": {"ref": "Boss"})") + ", " +
                          Stand_In("Enemy", 3, 1, "[0, 0, 70]", false) + ", " + Stand_In("Other", 4, 1, "[60, 0, 70]", false) +
                          R"(, {"name": "Camera", "tag": "MainCamera", "position": [0, 12, -30], "components": [{"type": "Camera"}]})" +
                          extra));
        // Added before the first frame is stepped, so the commander already has its aiming control
        // when the wingman starts.
        auto* aiming = Hull("Boss")->AddComponent<Aiming_Control_CS>();
        aiming->Input_Type = 7;  // no adapter: the test locks by hand
        Steps(2);
        boss = aiming;
        wingman = Brain("Wingman");
        // Stand_In does not list the sharing component, so it must have been added during
        // start-up.
        ASSERT_TRUE(wingman && wingman->GetComponent<AI_Share_Target_CS>());
    }
    void Lock(const char* tankPart) { boss->Target_Transform = &Find(tankPart)->transform(); }
};

TEST_F(CommanderLink, a_ray_lock_on_an_armour_plate_is_shared_once_and_the_attack_settles) {
    Make();
    Lock("Enemy/MainBody/Armor");
    Steps(3);
    ASSERT_TRUE(wingman->Is_Sharing_Target);
    // The lock was on a plate deep in the tree, yet the follow target is the tank's root and the
    // attack target its hull.
    EXPECT_EQ(wingman->Settings_Script->Follow_Target.get(), &Find("Enemy")->transform());
    EXPECT_EQ(wingman->Target_Transform.get(), BodyOf("Enemy"));
    // Sharing again every frame would drop the target each time and the attack would never start.
    ASSERT_GT(Until(3, [&] { return wingman->Action_Type == 1; }), 0);
    // Checked on each of 60 frames (1.2 s), since a single look at the end would miss an attack
    // that keeps dropping and restarting.
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        ASSERT_EQ(wingman->Action_Type, 1) << "frame " << i;
    }
}

TEST_F(CommanderLink, sharing_ended_by_a_hidden_target_or_a_dropped_lock_restores_the_follow_target) {
    // A wall hides Other from the player's camera.
    Make(", " + Wall("Screen", "[45, 5, 40]", "[20, 10, 1]"));
    Lock("Enemy/MainBody");
    Steps(3);
    ASSERT_TRUE(wingman->Is_Sharing_Target);
    Lock("Other/MainBody/Armor");
    Steps(3);
    EXPECT_FALSE(wingman->Is_Sharing_Target);
    EXPECT_EQ(wingman->Settings_Script->Follow_Target.get(), nullptr) << "back to the designer's (none)";
    EXPECT_EQ(wingman->defensiveType, 0) << "patrolling, not escorting the enemy";

    // Sharing must start again after it has ended, so the dropped lock is tested from a live
    // share.
    Lock("Enemy/MainBody");
    Steps(3);
    ASSERT_TRUE(wingman->Is_Sharing_Target);
    boss->Target_Transform.reset();
    Steps(2);
    EXPECT_FALSE(wingman->Is_Sharing_Target);
    EXPECT_EQ(wingman->Settings_Script->Follow_Target.get(), nullptr);
}

TEST_F(CommanderLink, without_a_main_camera_nothing_is_shared) {
    Make();
    // Only the tag changes: the camera keeps its clear view of Enemy, so the missing share is down
    // to the tag.
    Find("Camera")->setTag("Untagged");
    Lock("Enemy/MainBody");
    Steps(5);
    EXPECT_FALSE(wingman->Is_Sharing_Target);
}

}  // namespace
}  // namespace ai_test
