/*
 * Checks the track made of separate links: how it is generated, how it slides when the tank
 * drives, how it follows its wheels and how it swaps link meshes. The links form a ring through
 * Front_Script and Rear_Script, and the parent holds a rate, a turn per frame and a mesh switch
 * for each side, from which the links take their place and look. Some tests drive the tank and
 * compare the belt with the hull's movement. Others set the time scale to zero and write rates or
 * wheel positions by hand, which must happen before the frame that is to show the effect.
 */
#include <cmath>
#include <set>

#include "kit/chassis/Drive_Wheel_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Track_Switch_Mesh_CS.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "platform/core/clone.h"
#include "platform/math/mathf.h"
#include "platform/render/renderer.h"
#include "track_fixture.h"

using namespace Varnak::Ostrak;
using chassis_test::kStep;
using platform::Vector3;
using tracks_test::TrackOnGround;

namespace {

class StaticTrack : public TrackOnGround {};

/// Where a piece's end lies, in the track's frame: its centre plus half a pitch along its yaw.
Vector3 endOf(const Static_Track_Piece_CS& p, float sign) {
    const platform::Transform& t = p.transform();
    // The direction is built from the yaw alone because a link also lies on its side. A yaw of 90
    // degrees gives (1, 0, 0), so the front end, sign 1, lies Half_Length along +x and the rear
    // end, sign -1, as far the other way.
    const float yaw = t.localEulerAngles().y * platform::Mathf::Deg2Rad;
    return t.localPosition() + Vector3(std::sin(yaw), 0.0f, std::cos(yaw)) * (sign * p.Half_Length);
}

TEST_F(StaticTrack, the_generated_belt_is_a_closed_chain_of_even_pitch_around_the_wheels) {
    // The template itself is examined, without spawning it or running a frame, so these are the
    // links as generated.
    platform::GameObject* proto = platform::LoadTemplate("templates/tanks/medium");
    ASSERT_NE(proto, nullptr);
    const Static_Track_Parent_CS& parent = track(*proto);
    EXPECT_NEAR(parent.Length, 0.16f, 0.01f) << "the record's pitch, evened out over the loop";
    EXPECT_EQ(parent.Reference_Name_L, "RoadWheel_L_3");
    EXPECT_EQ(parent.Reference_Parent_Name_R, "RoadWheels");
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const auto belt = pieces(*proto, left);
        ASSERT_GT(belt.size(), 60u);
        // With an odd count two links of the same shape would meet where the loop closes.
        EXPECT_EQ(belt.size() % 2, 0u) << "the two link shapes alternate all the way round";
        std::set<int> types;
        for (const Static_Track_Piece_CS* p : belt) {
            // Both neighbours are tested before the lines below follow them; a gap in the ring
            // stops the test here.
            ASSERT_TRUE(p->Front_Script && p->Rear_Script) << p->name();
            // The links must agree in both directions: the front neighbour's rear link is this
            // one.
            EXPECT_EQ(p->Front_Script->Rear_Script.get(), p);
            EXPECT_EQ(p->Pieces_Count, static_cast<int>(belt.size()));
            // Each piece's front end meets its front neighbour's rear end.
            EXPECT_LT((endOf(*p, 1.0f) - endOf(*p->Front_Script, -1.0f)).magnitude(), 0.25f * parent.Length) << p->name();
            types.insert(p->Type);
            if (p->Type == 1) {
                EXPECT_EQ(p->Anchor_Parent_Name, "RoadWheels") << p->name();
            }
            EXPECT_EQ(p->GetComponent<platform::Rigidbody>(), nullptr) << "plain meshes until the belt breaks";
            EXPECT_NE(p->GetComponent<Static_Track_Switch_Mesh_CS>(), nullptr);
        }
        // Comparing whole sets demands that all three types occur and that no other does.
        EXPECT_EQ(types, (std::set<int>{0, 1, 2})) << "sliding over sprocket and idler, anchored under road wheels, fitted between";
        // The horn and the plain link take turns.
        EXPECT_NE(belt[0]->GetComponent<platform::MeshFilter>()->sharedMesh, belt[1]->GetComponent<platform::MeshFilter>()->sharedMesh);
        // Link 0 differs from 1 and equals 2, which is the pattern of two shapes in turn.
        EXPECT_EQ(belt[0]->GetComponent<platform::MeshFilter>()->sharedMesh, belt[2]->GetComponent<platform::MeshFilter>()->sharedMesh);
    }
}

TEST_F(StaticTrack, the_wrap_is_the_same_every_time) {
    // Two loads of the same file, each generated from its records.
    const std::string file = platform::AssetFile("templates/tanks/light");
    ASSERT_TRUE(platform::LoadSceneFile(file, scene()));
    ASSERT_TRUE(platform::LoadSceneFile(file, scene()));
    std::vector<platform::GameObject*> tanks;
    // Both loads put a root of the same name into the one scene, so the tanks are collected by
    // name.
    for (platform::GameObject* go : scene().roots())
        if (go->name() == "LightTank") tanks.push_back(go);
    ASSERT_EQ(tanks.size(), 2u);
    const auto a = pieces(*tanks[0], true), b = pieces(*tanks[1], true);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, with no tolerance: the same records must give the same floats, not
        // just close ones.
        EXPECT_EQ(a[i]->transform().localPosition(), b[i]->transform().localPosition()) << a[i]->name();
        EXPECT_EQ(a[i]->Type, b[i]->Type) << a[i]->name();
    }
}

TEST_F(StaticTrack, driving_slowly_slides_both_belts_backwards_by_the_distance_driven) {
    for (float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction > 0.0f ? "ahead" : "astern");
        platform::GameObject& tank = spawnNear(Vector3(0.0f, 0.0f, direction > 0.0f ? 0.0f : 10.0f));
        settle(1.5f);
        Static_Track_Parent_CS& parent = track(tank);
        ASSERT_TRUE(parent.Ready());
        // Slow enough that no frame reaches the belt's per-frame limit.
        command(control(tank), -0.08f * direction, 0.08f * direction);
        settle(2.0f);
        // Degrees the reference wheel turns while the belt moves on by one link. With a radius of
        // 0.3 m and a pitch of 0.16 m the rim is 1.885 m or 11.78 links long, so one link takes
        // 360 / 11.78 = 30.6 degrees.
        const float angRate = 360.0f / (parent.Reference_Radius_L * 2.0f * platform::Mathf::PI / parent.Length);
        float slidL = 0.0f, slidR = 0.0f, driven = 0.0f;
        Vector3 last = mainBody(tank).transform().position();
        // Runs frame by frame because Delta_Ang_L and Delta_Ang_R hold the turn of one frame and
        // have to be added up.
        for (int i = 0; i < static_cast<int>(3.0f / kStep); ++i) {
            frames(1);
            ASSERT_TRUE(parent.Is_Visible);
            // Degrees divided by degrees per link gives links, and times the pitch gives metres.
            // The right side uses the same angRate, so this relies on both reference wheels having
            // the same radius.
            slidL += parent.Delta_Ang_L / angRate * parent.Length;
            slidR += parent.Delta_Ang_R / angRate * parent.Length;
            const Vector3 now = mainBody(tank).transform().position();
            // Each small step is projected on the hull's current forward axis. Astern the sum is
            // negative, and so must the slide be; that is why the tolerance takes the absolute
            // value.
            driven += Vector3::Dot(now - last, mainBody(tank).transform().forward());
            last = now;
        }
        ASSERT_GT(std::fabs(driven), 1.0f);
        // The belt moves back along the hull as fast as the hull moves over the ground.
        EXPECT_NEAR(slidL, driven, 0.08f * std::fabs(driven));
        EXPECT_NEAR(slidR, driven, 0.08f * std::fabs(driven));
        // Removes the tank before the second run spawns its own, so the two cannot meet.
        platform::DestroyImmediate(&tank);
    }
}

TEST_F(StaticTrack, pieces_under_a_rising_road_wheel_follow_it_and_the_rest_stay) {
    platform::GameObject& tank = spawnNear(Vector3(0.0f, 0.0f, 0.0f));
    settle(1.0f);
    // Frozen game time: no physics step puts the wheel back while we move it by hand.
    platform::Time::setTimeScale(0.0f);
    Static_Track_Parent_CS& parent = track(tank);
    // At rate 0 a link lies on its own base place; any other rate would mix in the place of the
    // link behind it.
    parent.Rate_L = parent.Rate_R = 0.0f;
    frames(1);
    const auto belt = pieces(tank, true);
    Static_Track_Piece_CS* under = nullptr;
    // Both neighbours must be anchored too, which picks a link from within the run under the wheel
    // rather than one at its edge, next to a fitted link.
    for (Static_Track_Piece_CS* p : belt)
        if (p->Type == 1 && p->Anchor_Name == "RoadWheel_L_2" && p->Rear_Script->Type == 1 && p->Front_Script->Type == 1) under = p;
    ASSERT_NE(under, nullptr);
    // The control: a link anchored to a different wheel, which is not moved.
    Static_Track_Piece_CS* far = nullptr;
    for (Static_Track_Piece_CS* p : belt)
        if (p->Type == 1 && p->Anchor_Name == "RoadWheel_L_5") far = p;
    ASSERT_NE(far, nullptr);
    platform::Transform* wheel = mainBody(tank).transform().Find("RoadWheels/RoadWheel_L_2");
    ASSERT_NE(wheel, nullptr);
    const Vector3 before = under->transform().localPosition(), farBefore = far->transform().localPosition();
    // Local x is the height here, for the wheel and the links alike, so lifting the wheel by 0.1
    // must raise x of the link below it by 0.1.
    wheel->setLocalPosition(wheel->localPosition() + Vector3(0.1f, 0.0f, 0.0f));
    parent.Rate_L = 0.0f;
    frames(3);
    EXPECT_NEAR(under->transform().localPosition().x - before.x, 0.1f, 0.01f) << "it rises with its wheel";
    EXPECT_NEAR(far->transform().localPosition().x, farBefore.x, 1e-3f);
    for (Static_Track_Piece_CS* p : belt) {
        const Vector3 at = p->transform().localPosition();
        // Goes over the whole side, so the fitted links next to the raised wheel are covered as
        // well; a division by zero in their fitting would show as a value that is not finite.
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z)) << p->name();
        // Standing still, every piece lies at its base pose, on its side and turned by its yaw.
        EXPECT_LT(platform::Quaternion::Angle(p->transform().localRotation(), platform::Quaternion::Euler(0.0f, p->Base_Yaw(), 270.0f)),
                  0.05f) << p->name();
    }
}

TEST_F(StaticTrack, each_wrap_swaps_every_link_to_its_sides_mesh_and_a_link_switched_off_catches_up_when_back) {
    platform::GameObject& tank = spawnNear(Vector3(0.0f, 0.0f, 0.0f));
    settle(1.0f);
    Static_Track_Parent_CS& parent = track(tank);
    ASSERT_TRUE(parent.Ready());
    const auto left = pieces(tank, true), right = pieces(tank, false);
    auto shown = [](const Static_Track_Piece_CS* p) { return p->GetComponent<platform::MeshFilter>()->sharedMesh; };
    // The mesh a link should show: Mesh_A while its side's switch is true and Mesh_B while it is
    // false.
    auto wanted = [&](const Static_Track_Piece_CS* p) {
        const Static_Track_Switch_Mesh_CS* s = p->GetComponent<Static_Track_Switch_Mesh_CS>();
        return (p->Is_Left ? parent.Switch_Mesh_L : parent.Switch_Mesh_R) ? s->Mesh_A : s->Mesh_B;
    };
    // One left link is off while the belt wraps: it keeps the mesh it had.
    Static_Track_Piece_CS* off = left[7];
    off->setEnabled(false);
    // Noted before the tank is told to drive, so it belongs to the switch value the side has at
    // that point.
    const auto offMesh = shown(off);
    command(control(tank), -1.0f, 1.0f);
    const bool startL = parent.Switch_Mesh_L, startR = parent.Switch_Mesh_R;
    int wrapsL = 0, wrapsR = 0;
    bool lastL = startL, lastR = startR;
    for (int i = 0; i < static_cast<int>(3.0f / kStep); ++i) {
        cameraBehind(tank, 8.0f);  // close enough for the link-by-link track all the way
        frames(1);
        ASSERT_TRUE(parent.isActiveAndEnabled());
        // Adds 1 when the switch differs from the frame before. A wrap flips it, so this counts
        // wraps.
        wrapsL += parent.Switch_Mesh_L != lastL;
        wrapsR += parent.Switch_Mesh_R != lastR;
        lastL = parent.Switch_Mesh_L;
        lastR = parent.Switch_Mesh_R;
        for (const auto* belt : {&left, &right})
            for (const Static_Track_Piece_CS* p : *belt) {
                if (p == off) continue;
                ASSERT_EQ(shown(p), wanted(p)) << p->name() << " after frame " << i;
            }
    }
    // Without wraps the comparisons in the loop would pass with no mesh ever swapped, so a minimum
    // is demanded.
    ASSERT_GT(wrapsL, 2) << "the belt wrapped while driving";
    ASSERT_GT(wrapsR, 2);
    ASSERT_NE(offMesh, nullptr);
    EXPECT_EQ(shown(off), offMesh) << "a link switched off is not swapped";
    // Back on: it shows its side's mesh from the next frame, without waiting for another wrap.
    command(control(tank), 0.0f, 0.0f);
    // After an even number of wraps, say 4, the switch is back at its first value and the link's
    // old mesh would happen to be right. Flipping the switch once by hand makes it out of date
    // again.
    if (wanted(off) == offMesh) {
        parent.Switch_Mesh_L = !parent.Switch_Mesh_L;  // make sure it has something to catch up on
        frames(1);
    }
    ASSERT_NE(wanted(off), offMesh);
    // The side's switch does not change from here on, so the new mesh must come from the link
    // being enabled again.
    off->setEnabled(true);
    frames(1);
    EXPECT_EQ(shown(off), wanted(off));
}

TEST_F(StaticTrack, a_piece_is_written_only_when_its_pose_changes_and_a_slide_moves_the_whole_side) {
    platform::GameObject& tank = spawnNear(Vector3(0.0f, 0.0f, 0.0f));
    settle(1.0f);
    Static_Track_Parent_CS& parent = track(tank);
    ASSERT_TRUE(parent.Ready());
    platform::Time::setTimeScale(0.0f);  // no step turns a wheel: the rates stay where they are put
    frames(2);
    const auto left = pieces(tank, true);
    // The transform's write counter together with the pose, so that a write can be told from an
    // actual change.
    struct Seen {
        uint32_t version;
        Vector3 at;
        platform::Quaternion turn;
    };
    // Snapshots follow the order of the left links, so index i means the same link in each of
    // them.
    auto look = [&] {
        std::vector<Seen> v;
        for (const Static_Track_Piece_CS* p : left)
            v.push_back({p->transform().version(), p->transform().localPosition(), p->transform().localRotation()});
        return v;
    };
    // Standing, the fitted pieces still settle a little from frame to frame; the rest hold their pose
    // exactly and are not written again.
    int kept = 0, wrong = 0;
    std::string firstWrong;
    for (int f = 0; f < 5; ++f) {
        const auto before = look();
        frames(1);
        ASSERT_TRUE(parent.Is_Visible);
        const auto after = look();
        for (size_t i = 0; i < left.size(); ++i) {
            const bool same = after[i].at == before[i].at && after[i].turn == before[i].turn;
            // Counts a mismatch in both directions: the version moved while the pose stayed, or
            // the pose moved while the version stayed. The post-increment keeps the name of the
            // first offender only.
            if ((after[i].version == before[i].version) != same && wrong++ == 0) firstWrong = left[i]->name();
            kept += same;
        }
    }
    EXPECT_EQ(wrong, 0) << "written without a change, or changed without a write: first " << firstWrong;
    // Five frames give five samples per link, and more than half must be unchanged: with 80 links,
    // over 200 of 400.
    EXPECT_GT(kept, static_cast<int>(left.size()) * 5 / 2) << "most of a standing belt is not written";
    // A slide of half a pitch moves every piece half way to the one behind it.
    parent.Rate_L = std::fmod(parent.Rate_L + 0.5f, 1.0f);
    const auto before = look();
    frames(1);
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_NE(left[i]->transform().version(), before[i].version) << left[i]->name();
        // A link's place lies between its own base and that of the link behind it, by the share
        // Rate_L. At 0.5 it is midway, and near 1 it has almost reached the rear link's place.
        const Vector3 want = Vector3::Lerp(left[i]->Base_Position(), left[i]->Rear_Script->Base_Position(), parent.Rate_L);
        EXPECT_LT((left[i]->transform().localPosition() - want).magnitude(), 1e-5f) << left[i]->name();
    }
}

TEST_F(StaticTrack, a_parent_without_its_wheels_stands_still_and_survives_a_pause) {
    platform::GameObject& tank = spawnNear(Vector3(0.0f, 0.0f, 0.0f));
    Static_Track_Parent_CS& parent = track(tank);
    // Has to happen before the next frame, in which the parent looks its wheels up by name; the
    // error and the disabled parent are the result of that search failing.
    parent.Reference_Name_L = "No_Such_Wheel";
    frames(1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'Reference wheels' for Static_Track cannot be found."));
    EXPECT_FALSE(parent.enabled());
    // Ending the pause switches the parent on again although it had switched itself off, so it now
    // runs without reference wheels.
    tank.BroadcastMessage(Tank_Messages::Pause, true);
    tank.BroadcastMessage(Tank_Messages::Pause, false);
    EXPECT_TRUE(parent.enabled()) << "pause does not remember";
    command(control(tank), -1.0f, 1.0f);
    // Drives for 50 frames with the parent enabled but without wheels to measure; it must get
    // through them and leave both rates at 0.
    frames(50);
    EXPECT_EQ(parent.Rate_L, 0.0f);
    EXPECT_EQ(parent.Rate_R, 0.0f);
}

}  // namespace
