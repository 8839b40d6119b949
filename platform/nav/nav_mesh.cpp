/*
 * Keeps a scene's navmesh: builds it on a worker thread, installs it on the calling thread, carves
 * obstacles into it and answers position and path queries. RequestBuild takes a snapshot of
 * settings and geometry and starts the worker; Tick polls for the result while EnsureBuilt waits
 * for it, and both pass it to finish, which puts the Detour objects in place. NavMesh::Impl holds
 * the shared state: wanted and inFlight steer the build, and carveDirty tells Update that tiles
 * need rebuilding. NavModule drives Tick, which runs in the order install, obstacles, tile
 * rebuilds, agents.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/block_pool.h"
#include "platform/core/disk_cache.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_internal.h"
#include "platform/render/debug_draw.h"

namespace platform {

namespace {

// One switch for the whole process: it applies to the meshes of all scenes.
bool g_debugDraw = false;

constexpr int kMaxObstacles = 1024;
// Bounds the carving work of one Update; what is left over waits for the next call.
constexpr int kTileRebuildsPerUpdate = 16;
// Counted in Tick calls, so the time between checks follows the frame rate: one second at 60
// frames a second.
constexpr int kSignatureCheckFrames = 60;
constexpr int kMaxPath = 512;

int ilog2(unsigned v) {
    int r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

// A value out of range falls back to the default instead of being clamped: a slope of 95 becomes
// the default slope, not 89. NaN and infinity go the same way.
float pick(float v, float fallback, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi ? v : fallback; }

void toF(const Vector3& v, float* f) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
Vector3 fromF(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace

// ---- settings ----

NavBuildSettings NavBuildSettings::sanitized() const {
    NavBuildSettings d, s;
    s.agentRadius = pick(agentRadius, d.agentRadius, 0.0f, 50.0f);
    s.agentHeight = pick(agentHeight, d.agentHeight, 0.1f, 100.0f);
    s.agentMaxClimb = pick(agentMaxClimb, d.agentMaxClimb, 0.0f, 50.0f);
    s.agentMaxSlope = pick(agentMaxSlope, d.agentMaxSlope, 0.0f, 89.0f);
    s.cellSize = pick(cellSize, d.cellSize, 0.05f, 10.0f);
    s.cellHeight = pick(cellHeight, d.cellHeight, 0.02f, 10.0f);
    // Counted in cells. A tile cache layer header stores its width and height in one byte each, so
    // the upper limit has to stay below 256.
    s.tileSize = tileSize >= 16 && tileSize <= 240 ? tileSize : d.tileSize;
    return s;
}

NavBuildSettings NavMeshSettings::settings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    // The component keeps its raw values; only this copy is corrected.
    return s.sanitized();
}

std::string NavCacheFolder() { return CacheFolder("nav"); }

// ---- Detour state ----

NavDetour::~NavDetour() {
    // Frees whatever adopt has not taken, including the parts of a makeDetour that stopped
    // halfway. The query goes first because it refers to the mesh.
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    if (tileCache) dtFreeTileCache(tileCache);
}

void NavMesh::Impl::release() {
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    if (tileCache) dtFreeTileCache(tileCache);
    // Nulling makes a second release harmless and turns ready() false.
    query = nullptr;
    mesh = nullptr;
    tileCache = nullptr;
}

dtPolyRef NavMesh::Impl::nearest(const float* p, float* out) const {
    // Returns 0 before a mesh is installed, the same answer as for no polygon within extents.
    if (!query) return 0;
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(p, extents, &filter, &ref, out))) return 0;
    return ref;
}

namespace {

// What a tile cache is made with; none of them holds state, so a worker may make Detour's objects
// while the main thread uses the old ones.
struct NavHelpers {
    dtTileCacheAlloc* alloc;
    dtTileCacheCompressor* compressor;
    dtTileCacheMeshProcess* process;
};
// The pointers lead into Impl, so it must outlive the worker and the tile caches made with them.
NavHelpers helpers(NavMesh::Impl& m) { return {&m.alloc, &m.compressor, &m.process}; }

// Detour's tile cache, polygons and query for a set of tiles.
bool makeDetour(const NavTiles& t, const NavBuildSettings& s, const NavHelpers& h, NavDetour& d, std::string& error) {
    // Detour packs tile and polygon numbers into one 32-bit reference, so they share its bits. 300
    // layers round up to 512 tiles, which take 9 bits.
    const unsigned maxTiles = nextPow2(static_cast<unsigned>(std::max<size_t>(1, t.layers.size())));
    const int tileBits = ilog2(maxTiles);
    if (tileBits > 14) {
        error = "too many tiles";
        return false;
    }
    // At most 22 bits go to tile and polygon together, which leaves the 10 salt bits that
    // dtNavMesh::init demands in a 32-bit reference. With 9 tile bits a tile gets 13 polygon bits,
    // or 8192 polygons; with 4 tile bits the cap of 16 applies.
    const int polyBits = std::min(16, 22 - tileBits);

    dtTileCacheParams tcp{};
    std::copy(t.bmin, t.bmin + 3, tcp.orig);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = s.tileSize;
    tcp.height = s.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = static_cast<int>(maxTiles);
    tcp.maxObstacles = kMaxObstacles;
    d.tileCache = dtAllocTileCache();
    if (!d.tileCache || dtStatusFailed(d.tileCache->init(&tcp, h.alloc, h.compressor, h.process))) {
        error = "tile cache init failed";
        return false;
    }
    dtNavMeshParams np{};
    // Origin and tile size must match those of the tile cache, or tile coordinates would name
    // different places in the two.
    std::copy(t.bmin, t.bmin + 3, np.orig);
    // World size of a tile: 48 cells of 0.25 m make 12 m.
    np.tileWidth = static_cast<float>(s.tileSize) * s.cellSize;
    np.tileHeight = np.tileWidth;
    np.maxTiles = static_cast<int>(maxTiles);
    np.maxPolys = 1 << polyBits;
    d.mesh = dtAllocNavMesh();
    if (!d.mesh || dtStatusFailed(d.mesh->init(&np))) {
        error = "navmesh init failed";
        return false;
    }
    d.query = dtAllocNavMeshQuery();
    // The second argument is the size of the search node pool. A search that runs out of nodes
    // yields a partial path.
    if (!d.query || dtStatusFailed(d.query->init(d.mesh, 4096))) {
        error = "query init failed";
        return false;
    }
    for (const auto& layer : t.layers) {
        // The length must agree with the header, since Detour reads the grids that the header
        // describes.
        if (NavLayerSize(layer.data(), layer.size()) != layer.size()) {
            error = "bad tile";
            return false;
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(layer.size()), DT_ALLOC_PERM));
        std::copy(layer.begin(), layer.end(), data);
        // With this flag the tile cache owns data once addTile succeeds. On failure it is still
        // ours, hence the dtFree below.
        if (dtStatusFailed(d.tileCache->addTile(data, static_cast<int>(layer.size()), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            error = "a tile was refused";
            return false;
        }
    }
    // addTile only stores the layers; the polygons are made here, for all layers at a grid
    // position.
    for (int z = 0; z < t.tilesZ; ++z)
        for (int x = 0; x < t.tilesX; ++x)
            if (dtStatusFailed(d.tileCache->buildNavMeshTilesAt(x, z, d.mesh))) {
                error = "a tile could not be made into polygons";
                return false;
            }
    return true;
}

// The mesh takes Detour's objects over (the old ones go).
void adopt(NavMesh::Impl& m, NavDetour& d) {
    // Releasing first leaves null pointers for the swaps, so d ends up empty and its destructor
    // frees nothing.
    m.release();
    std::swap(m.tileCache, d.tileCache);
    std::swap(m.mesh, d.mesh);
    std::swap(m.query, d.query);
    const NavBuildSettings& s = m.settings;
    // The search box grows with the agent but has a floor: radius 0.5 gives 2 m sideways, radius
    // 1.5 gives 3 m.
    const float r = std::max(2.0f, s.agentRadius * 2);
    m.extents[0] = r;
    m.extents[1] = std::max(4.0f, s.agentHeight * 2);
    m.extents[2] = r;
    m.pathBuffer.resize(kMaxPath);
}

bool install(NavMesh::Impl& m, const NavTiles& t, std::string& error) {
    NavDetour d;
    // On failure the partly made objects die with d, and the old mesh is released as well.
    if (!makeDetour(t, m.settings, helpers(m), d, error)) {
        m.release();
        return false;
    }
    adopt(m, d);
    return true;
}

int polygonCount(const dtNavMesh* mesh) {
    int n = 0;
    // Tile slots can be empty; those have no header and are skipped.
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile && tile->header) n += tile->header->polyCount;
    return n;
}

NavBuildSettings sceneSettings(const Scene& scene) {
    // Without a NavMeshSettings component in the scene, the defaults apply.
    if (auto* s = scene.FindObjectOfType<NavMeshSettings>()) return s->settings();
    return NavBuildSettings{}.sanitized();
}

}  // namespace

// ---- the mesh ----

NavMesh::NavMesh(Scene& scene) : impl_(std::make_unique<Impl>()) {
    // Tiles rebuilt around an obstacle take their working memory from the free lists (blocks from
    // before the switch still reach free() through Release).
    static const bool pooled = (dtAllocSetCustom([](size_t n, dtAllocHint) { return block_pool::Allocate(n); }, &block_pool::Release), true);
    (void)pooled;
    impl_->scene = &scene;
    // Holds until RequestBuild reads the settings of the scene.
    impl_->settings = NavBuildSettings{}.sanitized();
}

// The worker also holds pointers to the allocator, compressor and mesh process inside Impl, so
// Impl must not go before the worker is done.
NavMesh::~NavMesh() {
    // A worker still building is waited for: it reads only its own copy of the geometry.
    if (impl_->inFlight && impl_->pending.valid()) impl_->pending.wait();
}

NavMesh* NavMesh::Of(Scene* scene) {
    if (!scene) scene = Scene::active();
    // With a scene at hand the result is not null, whereas Find can return null for a scene that
    // has no navmesh service.
    return scene ? &scene->service<NavMesh>() : nullptr;
}

NavMesh* NavMesh::Find(Scene* scene) {
    if (!scene) scene = Scene::active();
    return scene ? scene->findService<NavMesh>() : nullptr;
}

bool NavMesh::built() const { return impl_->ready(); }
const NavBuildStats& NavMesh::stats() const { return impl_->stats; }
NavBuildSettings NavMesh::settings() const { return impl_->settings; }
// Goes up when a build is finished, failed or not, and with each Update that worked on tiles, so a
// caller can compare it to notice that polygons may have changed.
uint32_t NavMesh::version() const { return impl_->version; }

namespace {

// Called after the future has been emptied, on the thread of Tick or EnsureBuilt; the worker has
// ended by then, so Impl can be changed without a lock.
void finish(NavMesh& nav, NavMesh::Impl& m, NavBuildOutcome outcome, const NavGeometry* geometry) {
    m.inFlight = false;
    const std::string where = "navigation: scene '" + m.scene->name() + "': ";
    if (!outcome.note.empty()) Log::Warning(where + outcome.note);
    if (!outcome.ok) {
        Log::Warning(where + "no navmesh (" + outcome.error + ")");
        // A failed build takes the previous mesh down too, so built() turns false and queries fail
        // instead of using outdated polygons.
        m.release();
        m.stats = outcome.stats;
        ++m.version;
        return;
    }
    std::string error = outcome.detourError;
    // When the worker has made the Detour objects, installing them is only an exchange of
    // pointers, and the polygons are not built on this thread.
    if (outcome.detour) adopt(m, *outcome.detour);
    if (!outcome.detour && (!error.empty() || !install(m, outcome.tiles, error))) {
        if (outcome.stats.fromCache && geometry) {
            // The file passed its checks but Detour refused it: build afresh, without the cache.
            Log::Warning(where + "cached navmesh refused (" + error + "); rebuilt");
            outcome = RunNavBuild(*geometry, m.settings, std::string());
            outcome.stats.cacheRejected = true;
            if (outcome.ok && install(m, outcome.tiles, error)) {
                m.stats = outcome.stats;
                m.stats.polygons = polygonCount(m.mesh);
                ++m.version;
                return;
            }
        }
        Log::Warning(where + "navmesh could not be made (" + error + ")");
        m.release();
        m.stats = outcome.stats;
        ++m.version;
        return;
    }
    m.stats = outcome.stats;
    m.stats.polygons = polygonCount(m.mesh);
    ++m.version;
    // New tiles: carves and paths of the old mesh are gone.
    for (NavMeshObstacle* o : m.obstacles) o->Forget();
    for (NavMeshAgent* a : m.agents) a->Replan();
    (void)nav;
}

}  // namespace

void NavMesh::RequestBuild() {
    Impl& m = *impl_;
    m.wanted = true;
    // A request during a running build starts no second one; that build keeps the settings and
    // geometry it began with.
    if (m.inFlight) return;
    m.settings = sceneSettings(*m.scene);
    // Taken in the same call as the geometry, so both describe the same world. If a collider moves
    // while the worker runs, the next check in Tick sees another signature and asks for a new
    // build.
    m.signature = StaticGeometrySignature(*m.scene);
    m.signatureCountdown = kSignatureCheckFrames;
    auto geometry = std::make_shared<NavGeometry>(CollectStaticGeometry(*m.scene));
    NavBuildSettings settings = m.settings;
    std::string folder = NavCacheFolder();
    // The worker also makes Detour's polygons from the tiles, so a scene that is still loading does
    // not wait for them at its first path.
    m.pending = std::async(std::launch::async, [geometry, settings, folder, h = helpers(m)] {
        NavBuildOutcome r = RunNavBuild(*geometry, settings, folder);
        r.tiles.layers.shrink_to_fit();
        if (r.ok) {
            auto d = std::make_unique<NavDetour>();
            // When Detour refuses the tiles, r.ok stays true and detourError carries the reason,
            // which finish acts on.
            if (makeDetour(r.tiles, settings, h, *d, r.detourError)) r.detour = std::move(d);
        }
        return r;
    });
    m.inFlight = true;
    m.pendingGeometry = geometry;
}

bool NavMesh::EnsureBuilt() {
    Impl& m = *impl_;
    // wanted stays set after the first request, so a build that failed is not retried by each
    // query; a changed signature in Tick starts the next one.
    if (!m.inFlight && !m.wanted) RequestBuild();
    if (m.inFlight) {
        // Blocks until the worker is done. Position and path queries come through here, so one
        // made during a rebuild waits for the new mesh.
        NavBuildOutcome r = m.pending.get();
        auto geometry = std::move(m.pendingGeometry);
        finish(*this, m, std::move(r), geometry.get());
    }
    return m.ready();
}

bool NavMesh::SamplePosition(const Vector3& p, float maxDistance, Vector3& out) {
    if (!EnsureBuilt() || !p.isFinite()) return false;
    Impl& m = *impl_;
    // Half sizes of a search box, twice as generous vertically: maxDistance 2 searches 2 m to each
    // side and 4 m up and down.
    float pos[3], ext[3] = {maxDistance, maxDistance * 2, maxDistance}, near[3];
    toF(p, pos);
    dtPolyRef ref = 0;
    // Detour reports success even when the box holds no polygon, so the reference has to be
    // checked as well.
    if (dtStatusFailed(m.query->findNearestPoly(pos, ext, &m.filter, &ref, near)) || !ref) return false;
    out = fromF(near);
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    corners.clear();
    if (!EnsureBuilt() || !from.isFinite() || !to.isFinite()) return false;
    Impl& m = *impl_;
    float a[3], b[3], sa[3], sb[3];
    toF(from, a);
    toF(to, b);
    dtPolyRef ra = m.nearest(a, sa), rb = m.nearest(b, sb);
    if (!ra || !rb) return false;
    int n = 0;
    // Works from the snapped points sa and sb. If the goal cannot be reached, Detour still
    // succeeds and returns the polygons towards the nearest place it found.
    if (dtStatusFailed(m.query->findPath(ra, rb, sa, sb, &m.filter, m.pathBuffer.data(), &n, kMaxPath)) || n == 0)
        return false;
    // A partial path ends in another polygon than the goal, so the end point is pulled onto that
    // last polygon. The method still returns true; the caller can tell by comparing the last
    // corner with the goal.
    if (m.pathBuffer[static_cast<size_t>(n - 1)] != rb) m.query->closestPointOnPoly(m.pathBuffer[static_cast<size_t>(n - 1)], sb, sb, nullptr);
    std::vector<float> verts(kMaxPath * 3);
    int count = 0;
    m.query->findStraightPath(sa, sb, m.pathBuffer.data(), n, verts.data(), nullptr, nullptr, &count, kMaxPath);
    for (int i = 0; i < count; ++i) corners.push_back(fromF(&verts[static_cast<size_t>(i) * 3]));
    return !corners.empty();
}

NavObstacleId NavMesh::AddCylinder(const Vector3& bottom, float radius, float height) {
    Impl& m = *impl_;
    // The negated comparisons reject NaN along with zero and negative sizes, and the sum catches
    // an infinite one. The result 0 means that nothing was added.
    if (!m.ready() || !bottom.isFinite() || !(radius > 0) || !(height > 0) || !std::isfinite(radius + height)) return 0;
    float p[3];
    toF(bottom, p);
    dtObstacleRef ref = 0;
    // Widened by the agent radius because a path describes the agent's centre: a radius of 1 with
    // an agent of 0.5 cuts a hole of 1.5. This only queues a request; Update changes the tiles.
    if (dtStatusFailed(m.tileCache->addObstacle(p, radius + m.settings.agentRadius, height, &ref))) return 0;
    m.carveDirty = true;
    return ref;
}

NavObstacleId NavMesh::AddBox(const Vector3& centre, const Vector3& halfExtents, float yawDegrees) {
    Impl& m = *impl_;
    if (!m.ready() || !centre.isFinite() || !halfExtents.isFinite() || !std::isfinite(yawDegrees)) return 0;
    const float r = m.settings.agentRadius;
    // Only the horizontal sides grow by the agent radius. The absolute value accepts extents
    // mirrored by a negative scale.
    float c[3], h[3] = {std::fabs(halfExtents.x) + r, std::fabs(halfExtents.y), std::fabs(halfExtents.z) + r};
    toF(centre, c);
    dtObstacleRef ref = 0;
    // Detour turns boxes the other way about y from the engine's yaw.
    if (dtStatusFailed(m.tileCache->addBoxObstacle(c, h, -yawDegrees * kDeg2Rad, &ref))) return 0;
    m.carveDirty = true;
    return ref;
}

void NavMesh::RemoveObstacle(NavObstacleId id) {
    Impl& m = *impl_;
    // An id of 0 is ignored, so the result of a failed add can be passed in. The hole stays until
    // Update has rebuilt the tiles.
    if (m.ready() && id && dtStatusSucceed(m.tileCache->removeObstacle(id))) m.carveDirty = true;
}

bool NavMesh::Update() {
    Impl& m = *impl_;
    if (!m.ready() || !m.carveDirty) return false;
    // One tile per update call; the first call also turns obstacle requests into tile work.
    bool upToDate = false;
    // If 40 tiles are waiting, three calls handle 16, 16 and 8, and the third clears carveDirty.
    // After a failure the flag stays set, so the next call tries again.
    for (int i = 0; i < kTileRebuildsPerUpdate && !upToDate; ++i)
        if (dtStatusFailed(m.tileCache->update(0, m.mesh, &upToDate))) break;
    if (upToDate) m.carveDirty = false;
    ++m.version;
    // Agents replan even while tiles remain, since the polygons under their paths may already have
    // been replaced.
    for (NavMeshAgent* a : m.agents) a->Replan();
    return true;
}

void NavMesh::UpdateAll() {
    // Runs until Update finds nothing left to do. The guard ends the loop when Detour keeps
    // failing and carveDirty stays set.
    for (int guard = 0; guard < 100000 && Update();) ++guard;
}

void NavMesh::Register(NavMeshAgent* agent) {
    auto& v = impl_->agents;
    // The list does not own its entries and holds each one once; a component has to unregister
    // before it is destroyed.
    if (std::find(v.begin(), v.end(), agent) == v.end()) v.push_back(agent);
}
void NavMesh::Unregister(NavMeshAgent* agent) {
    auto& v = impl_->agents;
    v.erase(std::remove(v.begin(), v.end(), agent), v.end());
}
void NavMesh::Register(NavMeshObstacle* obstacle) {
    auto& v = impl_->obstacles;
    if (std::find(v.begin(), v.end(), obstacle) == v.end()) v.push_back(obstacle);
}
void NavMesh::Unregister(NavMeshObstacle* obstacle) {
    auto& v = impl_->obstacles;
    v.erase(std::remove(v.begin(), v.end(), obstacle), v.end());
}

void NavMesh::setDebugDraw(bool on) { g_debugDraw = on; }
bool NavMesh::debugDraw() { return g_debugDraw; }

namespace {

void drawMesh(const NavMesh::Impl& m) {
    const Color edge{0.2f, 0.9f, 1.0f, 1.0f};
    const Vector3 lift(0, 0.15f, 0);
    for (int i = 0; i < m.mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(m.mesh)->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            for (int k = 0; k < poly.vertCount; ++k) {
                // Each shared edge once: draw it from the polygon with the lower side, and every border.
                const unsigned short nei = poly.neis[k];
                // neis holds the neighbour's index plus one, and 0 marks a border. If polygons 2
                // and 5 share an edge, polygon 2 stores 6 and draws it, while polygon 5 stores 3
                // and skips it. Links to other tiles carry DT_EXT_LINK and are drawn from both
                // sides.
                if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 < p) continue;
                const float* a = &tile->verts[poly.verts[k] * 3];
                const float* b = &tile->verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                DebugDraw::AddLine(fromF(a) + lift, fromF(b) + lift, edge);
            }
        }
    }
}

}  // namespace

void NavMesh::Tick(float dt) {
    Impl& m = *impl_;
    // A registered agent is enough to start a build; registered obstacles alone are not.
    if (!m.wanted && m.agents.empty()) return;
    // A wait of zero only polls, so the frame goes on while the worker is busy.
    if (m.inFlight && m.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        NavBuildOutcome r = m.pending.get();
        auto geometry = std::move(m.pendingGeometry);
        finish(*this, m, std::move(r), geometry.get());
    }
    if (!m.inFlight && !m.wanted) RequestBuild();
    // The static world may change after the build (an environment placed, a terrain filled in).
    if (!m.inFlight && --m.signatureCountdown <= 0) {
        m.signatureCountdown = kSignatureCheckFrames;
        if (StaticGeometrySignature(*m.scene) != m.signature) RequestBuild();
    }
    if (!m.ready()) return;

    // Obstacles come before Update so that carves they request now can reach the tiles this frame,
    // and agents come last so that they move on the updated polygons.
    for (NavMeshObstacle* o : m.obstacles) o->Sync();
    Update();

    // Looping by index with a fresh size each time copes with an agent list that grows during
    // Advance, where an iterator could be left dangling.
    for (size_t i = 0; i < m.agents.size(); ++i) m.agents[i]->Advance(dt);

    if (g_debugDraw) {
        drawMesh(m);
        const Color path{1.0f, 0.8f, 0.1f, 1.0f};
        for (NavMeshAgent* a : m.agents)
            for (int k = 0; k + 1 < a->cornerCount(); ++k)
                DebugDraw::AddLine(a->corners()[k] + Vector3(0, 0.3f, 0), a->corners()[k + 1] + Vector3(0, 0.3f, 0), path);
    }
}

// ---- engine module ----

namespace {

class NavModule : public EngineModule {
public:
    void Navigation(Scene& scene, float dt) override {
        // Uses findService so that a scene without navigation does not get a navmesh merely by
        // being ticked.
        if (NavMesh* nav = scene.findService<NavMesh>()) nav->Tick(dt);
    }
    // A scene that sets up navigation gets its mesh built while the rest of it starts.
    void SceneSwitched(Scene& scene) override {
        if (scene.FindObjectOfType<NavMeshSettings>()) scene.service<NavMesh>().RequestBuild();
    }
};

// The constant exists to run the lambda during static initialisation, and the value true only
// gives it something to hold.
const bool moduleRegistered = [] {
    Engine::RegisterModule(40, [](Engine&) { return std::make_unique<NavModule>(); });
    return true;
}();

}  // namespace

}  // namespace platform
