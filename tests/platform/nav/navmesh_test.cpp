// The navmesh over a scene's static colliders: paths, carving, the disk cache and agents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"

namespace {

using platform::BoxCollider;
using platform::GameObject;
using platform::NavMesh;
using platform::NavMeshAgent;
using platform::NavMeshObstacle;
using platform::NavMeshSettings;
using platform::Vector3;

// Sums the straight pieces between neighbouring corners. The test is i + 1 < size() because size()
// - 1 would wrap around on an empty list; empty and one-corner paths give 0.
float pathLength(const std::vector<Vector3>& c) {
    float d = 0;
    for (size_t i = 0; i + 1 < c.size(); ++i) d += Vector3::Distance(c[i], c[i + 1]);
    return d;
}

// Gives each test its own engine and its own cache directory, so no navmesh file is left over from
// another test. The engine is a member and therefore exists before SetUp points XDG_CACHE_HOME at
// the new directory; tests build the mesh only after that.
class NavTest : public ::testing::Test {
protected:
    std::filesystem::path cache;
    std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();

    void SetUp() override {
        char dir[] = "/tmp/ostrak-nav-test-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so dir has to be a writable array and holds
        // the real path only after this call.
        ASSERT_NE(mkdtemp(dir), nullptr);
        cache = dir;
        setenv("XDG_CACHE_HOME", dir, 1);
    }
    void TearDown() override {
        // The engine goes before its cache directory, so nothing it owns can still use the files
        // while they are deleted. The error code keeps a failed removal from throwing out of the
        // teardown.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(cache, ec);
    }

    // The object gets no Rigidbody, which is what makes its collider part of the static geometry.
    // The size is the full extent: 8 along z around -6 covers -10 to -2.
    GameObject* box(const std::string& name, const Vector3& centre, const Vector3& size) {
        GameObject* go = engine->scene().CreateGameObject(name);
        go->transform().setPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    /// A flat ground whose top is at y = 0.
    void ground(float sx, float sz) { box("Ground", Vector3(0, -0.5f, 0), Vector3(sx, 1, sz)); }
    /// The small agent of the hand-checked cases (radius 0.6 on a 0.3 m grid).
    void smallAgent(int tileSize = 48) {
        auto* s = engine->scene().CreateGameObject("Nav")->AddComponent<NavMeshSettings>();
        s->agentRadius = 0.6f;
        s->agentHeight = 2.0f;
        s->agentMaxClimb = 0.9f;
        s->cellSize = 0.3f;
        s->cellHeight = 0.2f;
        s->tileSize = tileSize;
    }
    // Looks the mesh up from the current engine on each call. Tests replace the engine midway, and
    // a reference kept from before would then dangle.
    NavMesh& nav() { return *NavMesh::Of(&engine->scene()); }
    std::vector<std::filesystem::path> cacheFiles() {
        std::vector<std::filesystem::path> v;
        std::error_code ec;
        // With the error code, a cache directory that cannot be opened yields an empty list
        // instead of an exception.
        for (auto& e : std::filesystem::recursive_directory_iterator(cache, ec))
            if (e.path().extension() == ".nav") v.push_back(e.path());
        return v;
    }
};

TEST_F(NavTest, a_path_around_a_box_passes_its_corners_grown_by_the_agent_radius) {
    ground(40, 40);
    box("Block", Vector3(0, 1.5f, 0), Vector3(6, 3, 6));
    // 140 cells of 0.3 m make a tile of 42 m, wider than the 40 m ground.
    smallAgent(140);  // one tile: no tile border splits an edge
    std::vector<Vector3> c;
    ASSERT_TRUE(nav().CalculatePath(Vector3(-15, 0, 0), Vector3(15, 0, 0), c));
    // By hand: around the 6 m box grown by 0.6 m, start -> (-3.6, ±3.6) -> (3.6, ±3.6) -> goal is
    // 2·√(11.4² + 3.6²) + 7.2 = 31.11 m with four corners (the straight line would be 30 m).
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NEAR(c.front().x, -15, 0.3f);
    EXPECT_NEAR(c.back().x, 15, 0.3f);
    EXPECT_NEAR(pathLength(c), 31.11f, 0.4f);
    for (size_t i = 1; i + 1 < c.size(); ++i) {
        // Half the box plus the radius is 3 + 0.6 = 3.6. The tolerance allows for corners that
        // land on the 0.3 m grid, about one cell off.
        EXPECT_NEAR(std::fabs(c[i].x), 3.6f, 0.35f) << "corner " << i;
        EXPECT_NEAR(std::fabs(c[i].z), 3.6f, 0.35f) << "corner " << i;
    }
    EXPECT_TRUE(c[1].z * c[2].z > 0) << "both corners on the same side of the box";
}

// The two walls reach both edges of the 20 m deep ground, so the 4 m gap between them is the only
// way across and closing it cuts the goal off.
TEST_F(NavTest, a_carved_box_closes_a_gap_and_removing_it_opens_the_gap_again) {
    ground(40, 20);
    box("WallA", Vector3(0, 1.5f, -6), Vector3(1, 3, 8));  // z -10..-2
    box("WallB", Vector3(0, 1.5f, 6), Vector3(1, 3, 8));   // z 2..10
    smallAgent();
    std::vector<Vector3> c;
    ASSERT_TRUE(nav().CalculatePath(Vector3(-15, 0, 0), Vector3(15, 0, 0), c));
    EXPECT_NEAR(c.back().x, 15, 0.3f) << "through the gap";
    // The straight line is 30 m, so a path under 31 m can only have gone almost directly through
    // the gap.
    EXPECT_LT(pathLength(c), 31.0f);

    platform::NavObstacleId plug = nav().AddBox(Vector3(0, 1, 0), Vector3(0.5f, 1, 2.5f), 0);
    ASSERT_NE(plug, 0u);
    // Obstacle changes are applied to the tiles here, so planning comes after this call; the same
    // holds after RemoveObstacle.
    nav().UpdateAll();
    // CalculatePath also returns true for a partial path, so whether the goal was reached has to
    // be read from the last corner.
    ASSERT_TRUE(nav().CalculatePath(Vector3(-15, 0, 0), Vector3(15, 0, 0), c));
    EXPECT_LT(c.back().x, -0.5f) << "the partial path stops before the plugged gap";

    nav().RemoveObstacle(plug);
    nav().UpdateAll();
    ASSERT_TRUE(nav().CalculatePath(Vector3(-15, 0, 0), Vector3(15, 0, 0), c));
    EXPECT_NEAR(c.back().x, 15, 0.3f);
}

// Here nobody calls AddBox or UpdateAll: the component does its carving while frames run, which is
// why the checks come after several frames and not right after a change.
TEST_F(NavTest, an_obstacle_component_carves_where_its_object_is_and_follows_a_move) {
    ground(40, 20);
    box("WallA", Vector3(0, 1.5f, -6), Vector3(1, 3, 8));
    box("WallB", Vector3(0, 1.5f, 6), Vector3(1, 3, 8));
    smallAgent();
    GameObject* plug = engine->scene().CreateGameObject("Plug");
    auto* o = plug->AddComponent<NavMeshObstacle>();
    // 5 m along z against a 4 m gap, so the plug overlaps both walls.
    o->size = Vector3(1, 2, 5);
    o->carvingMoveThreshold = 1;
    GameObject* a = engine->scene().CreateGameObject("Agent");
    a->transform().setPosition(Vector3(-15, 0, 0));
    auto* agent = a->AddComponent<NavMeshAgent>();
    engine->Frame(1 / 60.0f);
    ASSERT_TRUE(agent->SetDestination(Vector3(15, 0, 0)));
    for (int i = 0; i < 10; ++i) engine->Frame(1 / 60.0f);
    EXPECT_LT(agent->corners()[agent->cornerCount() - 1].x, -0.5f) << "the plug in the gap blocks the way";
    // z = 14 lies beyond the edge of the ground at z = 10, so the plug no longer touches the
    // walkable area near the gap.
    plug->transform().setPosition(Vector3(0, 0, 14));  // moved well past the threshold, out of the way
    // SetDestination is not called again. The agent keeps its goal and must replan by itself once
    // the tiles change.
    for (int i = 0; i < 10; ++i) engine->Frame(1 / 60.0f);
    EXPECT_NEAR(agent->corners()[agent->cornerCount() - 1].x, 15, 0.3f) << "re-carved away from the gap";
    // Destroying the plug must leave the way open, with the agent's path still ending at the goal.
    platform::Destroy(plug);
    for (int i = 0; i < 3; ++i) engine->Frame(1 / 60.0f);
    EXPECT_NEAR(agent->corners()[agent->cornerCount() - 1].x, 15, 0.3f);
}

TEST_F(NavTest, the_cache_is_reused_for_equal_geometry_and_rebuilt_for_changed_or_damaged_files) {
    ground(40, 40);
    box("Block", Vector3(0, 1.5f, 0), Vector3(6, 3, 6));
    smallAgent();
    ASSERT_TRUE(nav().EnsureBuilt());
    EXPECT_FALSE(nav().stats().fromCache);
    EXPECT_TRUE(nav().stats().cacheWritten);
    ASSERT_EQ(cacheFiles().size(), 1u);
    const auto firstFile = cacheFiles()[0];
    const uint64_t firstHash = nav().stats().hash;
    std::vector<Vector3> built, c;
    // This path from the freshly built mesh is the reference that later cached and rebuilt meshes
    // are compared with.
    ASSERT_TRUE(nav().CalculatePath(Vector3(-15, 0, 0), Vector3(15, 0, 0), built));

    // Starts over with a new engine, so nothing can survive in memory and a matching mesh can only
    // come from the cache directory, which stays. With blockX 0 the geometry equals the first
    // scene.
    auto rebuildScene = [&](float blockX) {
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        ground(40, 40);
        box("Block", Vector3(blockX, 1.5f, 0), Vector3(6, 3, 6));
        smallAgent();
        return nav().EnsureBuilt();
    };
    ASSERT_TRUE(rebuildScene(0));
    EXPECT_TRUE(nav().stats().fromCache) << "same geometry, same key";
    EXPECT_EQ(nav().stats().hash, firstHash);
    ASSERT_TRUE(nav().CalculatePath(Vector3(-15, 0, 0), Vector3(15, 0, 0), c));
    EXPECT_EQ(c, built) << "the cached mesh plans like the built one";

    ASSERT_TRUE(rebuildScene(5));
    EXPECT_FALSE(nav().stats().fromCache) << "moved box, other key";
    EXPECT_NE(nav().stats().hash, firstHash);
    // The moved box adds a file under its own key and leaves the first one in place, which the
    // damage loop below relies on.
    EXPECT_EQ(cacheFiles().size(), 2u);

    // Damage the first file in the middle and cut another short: both are rebuilt, never trusted.
    for (int damage = 0; damage < 2; ++damage) {
        {
            // Opening with in and out keeps the existing contents, where out alone would empty the
            // file. The inner block closes the stream, so the bytes are on disk before the scene
            // is rebuilt.
            std::fstream f(firstFile, std::ios::in | std::ios::out | std::ios::binary);
            if (damage == 0) {
                // Overwriting two bytes in the middle leaves the length unchanged, so checking the
                // size alone would not notice this damage.
                f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(firstFile) / 2));
                f.put('\x5a');
                f.put('\xa5');
            }
        }
        // The second round cuts 100 bytes off the file that the first round's rebuild wrote back,
        // so each kind of damage is tested by itself.
        if (damage == 1) std::filesystem::resize_file(firstFile, std::filesystem::file_size(firstFile) - 100);
        // The capture has to exist before the rebuild, because the warning naming the rejected
        // file is logged during it.
        platform::LogCapture log;
        ASSERT_TRUE(rebuildScene(0));
        EXPECT_FALSE(nav().stats().fromCache);
        EXPECT_TRUE(nav().stats().cacheRejected);
        EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, firstFile.filename().string()));
        ASSERT_TRUE(nav().CalculatePath(Vector3(-15, 0, 0), Vector3(15, 0, 0), c));
        EXPECT_EQ(c, built);
        // A second rebuild of the same scene shows that a good file was written over the damaged
        // one; otherwise it would be rejected again.
        ASSERT_TRUE(rebuildScene(0));
        EXPECT_TRUE(nav().stats().fromCache) << "the rebuild replaced the damaged file";
    }
}

TEST_F(NavTest, every_static_shape_joins_the_geometry_and_bodies_and_triggers_do_not) {
    auto count = [&] { return platform::CollectStaticGeometry(engine->scene()).triangleCount(); };
    EXPECT_EQ(count(), 0);
    box("Box", Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Six faces of two triangles each.
    EXPECT_EQ(count(), 12);
    GameObject* ball = engine->scene().CreateGameObject("Ball");
    ball->AddComponent<platform::SphereCollider>();
    const int withBall = count();
    // The triangle counts of round shapes depend on how finely they are divided, so only growth is
    // checked and the count serves as the base for the exact checks that follow.
    EXPECT_GT(withBall, 12);
    GameObject* rock = engine->scene().CreateGameObject("Rock");
    rock->AddComponent<platform::CapsuleCollider>();
    const int withRock = count();
    EXPECT_GT(withRock, withBall);
    GameObject* ramp = engine->scene().CreateGameObject("Ramp");
    ramp->AddComponent<platform::MeshCollider>()->setMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(count(), withRock + 1);
    GameObject* hills = engine->scene().CreateGameObject("Hills");
    hills->AddComponent<platform::TerrainCollider>()->setHeights(3, 3, 2, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    // 3 x 3 samples enclose 2 x 2 cells, and two triangles per cell make 8.
    EXPECT_EQ(count(), withRock + 1 + 8);

    GameObject* tank = engine->scene().CreateGameObject("Tank");
    tank->AddComponent<platform::Rigidbody>();
    // The hull has no Rigidbody of its own, only its parent has one, so leaving it out requires
    // looking up the hierarchy and not just at the collider's own object.
    GameObject* hull = engine->scene().CreateGameObject("Hull", &tank->transform());
    hull->AddComponent<BoxCollider>();
    GameObject* sensor = engine->scene().CreateGameObject("Sensor");
    sensor->AddComponent<BoxCollider>()->isTrigger = true;
    EXPECT_EQ(count(), withRock + 1 + 8) << "bodies and triggers are not ground";
}

TEST_F(NavTest, a_terrain_heightfield_is_walked_at_its_own_height) {
    // Heights are stored row by row with x running fastest, so sample (i, j) is at j * 21 + i.
    // Each step along x rises by 0.1.
    std::vector<float> h(21 * 21);
    for (int j = 0; j < 21; ++j)
        for (int i = 0; i < 21; ++i) h[static_cast<size_t>(j * 21 + i)] = 0.1f * static_cast<float>(i);  // a 10 % slope up along x
    GameObject* t = engine->scene().CreateGameObject("Terrain");
    t->transform().setPosition(Vector3(0, 5, 0));
    t->AddComponent<platform::TerrainCollider>()->setHeights(21, 21, 2, h);
    smallAgent();
    Vector3 on;
    // The query point hangs 1.5 m above the surface, within the search reach of 4, and must be
    // brought down to it.
    ASSERT_TRUE(nav().SamplePosition(Vector3(10, 8, 0), 4, on));
    // x = 10 is sample 15 of the centred field: 5 + 1.5 m.
    EXPECT_NEAR(on.y, 6.5f, 0.35f);
    ASSERT_TRUE(nav().SamplePosition(Vector3(-10, 8, 0), 4, on));
    // x = -10 is sample 5: (-10 + 20) / 2. Its height of 0.5 on top of the object's 5 gives 5.5.
    EXPECT_NEAR(on.y, 5.5f, 0.35f);
}

TEST_F(NavTest, an_agent_plans_at_once_runs_its_path_and_can_be_pulled_back) {
    ground(60, 60);
    box("Block", Vector3(0, 1.5f, 0), Vector3(6, 3, 6));
    smallAgent();
    GameObject* go = engine->scene().CreateGameObject("Agent");
    go->transform().setPosition(Vector3(-15, 1.2f, 0));
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = 10;
    a->acceleration = 120;
    // No frame has run yet, so the corners and the distance checked next must come from
    // SetDestination itself.
    ASSERT_TRUE(a->SetDestination(Vector3(15, 0, 0)));
    ASSERT_GE(a->cornerCount(), 3) << "corners in the same frame";
    EXPECT_NEAR(a->corners()[0].x, -15, 0.3f) << "corner 0 is the agent";
    EXPECT_NEAR(a->corners()[0].y, 0, 0.3f) << "snapped down onto the ground";
    EXPECT_NEAR(a->remainingDistance(), 31.1f, 0.5f);

    engine->RunFor(1.0f, 1 / 60.0f);
    // About 31.1 - 10. Reaching 10 m/s at 120 m/s² costs about 10² / 240 = 0.42 m of the way,
    // which the tolerance covers.
    EXPECT_NEAR(a->remainingDistance(), 21.1f, 0.8f) << "10 m/s for a second";
    EXPECT_NEAR(go->transform().position().x, a->position().x, 1e-4f) << "it moves its object";
    a->speed = 0;
    const Vector3 held = a->position();
    engine->RunFor(0.5f, 1 / 60.0f);
    // Braking from 10 m/s at 120 m/s² takes about 0.42 m, so 0.6 leaves room for the frame steps
    // but not for an agent that keeps moving.
    EXPECT_LT(Vector3::Distance(a->position(), held), 0.6f) << "speed 0 stops it within its braking";

    a->speed = 10;
    // Warp moves the agent without dropping its goal, so the corners change at once with no new
    // SetDestination.
    ASSERT_TRUE(a->Warp(Vector3(-20, 3, 10)));
    EXPECT_NEAR(a->position().x, -20, 0.3f);
    EXPECT_NEAR(a->corners()[0].z, 10, 0.3f) << "planned afresh from the pulled position";
    EXPECT_NEAR(a->corners()[a->cornerCount() - 1].x, 15, 0.3f) << "to the same destination";
    // The way from (-20, 10) to (15, 0) is a little over 36 m, and 5 s at 10 m/s cover up to 50,
    // so the agent has time to arrive.
    engine->RunFor(5.0f, 1 / 60.0f);
    EXPECT_TRUE(a->arrived());
    EXPECT_NEAR(a->position().x, 15, 0.3f);

    a->ResetPath();
    EXPECT_EQ(a->cornerCount(), 0);
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavTest, bad_input_gives_no_path_and_no_crash) {
    // Nothing walkable: no mesh, a warning, false everywhere.
    platform::LogCapture log;
    std::vector<Vector3> c;
    EXPECT_FALSE(nav().CalculatePath(Vector3(0, 0, 0), Vector3(1, 0, 1), c));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "no navmesh"));
    GameObject* go = engine->scene().CreateGameObject("Agent");
    auto* a = go->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(a->SetDestination(Vector3(3, 0, 3)));
    // A frame with an agent that has neither mesh nor path must pass quietly.
    engine->Frame(1 / 60.0f);

    // Absurd settings fall back to sane ones; NaN goals and positions are refused.
    platform::NavBuildSettings bad;
    // Each value breaks in its own way: a zero cell size cannot divide the ground into cells, NaN
    // fails ordinary range comparisons, and a negative tile size gives no tiles.
    bad.cellSize = 0;
    bad.agentRadius = NAN;
    bad.tileSize = -4;
    platform::NavBuildSettings ok = bad.sanitized();
    EXPECT_GT(ok.cellSize, 0);
    EXPECT_TRUE(std::isfinite(ok.agentRadius));
    EXPECT_GE(ok.tileSize, 16);
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    ground(20, 20);
    // The earlier agent went away with the old engine, so both pointers are set again before use.
    go = engine->scene().CreateGameObject("Agent");
    a = go->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(a->SetDestination(Vector3(NAN, 0, 0)));
    EXPECT_FALSE(a->Warp(Vector3(0, INFINITY, 0)));
    EXPECT_FALSE(nav().CalculatePath(Vector3(NAN, 0, 0), Vector3(1, 0, 1), c));
    // Id 0 means that no obstacle was added, so callers can tell a refusal from a real id.
    EXPECT_EQ(nav().AddBox(Vector3(0, 0, 0), Vector3(NAN, 1, 1), 0), 0u);
    // A good goal still works after the refused ones, so bad input leaves the agent and the mesh
    // usable.
    EXPECT_TRUE(a->SetDestination(Vector3(3, 0, 3)));
}

}  // namespace

// Builds the same scene twice, first pinned to one core and then with every allowed core, and
// compares the cache files byte by byte. Tiles finished in a different order must not change the
// result.
TEST_F(NavTest, the_tiles_are_the_same_whether_one_core_or_several_build_them) {
    // Many small tiles over a bumpy terrain and a few boxes; the cache file holds every built layer.
    auto buildFile = [&](bool oneCore) {
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        std::error_code ec;
        // The files are deleted so that the second run builds its tiles instead of loading those
        // of the first. cacheFiles returns a finished list, so deleting does not disturb a
        // directory walk.
        for (auto& f : cacheFiles()) std::filesystem::remove(f, ec);
        GameObject* land = engine->scene().CreateGameObject("Land");
        std::vector<float> h(41 * 41);
        // Heights come from the index alone, so both runs get exactly the same terrain.
        for (size_t i = 0; i < h.size(); ++i) h[i] = 0.4f * std::sin(static_cast<float>(i) * 0.37f);
        land->AddComponent<platform::TerrainCollider>()->setHeights(41, 41, 1.5f, h);
        for (int i = 0; i < 4; ++i) box("Block" + std::to_string(i), Vector3(-20.0f + 12.0f * i, 1.5f, 5), Vector3(3, 3, 3));
        // Tiles of 16 cells are 4.8 m wide and the terrain is 60 m, so there are far more than the
        // 20 tiles asked for below and several threads have work to share.
        smallAgent(16);
        cpu_set_t all, one;
        sched_getaffinity(0, sizeof all, &all);
        CPU_ZERO(&one);
        // Takes the first core the process may use. Core 0 may be outside the allowed set, for
        // example in a container, and pinning to it would then fail.
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
        // Process id 0 means the calling thread, and threads it starts while pinned inherit the
        // mask.
        if (oneCore) sched_setaffinity(0, sizeof one, &one);
        const bool built = nav().EnsureBuilt();
        // Restores the mask straight after the build, before any check, so the second run and
        // later tests get all their cores back.
        sched_setaffinity(0, sizeof all, &all);
        EXPECT_TRUE(built);
        EXPECT_FALSE(nav().stats().fromCache);
        EXPECT_GT(nav().stats().tiles, 20);
        std::vector<char> bytes;
        // Anything but exactly one file leaves the result empty. The ASSERT_FALSE below catches
        // that, since two empty results would otherwise compare as equal.
        if (cacheFiles().size() == 1) {
            std::ifstream in(cacheFiles()[0], std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        return bytes;
    };
    const std::vector<char> one = buildFile(true), several = buildFile(false);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one, several);
}

TEST(NavGeometry, a_terrain_gives_the_triangles_of_its_samples_placed_by_its_object) {
    platform::Engine engine;
    GameObject* land = engine.scene().CreateGameObject("Land");
    land->transform().setPosition(Vector3(3, -1, 7));
    land->transform().setEulerAngles(Vector3(0, 30, 0));
    // The uneven scale together with the rotation and offset shows up any part of the object's
    // transform that is left out or applied in the wrong order.
    land->transform().setLocalScale(Vector3(2, 1, 1));
    land->AddComponent<platform::TerrainCollider>()->setHeights(3, 2, 4, {0, 1, 2, 3, 4, 5});
    const platform::NavGeometry g = platform::CollectStaticGeometry(engine.scene());
    // 3 x 2 samples enclose two cells of two triangles each.
    ASSERT_EQ(g.triangleCount(), 4);
    EXPECT_EQ(g.vertexCount(), 6);  // each sample once, shared by its triangles
    for (int t = 0; t < g.triangleCount(); ++t) {
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            // Triangles hold three vertex indices each and vertices three floats each, so an index
            // is multiplied by 3 to reach its x.
            const float* v = &g.vertices[static_cast<size_t>(g.triangles[static_cast<size_t>(t * 3 + k)]) * 3];
            p[k] = Vector3(v[0], v[1], v[2]);
        }
        // Swapping two corners would turn the normal over and make its y negative.
        EXPECT_GT(Vector3::Cross(p[1] - p[0], p[2] - p[0]).y, 0) << "wound upward";
    }
    // Sample (i, j) sits at ((i - 1) * 4, h, (j - 0.5) * 4) on the object.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            // Sample (2, 1) has height 1 * 3 + 2 = 5 and sits at (4, 5, 2) before the transform.
            // All heights differ, so mixing up rows and columns would be noticed.
            const Vector3 want = land->transform().TransformPoint(Vector3((i - 1) * 4.0f, static_cast<float>(j * 3 + i), (j - 0.5f) * 4.0f));
            const float* v = &g.vertices[static_cast<size_t>(j * 3 + i) * 3];
            EXPECT_NEAR(Vector3::Distance(Vector3(v[0], v[1], v[2]), want), 0, 1e-4f) << i << ", " << j;
            EXPECT_GE(want.x, g.min.x - 1e-4f);
            EXPECT_LE(want.x, g.max.x + 1e-4f);
        }
}
