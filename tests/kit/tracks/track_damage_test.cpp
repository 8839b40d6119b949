/*
 * Exercises three ways of losing a track: a direct break call on one piece, damage dealt to a
 * track collider, and a hinge that gives way under load. The fixture keeps trace recording on
 * while a test runs. The two damage-centre cases step with traced(), which gathers events frame by
 * frame for destroyedTracks() to count per side, while the first case steps with frames() and
 * judges by scene state alone.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_04_Track_Collider_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/tracks/Track_LOD_Control_CS.h"
#include "platform/core/trace.h"
#include "platform/data/loader.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/render/camera.h"
#include "track_fixture.h"

using namespace Varnak::Ostrak;
using chassis_test::kStep;
using platform::Vector3;
using tracks_test::TrackOnGround;

namespace {

class TrackDamage : public TrackOnGround {
protected:
    void SetUp() override {
        TrackOnGround::SetUp();
        platform::Trace::setEnabled(true);
        // Empties the buffer so that the counts cover only what this test itself causes.
        platform::Trace::DiscardEvents();
    }
    void TearDown() override {
        // Recording stops before the base teardown, so later tests start with it off.
        platform::Trace::setEnabled(false);
        TrackOnGround::TearDown();
    }
    /// Frames with their trace events kept.
    void traced(int n) {
        // Steps one frame at a time and appends, so counts build up over the whole test: a second
        // call still sees what the first one gathered.
        for (int i = 0; i < n; ++i) {
            frames(1);
            nlohmann::json f;
            platform::Trace::Collect(f);
            for (auto& e : f["events"]) events.push_back(e);
        }
    }
    int destroyedTracks(const std::string& side) const {
        int n = 0;
        // The const operator[] of the JSON library needs its key to exist. The && order therefore
        // matters: "part" is read only on destroyed events, and "side" only on those about a
        // track.
        for (auto& e : events) n += e["kind"] == "destroyed" && e["part"] == "track" && e["side"] == side;
        return n;
    }
    // Needs a belt that is not empty, as 0/0 would give NaN, and pieces that still exist.
    static float meanHeight(const std::vector<Static_Track_Piece_CS*>& belt) {
        float y = 0.0f;
        for (auto* p : belt) y += p->transform().position().y;
        return y / static_cast<float>(belt.size());
    }
    std::vector<nlohmann::json> events;
};

TEST_F(TrackDamage, a_broken_belt_becomes_a_hinged_chain_that_falls_and_is_gone_after_ten_seconds) {
    platform::GameObject& tank = spawnNear(Vector3(0.0f, 0.0f, 0.0f));
    settle(1.0f);
    // Collected before the break, because breaking takes the pieces out of the tank and a search
    // below it would no longer find them.
    const auto left = pieces(tank, true), right = pieces(tank, false);
    const float before = meanHeight(left);
    left[10]->Start_Breaking();
    int hinges = 0;
    for (auto* p : left) {
        EXPECT_NE(p->GetComponent<platform::Rigidbody>(), nullptr) << p->name();
        EXPECT_EQ(p->transform().parent(), nullptr) << "out of the tank";
        EXPECT_FALSE(p->enabled());
        // A closed loop of n pieces has n hinges; opened at one place it keeps n - 1.
        hinges += static_cast<int>(p->gameObject().GetComponents<platform::HingeJoint>().size());
    }
    EXPECT_EQ(hinges, static_cast<int>(left.size()) - 1) << "an open chain";
    left[3]->Start_Breaking();  // once is all
    EXPECT_EQ(left[3]->gameObject().GetComponents<platform::HingeJoint>().size(), 1u);
    for (auto* p : right) EXPECT_EQ(p->GetComponent<platform::Rigidbody>(), nullptr) << "the other side stays on";
    frames(static_cast<int>(1.5f / kStep));
    EXPECT_LT(meanHeight(left), before - 0.1f) << "it falls";
    for (auto* p : left) EXPECT_TRUE(std::isfinite(p->transform().position().y));
    // The name is copied while the piece still exists. With 1.5 s already run, the next 9 s bring
    // the total to 10.5 s, past the removal, and the pointers in left must not be used after that.
    const std::string first = left[0]->name();
    frames(static_cast<int>(9.0f / kStep));
    EXPECT_EQ(scene().Find(first), nullptr) << "removed 10 s after the break";
    EXPECT_FALSE(pieces(tank, false).empty());
}

TEST_F(TrackDamage, a_track_shot_off_falls_away_immobilises_its_side_and_is_traced) {
    platform::GameObject& tank = spawnNear(Vector3(0.0f, 0.0f, 0.0f));
    // Far enough that the scroll tracks are shown when the shot lands.
    platform::Camera::main()->transform().setPosition(mainBody(tank).transform().position() - Vector3(0.0f, 0.0f, 40.0f));
    platform::Camera::main()->transform().setRotation(platform::Quaternion::identity());
    settle(1.0f);
    ASSERT_FALSE(mainBody(tank).GetComponent<Track_LOD_Control_CS>()->Tank_Is_Near());
    platform::Transform* colliderT = mainBody(tank).transform().Find("Track_Collider_L_1");
    ASSERT_NE(colliderT, nullptr) << "moved up beside the hull's parts";
    auto* receiver = colliderT->gameObject().GetComponent<Damage_Control_04_Track_Collider_CS>();
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(colliderT->gameObject().layer(), Layer_Settings_CS::Armor_Collider_Layer);
    const auto left = pieces(tank, true);
    // The result tells whether the hit finished the track: 300 is not enough, the further 1000 is.
    EXPECT_FALSE(receiver->Get_Damage(300.0f, 0));
    EXPECT_TRUE(receiver->Get_Damage(1000.0f, 0));
    traced(2);
    EXPECT_EQ(destroyedTracks("left"), 1);
    EXPECT_EQ(destroyedTracks("right"), 0);
    for (auto* p : left) EXPECT_NE(p->GetComponent<platform::Rigidbody>(), nullptr) << p->name();
    EXPECT_EQ(mainBody(tank).GetComponent<Track_LOD_Control_CS>(), nullptr);
    EXPECT_EQ(mainBody(tank).transform().Find("Scroll_Track_L"), nullptr);
    EXPECT_EQ(mainBody(tank).transform().Find("Scroll_Track_R"), nullptr);
    EXPECT_TRUE(mainBody(tank).transform().Find("Static_Track")->gameObject().activeSelf()) << "the right side shows links now";
    for (auto* p : pieces(tank, false)) EXPECT_TRUE(p->enabled());
    // The left side is held, and sits on its bare rims.
    for (Drive_Wheel_CS* w : tank.GetComponentsInChildren<Drive_Wheel_CS>()) EXPECT_FALSE(w->Is_Left) << w->name();
    auto* rim = mainBody(tank).transform().Find("RoadWheels/RoadWheel_L_3")->gameObject().GetComponent<platform::SphereCollider>();
    EXPECT_NEAR(rim->radius, 0.35f, 1e-3f);
    command(control(tank), -1.0f, 1.0f);
    const float yaw0 = yaw(tank);
    traced(static_cast<int>(3.0f / kStep));
    // DeltaAngle takes the short way round, so a turn from 2 to 355 degrees counts as -7 and not
    // as 353.
    EXPECT_LT(platform::Mathf::DeltaAngle(yaw0, yaw(tank)), -5.0f) << "it pulls round to the dead side";
    EXPECT_EQ(destroyedTracks("left"), 1) << "destroyed once";
}

TEST_F(TrackDamage, a_physics_belt_hinge_that_breaks_under_load_destroys_its_side) {
    // A hull held in the air with a belt of pieces that are far too heavy for their hinges.
    const char* text = R"({"objects": [{"name": "Tank", "children": [{"name": "MainBody", "position": [0, 5, 0],
        "components": [{"type": "Rigidbody", "mass": 5000, "isKinematic": true}, {"type": "Damage_Control_Center_CS"}],
        "children": [{"name": "Belt", "components": [{"type": "Create_TrackBelt_CS", "Number_Straight": 3,
        "Spacing": 0.3, "Distance": 2.0, "Track_Mass": 60, "BreakForce": 20}]}]}]}]})";
    ASSERT_TRUE(platform::LoadSceneText(text, "belt", scene()));
    platform::GameObject* tank = scene().Find("Tank");
    ASSERT_NE(tank, nullptr);
    // Each loop hangs from its first piece.
    for (const char* held : {"TrackBelt_L_1", "TrackBelt_R_1"})
        tank->transform().Find(std::string("MainBody/Belt/") + held)->gameObject().GetComponent<platform::Rigidbody>()->isKinematic = true;
    auto* center = tank->GetComponentInChildren<Damage_Control_Center_CS>();
    ASSERT_NE(center, nullptr);
    // At ordinary gravity a 60 kg piece weighs about 590 N, far above the BreakForce of 20, so
    // hinges on both sides give way within these frames.
    traced(20);
    // Nothing here deals damage directly, so the hit points can only fall because the broken hinge
    // reached the damage centre.
    EXPECT_LE(center->Left_Track_HP, 0.0f);
    EXPECT_LE(center->Right_Track_HP, 0.0f);
    // Several hinges of a loop may give way, yet each side may report its loss only once.
    EXPECT_EQ(destroyedTracks("left"), 1);
    EXPECT_EQ(destroyedTracks("right"), 1);
}

}  // namespace
