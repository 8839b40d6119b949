/*
 * Loads tanks from a template or from inline JSON and checks the objects that the running gear
 * generator builds from their records. Loading is what triggers generation: a record below a hull
 * with a Rigidbody turns into arms, wheels, hinges or belt pieces with fixed names, and the tests
 * find them again by path. Joints are followed link by link through connectedBody, because a wrong
 * link would not show in the hierarchy. Other tests cover faulty records, a copied tank that is
 * generated a second time, and the meshes drawn at each level of detail.
 */
#include <string>

#include "authoring/running_gear/running_gear.h"
#include "kit/chassis/Create_RoadWheel_CS.h"
#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Drive_Wheel_Parent_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Stabilizer_CS.h"
#include "kit/chassis/Steer_Wheel_CS.h"
#include "kit/tracks/Static_Track_Piece_CS.h"
#include "kit/tracks/Static_Wheel_CS.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/render/lod_group.h"
#include "platform/render/renderer.h"
#include "tank_fixture.h"

using namespace Varnak::Ostrak;
using chassis_test::ChassisTest;
using platform::Vector3;

namespace {

class RunningGear : public ChassisTest {
protected:
    platform::GameObject& medium() {
        platform::GameObject* t = platform::LoadTemplate("templates/tanks/medium");
        EXPECT_NE(t, nullptr);
        return *t;
    }
    // Find takes a path of names below the root. A missing path is recorded as a failure that
    // names it, so a call whose result is dropped works as an existence check, as for
    // RoadWheel_L_8.
    static platform::Transform& at(platform::GameObject& root, const char* path) {
        platform::Transform* t = root.transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
};

// Each wheel hinges to its arm and each arm to the hull, so the hull's weight reaches the ground
// through the arm's spring. A wheel hinged straight to the hull would bypass the suspension.
TEST_F(RunningGear, road_wheels_hang_on_named_arms_hinged_to_the_hull) {
    platform::GameObject& tank = medium();
    platform::GameObject& hull = at(tank, "MainBody").gameObject();
    auto* hullRb = hull.GetComponent<platform::Rigidbody>();
    auto* group = at(tank, "MainBody/RoadWheels").gameObject().GetComponent<Drive_Wheel_Parent_CS>();
    ASSERT_NE(group, nullptr);
    // 0.35 of wheel plus 0.06 of track gives 0.41, the same radius the wheel's collider has to
    // show below; with two different values the speed cap would not fit how the wheel rolls.
    EXPECT_FLOAT_EQ(group->Radius, 0.35f + 0.06f) << "the speed cap counts the track under the wheel";
    for (const char* side : {"L", "R"}) {
        for (int i = 1; i <= 6; ++i) {
            std::string n = std::to_string(i);
            platform::GameObject& arm = at(tank, ("MainBody/RoadWheels/Suspension_" + std::string(side) + "_" + n).c_str()).gameObject();
            EXPECT_EQ(arm.layer(), Layer_Settings_CS::Reinforce_Layer);
            auto* armHinge = arm.GetComponent<platform::HingeJoint>();
            ASSERT_NE(armHinge, nullptr);
            EXPECT_EQ(armHinge->connectedBody.get(), hullRb);
            EXPECT_TRUE(armHinge->useSpring && armHinge->useLimits);
            // DeltaAngle from 0 gives the signed angle, 20 on both sides.
            // Create_RoadWheel_CS::Get_Current_Angles reads this same local Y from the arms named
            // Suspension_L_n, so moving the swing to another axis would break it.
            EXPECT_NEAR(platform::Mathf::DeltaAngle(0.0f, arm.transform().localEulerAngles().y), 20.0f, 1e-3f)
                << "the swing is the local Y euler angle";

            platform::GameObject& wheel = at(tank, ("MainBody/RoadWheels/RoadWheel_" + std::string(side) + "_" + n).c_str()).gameObject();
            EXPECT_EQ(wheel.layer(), Layer_Settings_CS::Wheels_Layer);
            auto* w = wheel.GetComponent<Drive_Wheel_CS>();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Parent_Script.get(), group);
            EXPECT_EQ(w->This_Rigidbody.get(), wheel.GetComponent<platform::Rigidbody>());
            EXPECT_EQ(w->Is_Left, std::string(side) == "L");
            EXPECT_EQ(wheel.GetComponent<platform::HingeJoint>()->connectedBody.get(), arm.GetComponent<platform::Rigidbody>());
            EXPECT_FLOAT_EQ(wheel.GetComponent<platform::SphereCollider>()->radius, 0.35f + 0.06f) << "it rolls on its track";
            EXPECT_NE(wheel.GetComponent<platform::MeshFilter>(), nullptr);
            // The axle: the right wheels' own Y is the hull's +X, the left ones' -X.
            Vector3 axle = hull.transform().InverseTransformDirection(wheel.transform().up());
            EXPECT_NEAR(axle.x, w->Is_Left ? -1.0f : 1.0f, 1e-4f);
            Vector3 local = hull.transform().InverseTransformPoint(wheel.transform().position());
            EXPECT_NEAR(local.x, w->Is_Left ? -1.35f : 1.35f, 1e-4f);
            // Six wheels 0.85 m apart, centred on 0: wheel 1 sits at 2.5 * 0.85 = 2.125 m and
            // wheel 6 at -2.125 m.
            EXPECT_NEAR(local.z, (2.5f - (i - 1)) * 0.85f, 1e-4f) << "front to back, centred on the group";
        }
    }
}

TEST_F(RunningGear, every_wheel_group_and_the_hull_are_generated) {
    platform::GameObject& tank = medium();
    for (const char* path : {"MainBody/SprocketWheels/SprocketWheel_L", "MainBody/SprocketWheels/SprocketWheel_R",
                             "MainBody/IdlerWheels/IdlerWheel_L", "MainBody/IdlerWheels/IdlerWheel_R"}) {
        platform::GameObject& w = at(tank, path).gameObject();
        EXPECT_NE(w.GetComponent<Drive_Wheel_CS>(), nullptr) << path;
        EXPECT_EQ(w.layer(), Layer_Settings_CS::Wheels_Layer) << path;
    }
    // The return rollers only turn with the track: no body, no collider.
    for (const char* path : {"MainBody/SupportWheels/SupportWheel_L_1", "MainBody/SupportWheels/SupportWheel_R_3"}) {
        platform::GameObject& w = at(tank, path).gameObject();
        EXPECT_NE(w.GetComponent<Static_Wheel_CS>(), nullptr) << path;
        EXPECT_EQ(w.GetComponent<platform::Rigidbody>(), nullptr) << path;
        EXPECT_EQ(w.GetComponent<platform::Collider>(), nullptr) << path;
    }
    // Six road wheels, one sprocket and one idler per side make 16. The return rollers carry
    // Static_Wheel_CS instead and don't count. Passing true includes inactive children, so an
    // extra wheel can't hide by being switched off.
    EXPECT_EQ(tank.GetComponentsInChildren<Drive_Wheel_CS>(true).size(), 12u + 2u + 2u);
    platform::GameObject& hull = at(tank, "MainBody").gameObject();
    EXPECT_NE(hull.GetComponent<platform::MeshCollider>(), nullptr);
    EXPECT_NE(hull.GetComponent<platform::MeshRenderer>(), nullptr);
}

// Generation must be repeatable, since a copy already holds the parts made for the template. A
// second run on b has to leave 16 wheels, not 32, and the same number of track pieces, and it must
// not add anything to a.
TEST_F(RunningGear, a_copy_points_at_its_own_parts_and_a_second_pass_adds_nothing) {
    platform::GameObject& proto = medium();
    platform::GameObject* a = platform::Instantiate(proto);
    platform::GameObject* b = platform::Instantiate(proto);
    authoring::generate_running_gear(*b);
    auto wheelsB = b->GetComponentsInChildren<Drive_Wheel_CS>();
    EXPECT_EQ(wheelsB.size(), 16u);
    for (Drive_Wheel_CS* w : wheelsB) {
        ASSERT_TRUE(w->Parent_Script);
        // Instantiate has to point these references into the copy; one left on the template would
        // make this wheel act on another tank's parts.
        EXPECT_TRUE(w->Parent_Script->transform().IsChildOf(b->transform())) << w->name();
        EXPECT_TRUE(w->This_Rigidbody->transform().IsChildOf(b->transform())) << w->name();
    }
    EXPECT_EQ(a->GetComponentsInChildren<Drive_Wheel_CS>().size(), 16u);
    EXPECT_EQ(b->GetComponentsInChildren<Static_Track_Piece_CS>().size(),
              proto.GetComponentsInChildren<Static_Track_Piece_CS>().size()) << "the track is not wrapped twice";
}

// Show(n) sets the level by hand, from 0 as generated to 3 for the coarsest, so the test needs no
// camera distance. drawnMesh tells what is drawn at that level, null for nothing, while the
// MeshFilter's own mesh stays the full one to compare against.
TEST_F(RunningGear, the_wheels_and_arms_of_a_copy_draw_cheaper_as_it_shrinks_and_the_hull_and_turret_always_draw) {
    platform::GameObject* tank = platform::Instantiate(medium());
    auto* lod = at(*tank, "MainBody").gameObject().GetComponent<platform::LodGroup>();
    ASSERT_NE(lod, nullptr);
    // 12 road wheels, 2 sprockets, 2 idlers, 6 return rollers, 12 suspension arms and the 2 scroll
    // belts, all of the copy.
    ASSERT_EQ(lod->parts.size(), 36u);
    for (const platform::LodPart& p : lod->parts) {
        ASSERT_TRUE(p.renderer);
        EXPECT_TRUE(p.renderer->transform().IsChildOf(tank->transform())) << p.renderer->name();
    }
    EXPECT_GT(lod->size, 6.0f) << "across the hull with its fittings";
    auto drawn = [&](const char* path) {
        return at(*tank, path).gameObject().GetComponent<platform::MeshRenderer>()->drawnMesh();
    };
    auto own = [&](const char* path) {
        return at(*tank, path).gameObject().GetComponent<platform::MeshFilter>()->sharedMesh.get();
    };
    const char* wheel = "MainBody/RoadWheels/RoadWheel_L_3";
    const char* roller = "MainBody/SupportWheels/SupportWheel_R_2";
    const char* arm = "MainBody/RoadWheels/Suspension_R_1";
    const char* hull = "MainBody";
    const char* belt = "MainBody/Scroll_Track_L";
    // Wheels of one shape share one mesh, so they draw together.
    EXPECT_EQ(own(wheel), own("MainBody/RoadWheels/RoadWheel_R_6"));
    lod->Show(0);
    for (const char* p : {wheel, roller, arm, hull, belt}) EXPECT_EQ(drawn(p), own(p)) << "near, as generated: " << p;
    // These sizes are the yardstick for the fractions below. If both were 1000, the wheel would
    // have to stay under 750 at level 1 and under 200 at level 2, and the belt could have at most
    // 600 at level 2 and 300 at level 3.
    const size_t fine = own(wheel)->triangles().size(), fineBelt = own(belt)->triangles().size();
    // A coarser belt still wraps the same wheels: its ends cut the sprocket's and idler's arcs a little.
    auto wrapsTheSameWheels = [&](float slack) {
        const platform::Bounds a = drawn(belt)->bounds(), b = own(belt)->bounds();
        EXPECT_NEAR(a.center.z, b.center.z, slack);
        EXPECT_NEAR(a.center.y, b.center.y, slack);
        EXPECT_NEAR(a.extents.z, b.extents.z, slack);
        EXPECT_NEAR(a.extents.y, b.extents.y, slack);
        EXPECT_FLOAT_EQ(a.extents.x, b.extents.x) << "as wide";
    };
    lod->Show(1);
    ASSERT_NE(drawn(wheel), nullptr);
    EXPECT_LT(drawn(wheel)->triangles().size(), fine * 3 / 4);
    EXPECT_EQ(drawn(arm), own(arm));
    EXPECT_EQ(drawn(belt), own(belt)) << "the road wheels still lift it";
    lod->Show(2);
    ASSERT_NE(drawn(wheel), nullptr);
    EXPECT_LT(drawn(wheel)->triangles().size(), fine / 5);
    EXPECT_NEAR(drawn(wheel)->bounds().extents.x, own(wheel)->bounds().extents.x, 0.01f) << "the disc is the wheel's size";
    ASSERT_NE(drawn(belt), nullptr);
    EXPECT_LE(drawn(belt)->triangles().size(), fineBelt * 6 / 10);
    wrapsTheSameWheels(0.05f);
    lod->Show(3);
    // At the last level wheels, rollers and arms are dropped altogether while the belt still
    // draws, with three times the slack of level 2 for its coarser ends.
    for (const char* p : {wheel, roller, arm}) EXPECT_EQ(drawn(p), nullptr) << p;
    ASSERT_NE(drawn(belt), nullptr);
    EXPECT_LE(drawn(belt)->triangles().size(), fineBelt * 3 / 10);
    wrapsTheSameWheels(0.15f);
    // Hull and turret are not among the 36 parts the group manages, so the coarsest level must
    // leave them as generated.
    EXPECT_EQ(drawn(hull), own(hull));
    EXPECT_EQ(drawn("MainBody/Turret/Turret_Base"), own("MainBody/Turret/Turret_Base"));
}

// A bad value is reported in the log rather than failing the load: LoadSceneText still returns
// true and the rest of the tree exists, but the record produces no wheels.
TEST_F(RunningGear, a_faulty_record_is_reported_and_leaves_its_group_empty) {
    struct Case { const char* what; const char* record; const char* message; };
    const Case cases[] = {
        {"negative count", R"({"type": "Create_RoadWheel_CS", "Num": -1})", "'Num' must be 0..64"},
        {"zero radius", R"({"type": "Create_RoadWheel_CS", "Wheel_Radius": 0})", "must be positive"},
        {"zero mass", R"({"type": "Create_SupportWheel_CS", "Wheel_Mass": 0})", "must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same text, so without clearing, the zero mass case could pass on
        // the message left by zero radius.
        log.Clear();
        std::string text = std::string(R"({"objects": [{"name": "T", "children": [{"name": "MainBody",
            "components": [{"type": "Rigidbody"}], "children": [{"name": "Group", "components": [)") +
                           c.record + "]}]}]}]}";
        ASSERT_TRUE(platform::LoadSceneText(text, c.what, scene()));
        EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, c.message));
        platform::GameObject* root = scene().Find("T");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetComponentInChildren<Drive_Wheel_CS>(), nullptr);
        // The next case also names its root T; with this one left in the scene, Find could return
        // the wrong tree.
        platform::DestroyImmediate(root);
    }
}

TEST_F(RunningGear, a_record_surface_reaches_the_wheels_as_written_and_none_gives_the_standard_one) {
    const std::string own = R"({"type": "Create_RoadWheel_CS", "Num": 2, "Collider_Material": {"dynamicFriction": 0.2,
        "staticFriction": 0.3, "bounciness": 0.1, "frictionCombine": "Minimum", "bounceCombine": "Multiply"}})";
    const std::string standard = R"({"type": "Create_SupportWheel_CS", "Num": 2})";
    ASSERT_TRUE(platform::LoadSceneText(R"({"objects": [{"name": "T", "children": [{"name": "MainBody",
        "components": [{"type": "Rigidbody"}], "children": [{"name": "Road", "components": [)" + own +
                                            R"(]}, {"name": "Support", "components": [)" + standard + "]}]}]}]}",
                                        "surfaces", scene()));
    platform::GameObject* root = scene().Find("T");
    ASSERT_NE(root, nullptr);
    // Collects the sphere colliders of one group's Drive_Wheel_CS wheels and skips wheels without
    // one. The counts asserted on the result therefore matter: an empty list would let the loops
    // below pass without checking anything. Num counts one side, so 2 gives 4 road wheels.
    auto wheelsOf = [&](const char* group) {
        std::vector<platform::SphereCollider*> out;
        for (Drive_Wheel_CS* w : at(*root, group).gameObject().GetComponentsInChildren<Drive_Wheel_CS>())
            if (auto* s = w->GetComponent<platform::SphereCollider>()) out.push_back(s);
        return out;
    };
    auto road = wheelsOf("MainBody/Road");
    ASSERT_EQ(road.size(), 4u);
    for (platform::SphereCollider* s : road) {
        ASSERT_TRUE(s->material);
        EXPECT_FLOAT_EQ(s->material->dynamicFriction, 0.2f);
        EXPECT_FLOAT_EQ(s->material->staticFriction, 0.3f);
        EXPECT_FLOAT_EQ(s->material->bounciness, 0.1f);
        EXPECT_EQ(s->material->frictionCombine, platform::PhysicMaterialCombine::Minimum);
        EXPECT_EQ(s->material->bounceCombine, platform::PhysicMaterialCombine::Multiply);
    }
    auto support = wheelsOf("MainBody/Support");
    ASSERT_FALSE(support.empty());
    for (platform::SphereCollider* s : support) {
        ASSERT_TRUE(s->material);
        // This record names no Collider_Material. The standard surface combines by Maximum, which
        // takes the higher friction of the two touching surfaces, so ground at 0.2 would still
        // grip with 1.0.
        EXPECT_FLOAT_EQ(s->material->dynamicFriction, 1.0f);
        EXPECT_EQ(s->material->frictionCombine, platform::PhysicMaterialCombine::Maximum);
    }
}

// The record sits on a root object with no Rigidbody on it or above it, so there is nothing to
// hinge wheels to. The load itself still succeeds and the reason goes to the log.
TEST_F(RunningGear, a_record_without_a_hull_body_generates_nothing) {
    ASSERT_TRUE(platform::LoadSceneText(
        R"({"objects": [{"name": "Loose", "components": [{"type": "Create_SupportWheel_CS"}]}]})", "loose", scene()));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "no Rigidbody on the hull"));
}

}  // namespace

namespace {

// The JSON gives no counts for the bogies, so they come from the record's defaults: 2 sides, 2
// parent arms, 2 child arms and 2 wheels make 16, numbered 1 to 8 on each side.
TEST_F(RunningGear, bogies_and_steered_wheels_are_generated_with_their_joints) {
    ASSERT_TRUE(platform::LoadSceneText(R"({"objects": [{"name": "V", "children": [{"name": "MainBody",
        "components": [{"type": "Rigidbody", "mass": 8000}], "children": [
          {"name": "Bogies", "components": [{"type": "Create_RoadWheel_Type89_CS"}]},
          {"name": "Front", "position": [0, 0, 2], "components": [{"type": "Create_SteeredWheel_CS", "Reverse_Flag": true}]}
        ]}]}]})", "vehicle", scene()));
    platform::GameObject& v = *scene().Find("V");
    auto* hullRb = at(v, "MainBody").gameObject().GetComponent<platform::Rigidbody>();

    // Two parent arms per side, two child arms each, two wheels per child arm.
    auto* parentArm = at(v, "MainBody/Bogies/ParentArm_L_2").gameObject().GetComponent<platform::ConfigurableJoint>();
    ASSERT_NE(parentArm, nullptr);
    EXPECT_EQ(parentArm->connectedBody.get(), hullRb);
    EXPECT_EQ(parentArm->yMotion, platform::ConfigurableJointMotion::Limited);
    auto* childArm = at(v, "MainBody/Bogies/ChildArm_R_2_2").gameObject().GetComponent<platform::HingeJoint>();
    ASSERT_NE(childArm, nullptr);
    EXPECT_EQ(childArm->connectedBody.get(),
              at(v, "MainBody/Bogies/ParentArm_R_2").gameObject().GetComponent<platform::Rigidbody>());
    at(v, "MainBody/Bogies/RoadWheel_L_8");
    EXPECT_EQ(at(v, "MainBody/Bogies").gameObject().GetComponentsInChildren<Drive_Wheel_CS>().size(), 16u);

    platform::GameObject& hub = at(v, "MainBody/Front/Hub_R").gameObject();
    auto* steer = hub.GetComponent<Steer_Wheel_CS>();
    ASSERT_NE(steer, nullptr);
    EXPECT_FLOAT_EQ(steer->Reverse, -1.0f);
    auto* hubHinge = hub.GetComponent<platform::HingeJoint>();
    ASSERT_NE(hubHinge, nullptr);
    EXPECT_TRUE(hubHinge->useSpring);
    EXPECT_FLOAT_EQ(hubHinge->spring.spring, 2000.0f);
    // The steered chain runs from wheel to hub and from hub to shaft. The hub's hinge turns for
    // steering while the wheel rolls on its own, so joining the wheel straight to the shaft would
    // take the steering away.
    EXPECT_EQ(hubHinge->connectedBody.get(), at(v, "MainBody/Front/Shaft").gameObject().GetComponent<platform::Rigidbody>());
    platform::GameObject& wheel = at(v, "MainBody/Front/SteeredWheel_R").gameObject();
    EXPECT_EQ(wheel.GetComponent<platform::HingeJoint>()->connectedBody.get(), hub.GetComponent<platform::Rigidbody>());
    EXPECT_FALSE(at(v, "MainBody/Front").gameObject().GetComponent<Drive_Wheel_Parent_CS>()->Drive_Flag)
        << "steered wheels are not driven by default";
}

}  // namespace

namespace {

TEST_F(RunningGear, a_track_belt_is_a_closed_loop_of_hinged_stabilised_pieces) {
    ASSERT_TRUE(platform::LoadSceneText(R"({"objects": [{"name": "T", "children": [{"name": "MainBody",
        "components": [{"type": "Rigidbody", "mass": 8000}], "children": [
          {"name": "Belt", "components": [{"type": "Create_TrackBelt_CS", "Number_Straight": 10}]}]}]}]})",
                                        "belt", scene()));
    platform::GameObject& belt = at(*scene().Find("T"), "MainBody/Belt").gameObject();
    // 10 + 10 straight pieces and two half circles of 36-degree pieces per side.
    const int perSide = 10 + 10 + 5 + 5;
    // Half a circle is 180 degrees, and 180 / 36 = 5 pieces, with one such arc at each end: 10 +
    // 10 + 5 + 5 = 30 per side and 60 in all, as direct children of the belt.
    EXPECT_EQ(belt.transform().childCount(), 2 * perSide);
    for (const char* side : {"L", "R"}) {
        std::vector<platform::Rigidbody*> bodies;
        for (int i = 1; i <= perSide; ++i) {
            std::string name = std::string("TrackBelt_") + side + "_" + std::to_string(i);
            // The prefix, such as TrackBelt_L_, is 12 characters long for either side, so the
            // piece number starts at the same place whatever its digits.
            ASSERT_EQ(name.size() - std::to_string(i).size(), 12u);
            platform::GameObject& piece = at(belt, name.c_str()).gameObject();
            bodies.push_back(piece.GetComponent<platform::Rigidbody>());
            auto* s = piece.GetComponent<Stabilizer_CS>();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Is_Left, std::string(side) == "L");
            Vector3 e = piece.transform().localEulerAngles();
            // Angles are compared through DeltaAngle because 0 and 360 are the same direction but
            // would differ by 360 as plain numbers.
            EXPECT_NEAR(platform::Mathf::DeltaAngle(e.x, s->Initial_Angles.x), 0.0f, 1e-3f) << name;
            EXPECT_NEAR(platform::Mathf::DeltaAngle(e.z, s->Initial_Angles.z), 0.0f, 1e-3f) << name;
            EXPECT_NEAR(platform::Mathf::DeltaAngle(e.y, s->Initial_Angles.y), 0.0f, 1e-3f)
                << name << ": the stabiliser keeps what it reads";
            EXPECT_NEAR(piece.transform().localPosition().y, s->Initial_Pos_Y, 1e-5f);
        }
        for (int i = 0; i < perSide; ++i) {
            auto* hinge = bodies[i]->gameObject().GetComponent<platform::HingeJoint>();
            ASSERT_NE(hinge, nullptr);
            // Each piece hinges to the one before it. For i = 0 the index is (0 + 29) % 30 = 29,
            // so the first piece is joined to the last and the loop is closed.
            EXPECT_EQ(hinge->connectedBody.get(), bodies[(i + perSide - 1) % perSide]) << "piece " << i + 1;
            EXPECT_FLOAT_EQ(hinge->breakForce, 5000.0f);
        }
        // Neighbours touch: the loop has no gaps.
        for (int i = 0; i < perSide; ++i) {
            float gap = Vector3::Distance(bodies[i]->transform().position(), bodies[(i + 1) % perSide]->transform().position());
            // The distance runs from centre to centre, so 0.3 m, give or take 0.02, means
            // touching. The remainder brings the last piece round to the first, so the closing
            // joint is measured as well.
            EXPECT_NEAR(gap, 0.3f, 0.02f) << "between pieces " << i + 1 << " and " << (i + 1) % perSide + 1;
        }
    }
}

}  // namespace
