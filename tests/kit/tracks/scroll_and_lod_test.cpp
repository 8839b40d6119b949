/*
 * Moves the main camera to chosen distances so that the tank's track switches between separate
 * links and two scroll belts, then looks closely at the belts. The texture offset is held against
 * the distance the hull drove, and the belt's vertices against the height of the wheels that carry
 * them. A camera move takes effect when a frame runs, so each one is followed by frames() or
 * settle() before anything is read. The last test stops game time, so that wheels move by hand
 * alone.
 */
#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "kit/tracks/Track_Deform_CS.h"
#include "kit/tracks/Track_LOD_Control_CS.h"
#include "kit/tracks/Track_Scroll_CS.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "track_fixture.h"

using namespace Varnak::Ostrak;
using chassis_test::kStep;
using platform::Vector3;
using tracks_test::TrackOnGround;

namespace {

// Finds the two kinds of track by their child names below the main body and places the camera for
// the level of detail.
class TrackLevelOfDetail : public TrackOnGround {
protected:
    platform::Camera& camera() { return *platform::Camera::main(); }
    /// The main camera `distance` m behind the tank at hull height, looking at it.
    void cameraAt(platform::GameObject& tank, float distance) {
        const Vector3 hull = mainBody(tank).transform().position();
        // Steps back along world z and keeps the identity rotation, so it is behind the tank and
        // facing it only while the tank points along +z, as a fresh spawn does.
        camera().transform().setPosition(hull - Vector3(0.0f, 0.0f, distance));
        camera().transform().setRotation(platform::Quaternion::identity());
    }
    static Track_LOD_Control_CS& lod(platform::GameObject& tank) { return *mainBody(tank).GetComponent<Track_LOD_Control_CS>(); }
    static platform::GameObject* scroll(platform::GameObject& tank, bool left) {
        // Null when the tank has no such belt; the callers here dereference it, so they rely on
        // the belt being there.
        platform::Transform* t = mainBody(tank).transform().Find(left ? "Scroll_Track_L" : "Scroll_Track_R");
        return t ? &t->gameObject() : nullptr;
    }
    static platform::GameObject& links(platform::GameObject& tank) { return mainBody(tank).transform().Find("Static_Track")->gameObject(); }
    /// A tank 40 m ahead of the camera, settled: it shows its scroll belts.
    platform::GameObject& spawnFar() {
        platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, 0.0f));
        cameraBehind(tank, 40.0f);
        settle(1.0f);
        // An ASSERT cannot be used in a function that returns a value, so the tests repeat this
        // check with ASSERT_FALSE and stop there.
        EXPECT_FALSE(lod(tank).Tank_Is_Near());
        return tank;
    }
};

TEST_F(TrackLevelOfDetail, the_tank_shows_links_near_and_scroll_belts_far_switching_both_ways) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(mainBody(tank).GetComponent<Track_LOD_Control_CS>(), nullptr);
    // The view height is 2 * distance * tan(half the field of view). At 60 degrees that is 2 * 20
    // * 0.577 = 23.1 m from 20 m away and half of it from 10 m, so the switch must lie between
    // those heights.
    camera().fieldOfView = 60.0f;
    cameraAt(tank, 20.0f);  // a view 23.1 m high at the tank
    frames(2);
    float height = 0.0f;
    ASSERT_TRUE(lod(tank).View_Height(height));
    EXPECT_NEAR(height, 23.1f, 0.1f);
    EXPECT_FALSE(lod(tank).Tank_Is_Near());
    EXPECT_FALSE(links(tank).activeSelf());
    EXPECT_TRUE(scroll(tank, true)->activeSelf() && scroll(tank, false)->activeSelf());
    cameraAt(tank, 10.0f);  // 11.5 m
    frames(1);
    EXPECT_TRUE(lod(tank).Tank_Is_Near());
    EXPECT_TRUE(links(tank).activeSelf());
    // Near and far looks exclude each other: while the links show, neither belt may be active, or
    // both tracks would be drawn at once.
    EXPECT_FALSE(scroll(tank, true)->activeSelf() || scroll(tank, false)->activeSelf());
    cameraAt(tank, 20.0f);
    frames(1);
    EXPECT_FALSE(lod(tank).Tank_Is_Near());
    EXPECT_FALSE(links(tank).activeSelf());
}

TEST_F(TrackLevelOfDetail, far_away_the_belt_texture_runs_as_far_as_the_tank_drives_and_bends_over_the_wheels) {
    platform::GameObject& tank = spawnFar();
    ASSERT_FALSE(lod(tank).Tank_Is_Near());
    auto* left = scroll(tank, true)->GetComponent<Track_Scroll_CS>();
    auto* right = scroll(tank, false)->GetComponent<Track_Scroll_CS>();
    ASSERT_TRUE(left && right);
    const float pitch = track(tank).Length;
    command(control(tank), -0.08f, 0.08f);
    // Lets the tank get up to speed before the offsets and the start position are taken, so that
    // only the difference over the next three seconds counts.
    settle(2.0f);
    const float l0 = left->Offset().x, r0 = right->Offset().x;
    const Vector3 start = mainBody(tank).transform().position();
    settle(3.0f);
    // The way driven is measured along the hull's forward axis. An offset of 1 is one tile, or two
    // shoes: with a pitch of 0.16 m, an offset change of 5 stands for 5 * 2 * 0.16 = 1.6 m.
    const float driven = Vector3::Dot(mainBody(tank).transform().position() - start, mainBody(tank).transform().forward());
    ASSERT_GT(driven, 1.0f);
    // A texture tile is two shoes long.
    EXPECT_NEAR((left->Offset().x - l0) * 2.0f * pitch, driven, 0.08f * driven);
    EXPECT_NEAR((right->Offset().x - r0) * 2.0f * pitch, driven, 0.08f * driven);
    // The offset has to arrive in the drawn material too; the script's own count would pass the
    // checks above even if the belt on screen stood still.
    EXPECT_EQ(scroll(tank, true)->GetComponent<platform::MeshRenderer>()->material()->GetTextureOffset("_MainTex"), left->Offset());

    // The vertices under the road wheels follow them: the bottom of the belt is not where it was made.
    auto* deform = scroll(tank, true)->GetComponent<Track_Deform_CS>();
    ASSERT_NE(deform, nullptr);
    // The largest height change of any vertex. The lower bound proves the belt was bent, the upper
    // one that no vertex was flung away.
    float moved = 0.0f;
    for (size_t i = 0; i < deform->Initial_Vertices.size(); ++i)
        moved = std::max(moved, std::fabs(deform->Current_Vertices()[i].y - deform->Initial_Vertices[i].y));
    EXPECT_GT(moved, 0.005f) << "the tank sags onto its springs after it is made";
    EXPECT_LT(moved, 0.3f);
}

TEST_F(TrackLevelOfDetail, a_still_belt_keeps_its_mesh_until_a_wheel_moves_or_something_else_writes_it) {
    platform::GameObject& tank = spawnFar();
    ASSERT_FALSE(lod(tank).Tank_Is_Near());
    auto* deform = scroll(tank, true)->GetComponent<Track_Deform_CS>();
    ASSERT_NE(deform, nullptr);
    ASSERT_FALSE(deform->Anchor_Array.empty() || deform->Movable_Vertices_List.empty());
    platform::Mesh* belt = scroll(tank, true)->GetComponent<platform::MeshFilter>()->mesh();
    ASSERT_NE(belt, nullptr);
    platform::Time::setTimeScale(0.0f);  // no step moves a wheel meanwhile
    // One frame with time stopped lets the belt catch up with the last wheel movement before the
    // version is noted.
    frames(1);
    const uint32_t still = belt->positionVersion();
    frames(5);
    EXPECT_EQ(belt->positionVersion(), still) << "nothing moved: the mesh is not written again";

    struct Case {
        const char* what;
        bool moveWheel;   // lift the first anchor wheel by 5 cm
        bool overwrite;   // another writer flattens the mesh
    };
    // The cases run in turn on the same belt. The wheel is still raised when the second overwrites
    // the mesh, so the flat vertices differ from the ones wanted and have to be replaced.
    const Case cases[] = {{"a wheel rises", true, false}, {"the mesh is written elsewhere", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Transform* wheel = deform->Anchor_Array[0].get();
        ASSERT_NE(wheel, nullptr);
        // Height is the local x axis for a wheel, but y for the belt's vertices.
        if (c.moveWheel) wheel->setLocalPosition(wheel->localPosition() + Vector3(0.05f, 0.0f, 0.0f));
        if (c.overwrite) belt->setVertices(deform->Initial_Vertices);
        frames(1);
        // The belt shows exactly what its wheels ask, vertex for vertex.
        const float rise = wheel->localPosition().x - deform->Initial_Pos_Array[0];
        // The first vertex tied to the first anchor wheel, the one moved above.
        const int v = deform->Movable_Vertices_List[0].intArray.front();
        EXPECT_FLOAT_EQ(belt->vertices()[static_cast<size_t>(v)].y, deform->Initial_Vertices[static_cast<size_t>(v)].y + rise);
        for (size_t i = 0; i < belt->vertices().size(); ++i) ASSERT_EQ(belt->vertices()[i], deform->Current_Vertices()[i]) << i;
    }
}

}  // namespace
