#pragma once
// The running scene's navigation mesh: a tiled Detour mesh over the static colliders, with a tile cache
// so that obstacles carve it at run time. Built on a worker thread (started when a scene that asks for
// navigation is loaded, or at the first use) and cached on disk under $XDG_CACHE_HOME/ostrak/nav/ by a
// hash of the geometry and the settings. Every query waits for a build in flight.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/nav/nav_settings.h"

namespace platform {

class Scene;
class NavMeshAgent;
class NavMeshObstacle;

struct NavBuildStats {
    bool fromCache = false;     ///< the tiles came from the disk cache
    bool cacheWritten = false;  ///< a fresh build was stored
    bool cacheRejected = false; ///< a cache file was there but damaged or stale, and was rebuilt
    int triangles = 0;          ///< input triangles
    int tiles = 0;              ///< tile-cache layers
    int polygons = 0;           ///< navmesh polygons after the last rebuild
    double seconds = 0;         ///< wall time of the build (or the cache read)
    uint64_t hash = 0;          ///< key of the cache file
};

using NavObstacleId = uint32_t;

class NavMesh {
public:
    explicit NavMesh(Scene& scene);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// The mesh of a scene (the running one by default), made on first use; null without a scene.
    static NavMesh* Of(Scene* scene = nullptr);
    /// The mesh of a scene if it exists already; never starts anything.
    static NavMesh* Find(Scene* scene = nullptr);

    /// Collects the static geometry now and builds on a worker thread.
    void RequestBuild();
    /// Builds now (or finishes the build in flight); false when there is nothing walkable.
    bool EnsureBuilt();
    bool built() const;
    const NavBuildStats& stats() const;
    NavBuildSettings settings() const;
    /// Bumped whenever tiles change (a build, a carve); paths planned before are re-planned.
    uint32_t version() const;

    /// Nearest point on the mesh within `maxDistance` horizontally (and twice that vertically).
    bool SamplePosition(const Vector3& p, float maxDistance, Vector3& out);
    /// A path's corners from `from` to `to` (both snapped to the mesh); the first is the start. A goal
    /// off the mesh or out of reach gives the path to the nearest reachable point. Allocates: tools and
    /// tests only; agents keep their own buffers.
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners);

    /// A carving cylinder standing on `bottom`, grown by the agent radius.
    NavObstacleId AddCylinder(const Vector3& bottom, float radius, float height);
    /// A carving box turned by `yawDegrees` about y, grown by the agent radius.
    NavObstacleId AddBox(const Vector3& centre, const Vector3& halfExtents, float yawDegrees);
    void RemoveObstacle(NavObstacleId id);
    /// Applies carving changes (a budget of tile rebuilds per call); true when tiles changed.
    bool Update();
    /// Runs Update until every change is in.
    void UpdateAll();

    /// Agents register while enabled; the navigation stage moves them in this order.
    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);
    /// Obstacles register while enabled and carve once the mesh exists; they never start a build.
    void Register(NavMeshObstacle* obstacle);
    void Unregister(NavMeshObstacle* obstacle);
    /// The navigation stage: carving, a rebuild when the static world changed, agent movement.
    void Tick(float dt);

    /// Mesh edges and agent paths as debug lines for this frame.
    static void setDebugDraw(bool on);
    static bool debugDraw();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

/// Where cache files go: $XDG_CACHE_HOME/ostrak/nav, else ~/.cache/ostrak/nav; empty when neither is known.
std::string NavCacheFolder();

}  // namespace platform
