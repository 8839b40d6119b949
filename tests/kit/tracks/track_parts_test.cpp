// Track parts on a small hand-made tank without physics: a hull with one wheel per side.
#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/chassis/chassis_fixture.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Wheel_CS.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "kit/tracks/Track_Deform_CS.h"
#include "kit/tracks/Track_Joint_CS.h"
#include "kit/tracks/Track_LOD_Control_CS.h"
#include "kit/tracks/Track_Scroll_CS.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

using namespace Varnak::Ostrak;
using platform::GameObject;
using platform::Vector3;

namespace {

// Degrees of wheel turn that move the belt by one pitch. The running radius is the 0.3 m mesh plus
// the 0.05 m offset, so the rim is 2.199 m round and holds 14.66 pitches of 0.15 m; 360 / 14.66 =
// 24.55.
constexpr float kPitchDegrees = 360.0f / (0.35f * 2.0f * 3.14159265f / 0.15f);  // 24.55

// SetUp builds only the hull, the wheels and their mesh. Each test adds the component it studies,
// runs a frame so that it starts, then moves something and runs another frame to see the reaction.
class TrackParts : public chassis_test::ChassisTest {
protected:
    void SetUp() override {
        hullObject = &object("MainBody");
        GameObject& wheels = object("Wheels", hullObject);
        // Wheels 0.3 m in radius: their meshes reach 0.3 m along X.
        auto mesh = std::make_shared<platform::Mesh>("wheel", std::vector<Vector3>{{-0.3f, 0, 0}, {0.3f, 0, 0}, {0, 0.3f, 0.3f}},
                                                     std::vector<Vector3>{}, std::vector<platform::Vector2>{},
                                                     std::vector<uint32_t>{0, 1, 2});
        for (const char* n : {"W_L", "W_R"}) object(n, &wheels).AddComponent<platform::MeshFilter>()->sharedMesh = mesh;
        left = &hullObject->transform().Find("Wheels/W_L")->gameObject();
    }
    // The component starts on the next frame and not here, so a test can still change a field of
    // the returned track before the start checks it, as the zero Length case does.
    Static_Track_Parent_CS& staticTrack() {
        auto* p = object("Track", hullObject).AddComponent<Static_Track_Parent_CS>();
        p->Reference_Name_L = "W_L";
        p->Reference_Name_R = "W_R";
        p->Reference_Parent_Name_L = p->Reference_Parent_Name_R = "Wheels";
        p->Length = 0.15f;
        p->Radius_Offset = 0.05f;
        return *p;
    }
    // Turns are relative and add up in spin, which may pass 360: 350 and then 20 gives 370, the
    // same pose as 10 degrees.
    void turnLeft(float degrees) {
        spin += degrees;
        left->transform().setLocalEulerAngles(Vector3(0.0f, spin, 0.0f));
    }

    GameObject* hullObject = nullptr;
    GameObject* left = nullptr;
    float spin = 0.0f;
};

TEST_F(TrackParts, the_belt_moves_one_pitch_per_pitch_of_wheel_rim_and_never_more_than_the_frame_limit) {
    Static_Track_Parent_CS& track = staticTrack();
    frames(1);
    EXPECT_NEAR(track.Reference_Radius_L, 0.35f, 1e-5f);
    // 90 degrees is 90 / 24.55 = 3.67 pitches of rim, so without the limit the slide would wrap
    // several times within one frame. The cap of 0.375 pitch corresponds to about 9.2 degrees.
    turnLeft(-90.0f);
    frames(1);
    EXPECT_GE(track.Rate_L, 0.125f - 1e-4f);
    EXPECT_LE(track.Rate_L, 0.375f + 1e-4f) << "a jump of 90 degrees moves at most 0.375 pitch";
    // This ratio equals the pitch only because the slide began at 0 and the capped step is too
    // short to wrap.
    EXPECT_NEAR(track.Delta_Ang_L / track.Rate_L, kPitchDegrees, 0.01f);
    EXPECT_EQ(track.Rate_R, 0.0f) << "the right wheel stood still";
}

TEST_F(TrackParts, the_slide_wraps_within_one_pitch_both_ways_and_toggles_the_mesh_flag) {
    struct Case { float from, turn, to; };
    // A negative turn moves the slide forward: 0.95 + 0.1 = 1.05 wraps to 0.05. A positive one
    // moves it back: 0.05 - 0.1 = -0.05 wraps to 0.95. A tenth of a pitch is about 2.5 degrees,
    // well below the frame limit.
    const Case cases[] = {{0.95f, -0.1f * kPitchDegrees, 0.05f}, {0.05f, 0.1f * kPitchDegrees, 0.95f}};
    Static_Track_Parent_CS& track = staticTrack();
    frames(1);
    for (const Case& c : cases) {
        // Writing the slide directly makes each case independent of where the last one ended. The
        // mesh flag is not reset, so it is compared with its value just before the turn.
        track.Rate_L = c.from;
        const bool flag = track.Switch_Mesh_L;
        turnLeft(c.turn);
        frames(1);
        EXPECT_NEAR(track.Rate_L, c.to, 1e-3f) << c.from;
        EXPECT_NE(track.Switch_Mesh_L, flag) << c.from;
    }
}

TEST_F(TrackParts, visual_wheels_turn_by_the_belt_over_their_own_radius) {
    GameObject& group = object("Rollers", hullObject);
    auto* rollers = group.AddComponent<Static_Wheel_Parent_CS>();
    rollers->Wheel_Radius = 0.175f;  // half the running radius: twice the turn
    auto* roller = object("Roller_L", &group).AddComponent<Static_Wheel_CS>();
    roller->Is_Left = true;
    roller->Parent_Script = rollers;
    staticTrack();
    frames(1);
    // Kept small so that the frame limit of about 9.2 degrees does not cut the turn short.
    turnLeft(-2.0f);
    frames(1);
    // The rim travel is the same for both wheels, so the angle grows with the ratio of the radii:
    // -2 * 0.35 / 0.175 = -4.
    EXPECT_NEAR(rollers->Left_Angle_Y, -4.0f, 1e-3f);
    // The Euler angle may read back as 356, which DeltaAngle turns into -4.
    EXPECT_NEAR(platform::Mathf::DeltaAngle(0.0f, roller->transform().localEulerAngles().y), -4.0f, 1e-3f);
    EXPECT_EQ(rollers->Right_Angle_Y, 0.0f);
    // Standing, the wheel is not turned again; turned by someone else, it is put back to its angle.
    const uint32_t standing = roller->transform().version();
    frames(2);
    EXPECT_EQ(roller->transform().version(), standing);
    roller->transform().setLocalEulerAngles(platform::Vector3(0.0f, 30.0f, 0.0f));
    frames(1);
    EXPECT_NEAR(platform::Mathf::DeltaAngle(0.0f, roller->transform().localEulerAngles().y), -4.0f, 1e-3f);

    // Without a radius the wheels stand still, and say why.
    rollers->Wheel_Radius = 0.0f;
    // The radius was changed after the start, so the preparation is run again by hand to make the
    // wheels take it in.
    rollers->Prepare_With_Static_Track(hullObject->GetComponentInChildren<Static_Track_Parent_CS>());
    turnLeft(-2.0f);
    frames(1);
    // Still the old -4 although the reference wheel has turned another 2 degrees.
    EXPECT_NEAR(rollers->Left_Angle_Y, -4.0f, 1e-3f);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Wheel_Radius' must be positive"));
}

TEST_F(TrackParts, a_belt_without_a_pitch_refuses_to_start) {
    Static_Track_Parent_CS& track = staticTrack();
    // Set before the first frame, so the start already sees it.
    track.Length = 0.0f;
    frames(1);
    EXPECT_FALSE(track.enabled());
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'Length' must be positive"));
    // Pausing and resuming must not switch the refused belt on again, since a pitch of no length
    // gives no wheel angle to divide by.
    track.Pause(true);
    track.Pause(false);
    turnLeft(-10.0f);
    frames(2);
    EXPECT_EQ(track.Rate_L, 0.0f);
}

TEST_F(TrackParts, the_scroll_texture_runs_against_the_wheel_the_short_way_round) {
    // Turned before the scroll component exists, so its first frame takes 350 degrees as the
    // starting angle and not as movement.
    turnLeft(350.0f);
    GameObject& belt = object("Scroll_L", hullObject);
    belt.AddComponent<platform::MeshRenderer>()->setSharedMaterial(
        std::make_shared<platform::Material>(platform::Shader::Lit()));
    auto* scroll = belt.AddComponent<Track_Scroll_CS>();
    scroll->Is_Left = true;
    scroll->Reference_Name = "W_L";
    scroll->Reference_Parent_Name = "Wheels";
    frames(1);
    turnLeft(20.0f);  // 350 to 10 degrees
    frames(1);
    // The difference is old minus new: 350 - 10 = 340, which the short way round is -20.
    EXPECT_NEAR(scroll->Delta_Ang, -20.0f, 1e-3f);
    // With the component's default settings 20 degrees shift the texture by 0.1, or 0.005 per
    // degree.
    EXPECT_NEAR(scroll->Offset().x, -0.1f, 1e-4f);
    EXPECT_NEAR(belt.GetComponent<platform::MeshRenderer>()->material()->GetTextureOffset("_MainTex").x, -0.1f, 1e-4f);

    GameObject& lost = object("Scroll_R", hullObject);
    auto* orphan = lost.AddComponent<Track_Scroll_CS>();
    orphan->Reference_Name = "Nothing";
    orphan->Reference_Parent_Name = "Wheels";
    frames(1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'Reference wheel' for Scroll_Track cannot be found."));
    // The component removes itself, so the test asks the object for it and leaves the orphan
    // pointer alone from here on.
    EXPECT_EQ(lost.GetComponent<Track_Scroll_CS>(), nullptr);
}

TEST_F(TrackParts, deform_anchors_lift_their_vertices_and_numbers_beyond_the_mesh_are_skipped) {
    GameObject& belt = object("Scroll_L", hullObject);
    const std::vector<Vector3> vertices{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    belt.AddComponent<platform::MeshFilter>()->sharedMesh = std::make_shared<platform::Mesh>(
        "belt", vertices, std::vector<Vector3>{}, std::vector<platform::Vector2>{}, std::vector<uint32_t>{0, 1, 2, 1, 2, 3});
    auto* deform = belt.AddComponent<Track_Deform_CS>();
    // The anchors are left null on purpose, so they have to be found through the names and parent
    // names below.
    deform->Anchor_Array = {nullptr, nullptr};
    deform->Anchor_Names = {"W_L", "W_R"};
    deform->Anchor_Parent_Names = {"Wheels", "Wheels"};
    deform->Initial_Pos_Array = {0.0f};  // shorter: the second anchor is not described
    deform->Initial_Vertices = vertices;
    // The first anchor owns vertices 0 and 2, while 99 and -1 lie outside the four-vertex mesh.
    // Vertex 3 belongs to no anchor.
    deform->Movable_Vertices_List = {IntArray({0, 2, 99, -1}), IntArray({1})};
    frames(1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "vertex numbers beyond the mesh are skipped"));
    left->transform().setLocalPosition(Vector3(0.05f, 0.0f, 0.0f));
    // The second anchor moves too, but it has no entry in Initial_Pos_Array, so vertex 1 must stay
    // at 0.
    hullObject->transform().Find("Wheels/W_R")->setLocalPosition(Vector3(0.3f, 0.0f, 0.0f));
    frames(1);
    const auto& drawn = belt.GetComponent<platform::MeshFilter>()->mesh()->vertices();
    ASSERT_EQ(drawn.size(), 4u);
    // The anchor's movement along its local X becomes height of the vertex: 0.05 - 0.0 = 0.05.
    EXPECT_NEAR(drawn[0].y, 0.05f, 1e-6f);
    EXPECT_EQ(drawn[1].y, 0.0f);
    EXPECT_NEAR(drawn[2].y, 0.05f, 1e-6f);
    EXPECT_EQ(drawn[3].y, 0.0f);

    GameObject& unnamed = object("Scroll_R", hullObject);
    auto* blank = unnamed.AddComponent<Track_Deform_CS>();
    blank->Anchor_Array = {nullptr};
    blank->Anchor_Names = {""};
    frames(1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "Anchor wheels of Scroll Track are not assigned."));
    EXPECT_EQ(unnamed.GetComponent<Track_Deform_CS>(), nullptr);
}

TEST_F(TrackParts, the_level_of_detail_holds_at_the_threshold_and_without_a_camera) {
    GameObject& links = object("Static_Track", hullObject);
    GameObject& scrollL = object("Scroll_Track_L", hullObject);
    GameObject& scrollR = object("Scroll_Track_R", hullObject);
    GameObject& eye = object("Main Camera");
    eye.setTag("MainCamera");
    auto* camera = eye.AddComponent<platform::Camera>();
    camera->fieldOfView = 60.0f;
    eye.transform().setPosition(Vector3(0.0f, 0.0f, -10.0f));
    auto* lod = hullObject->AddComponent<Track_LOD_Control_CS>();
    lod->Static_Track = &links;
    lod->Scroll_Track_L = &scrollL;
    lod->Scroll_Track_R = &scrollR;
    frames(1);
    ASSERT_TRUE(lod->Tank_Is_Near());
    eye.transform().setPosition(Vector3(0.0f, 0.0f, -13.0f));
    float height = 0.0f;
    // Taking the threshold from the component's own measurement at this camera position makes the
    // two values exactly equal, which a number written by hand could not ensure.
    ASSERT_TRUE(lod->View_Height(height));
    lod->Threshold = height;
    frames(1);
    EXPECT_TRUE(lod->Tank_Is_Near()) << "exactly at the threshold nothing changes";
    lod->Threshold = 15.0f;
    // With the camera off, the move to 100 m must go unnoticed. Switching it on again below flips
    // the state at once, which shows that only the missing camera held it.
    camera->setEnabled(false);
    eye.transform().setPosition(Vector3(0.0f, 0.0f, -100.0f));
    frames(2);
    EXPECT_TRUE(lod->Tank_Is_Near()) << "no main camera: the state is kept";
    EXPECT_TRUE(links.activeSelf());
    camera->setEnabled(true);
    frames(1);
    EXPECT_FALSE(lod->Tank_Is_Near());
    EXPECT_FALSE(links.activeSelf());

    // Both sides are reported before another frame runs, so the second message has to cope with a
    // teardown that the first one has already begun.
    hullObject->BroadcastMessage(Tank_Messages::Track_Destroyed_Linkage, false);
    hullObject->BroadcastMessage(Tank_Messages::Track_Destroyed_Linkage, true);
    frames(1);
    EXPECT_TRUE(links.activeSelf());
    EXPECT_EQ(hullObject->transform().Find("Scroll_Track_L"), nullptr);
    EXPECT_EQ(hullObject->transform().Find("Scroll_Track_R"), nullptr);
    EXPECT_EQ(hullObject->GetComponent<Track_LOD_Control_CS>(), nullptr);

    auto* unset = object("Other").AddComponent<Track_LOD_Control_CS>();
    frames(1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "Track LOD system cannot work, because the tracks are not assigned."));
    // Found again through the scene, because the component has removed itself and the unset
    // pointer must not be followed.
    EXPECT_EQ(scene().Find("Other")->GetComponent<Track_LOD_Control_CS>(), nullptr);
    (void)unset;
}

TEST_F(TrackParts, a_pin_sits_between_its_pieces_and_one_without_them_stays_put) {
    GameObject& base = object("Base", hullObject);
    GameObject& front = object("Front", hullObject);
    // The two pieces lie at equal distances on either side of the origin, so the middle is the
    // origin whatever equal offset is taken off both.
    base.transform().setPosition(Vector3(0.0f, 0.0f, -0.1f));
    front.transform().setPosition(Vector3(0.0f, 0.0f, 0.1f));
    GameObject& pin = object("Pin", &base);
    auto* joint = pin.AddComponent<Track_Joint_CS>();
    joint->Base_Transform = &base.transform();
    joint->Front_Transform = &front.transform();
    joint->Joint_Offset = 0.05f;
    GameObject& lonely = object("Lonely", hullObject);
    lonely.transform().setPosition(Vector3(1.0f, 2.0f, 3.0f));
    // Front_Transform stays null, so there is no middle to work out and the pin must not be pulled
    // to its base.
    lonely.AddComponent<Track_Joint_CS>()->Base_Transform = &base.transform();
    frames(1);
    EXPECT_LT(pin.transform().position().magnitude(), 1e-5f) << "at the world origin too";
    EXPECT_EQ(lonely.transform().position(), Vector3(1.0f, 2.0f, 3.0f));
    // The pin is a child of its base, so it keeps its place on that piece once its component is
    // gone.
    hullObject->BroadcastMessage(Tank_Messages::Track_Destroyed_Linkage, false);
    frames(1);
    EXPECT_NEAR((pin.transform().position() - Vector3(0.0f, 0.0f, 0.0f)).magnitude(), 0.0f, 1e-5f)
        << "it stays at its base's front end";
    EXPECT_EQ(pin.GetComponent<Track_Joint_CS>(), nullptr);
}

}  // namespace
