// Recast: static triangles -> voxels -> tile-cache layers; the disk cache around it.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>

#include "platform/core/disk_cache.h"
#include "platform/core/parallel.h"
#include "platform/nav/nav_internal.h"

namespace platform {

namespace {

// Version 2: the shared cache envelope around the tiles.
constexpr CacheFormat kCacheFormat{0x564e534f /* "OSNV" */, 2, 512u << 20};
// 1 GiB for the whole cache folder, passed to TrimCacheFolder after a successful write.
constexpr uint64_t kMaxFolderBytes = uint64_t{1} << 30;

// Recast allocates these objects with its own allocator, so they must go back through its free
// functions, not delete. Held in unique_ptr, they are released on each early return of a tile
// build.
struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct LayerSetDeleter { void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); } };

// Rounds the header size up to a multiple of 4, as Detour does when it lays the grids behind the
// header: 53 would become 56, and 56 stays 56.
size_t alignedHeader() { return (sizeof(dtTileCacheLayerHeader) + 3) & ~size_t(3); }

}  // namespace

// Stores layers uncompressed: the output is a plain copy, so both sizes are equal and the
// destination must be at least as large as the input.
dtStatus NavPassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                            const int maxCompressedSize, int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus NavPassThroughCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                              unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
        // Detour offers room for four grids and reads three back: anything but exactly three is damage.
    if (compressedSize < 0 || static_cast<int64_t>(compressedSize) * 4 != static_cast<int64_t>(maxBufferSize) * 3)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Reached when the two sizes are in the ratio 3 to 4: a layer of 100 cells has 300 stored
    // bytes and a 400-byte buffer, and 300 * 4 equals 400 * 3. The products are 64-bit so that
    // large sizes can't overflow them.
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// Gives every polygon of a finished tile the same area and flag. The flag must not be zero,
// because Detour's default filter passes a polygon only if it shares a flag bit with the filter,
// and a polygon without flags would be unreachable for path queries.
void NavMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        polyAreas[i] = 0;
        polyFlags[i] = 1;
    }
}

// Works out how long a layer blob ought to be from its own header, or returns 0 if the blob is
// shorter than a header or carries another magic or version. The caller compares the result with
// the real length.
size_t NavLayerSize(const uint8_t* data, size_t size) {
    if (size < alignedHeader()) return 0;
    dtTileCacheLayerHeader h;
    // Copied out rather than cast, since the bytes need not be aligned for the struct.
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION) return 0;
    // Three bytes per cell, one for each of heights, areas and connections: 48 by 48 cells take
    // 6912 bytes after the header. Width and height are single bytes, so the product can't
    // overflow.
    return alignedHeader() + static_cast<size_t>(h.width) * static_cast<size_t>(h.height) * 3;
}

// Chains all inputs into one value, each call continuing from the previous hash. The result names
// the cache file and is checked on reading, so a setting that changes the tiles must be added here
// or old tiles will be loaded for it.
uint64_t NavInputHash(const NavGeometry& g, const NavBuildSettings& s) {
    uint64_t h = Fnv1a(&kCacheFormat.version, sizeof kCacheFormat.version);
    const uint32_t layerVersion = DT_TILECACHE_VERSION;
    h = Fnv1a(&layerVersion, sizeof layerVersion, h);
    // The floats are hashed by their bytes, so even a change in the last bit leads to a different
    // cache file. The local array holds just these six values, without anything else the settings
    // struct may contain.
    const float f[] = {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight};
    h = Fnv1a(f, sizeof f, h);
    h = Fnv1a(&s.tileSize, sizeof s.tileSize, h);
    h = Hash64(g.vertices.data(), g.vertices.size() * sizeof(float), h);
    h = Hash64(g.triangles.data(), g.triangles.size() * sizeof(int), h);
    return h;
}

// Sorts triangles into tiles, builds each tile on its own and joins the layers in tile order. out
// is cleared at the start and filled on the way, so after a false return it may hold the grid
// without usable layers.
bool BuildNavTiles(const NavGeometry& g, const NavBuildSettings& s, NavTiles& out, std::string& error) {
    out = NavTiles{};
    if (g.empty()) {
        error = "no static colliders to walk on";
        return false;
    }
    const float cs = s.cellSize, ch = s.cellHeight;
    // Rounding goes against the agent, so it is never offered more room than it has: with ch 0.25
    // and cs 0.3, a height of 1.9 becomes 8 cells, a climb of 0.4 becomes 1 and a radius of 0.5
    // becomes 2.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    // Extra cells around each tile, so that erosion and the filters at its edge see the
    // neighbouring geometry. Without them, seams would be treated like walls or ledges. A radius
    // of 2 cells gives a border of 5.
    const int border = walkableRadius + 3;
    const int ts = s.tileSize;
    const float tileWorld = static_cast<float>(ts) * cs;

    out.bmin[0] = g.min.x; out.bmin[1] = g.min.y; out.bmin[2] = g.min.z;
    out.bmax[0] = g.max.x; out.bmax[1] = g.max.y; out.bmax[2] = g.max.z;
    int gw = 0, gh = 0;
    rcCalcGridSize(out.bmin, out.bmax, cs, &gw, &gh);
    // Rounds up so a partly filled last tile counts: 100 cells with ts 48 give 147 / 48 = 3 tiles.
    out.tilesX = (gw + ts - 1) / ts;
    out.tilesZ = (gh + ts - 1) / ts;
    // At most 16384 tiles, the same limit ReadNavCache applies: 128 by 128 passes, 129 by 128 does
    // not. The two must change together.
    if (out.tilesX * out.tilesZ > (1 << 14)) {
        error = "the walkable area needs " + std::to_string(out.tilesX * out.tilesZ) + " tiles; raise tileSize or cellSize";
        return false;
    }

    // Triangles into the tiles their bounds touch (with the border), once.
    const int ntris = g.triangleCount();
    // Row by row, index z * tilesX + x. The parallel loop below turns the index back with % and /:
    // with 3 columns, tile 7 is x = 1, z = 2.
    std::vector<std::vector<int>> bucket(static_cast<size_t>(out.tilesX * out.tilesZ));
    const float pad = static_cast<float>(border) * cs;
    for (int t = 0; t < ntris; ++t) {
        // Bounds on the ground plane; slot 1 holds z, not y, because tiles aren't divided by
        // height.
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const float* v = &g.vertices[static_cast<size_t>(g.triangles[static_cast<size_t>(t * 3 + k)]) * 3];
            lo[0] = std::min(lo[0], v[0]); hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]); hi[1] = std::max(hi[1], v[2]);
        }
        // Widened by the border and clamped to the grid. With tiles of 14.4 m, a pad of 1.5 and
        // the grid starting at 0, a triangle from x = 13 to 14 reaches 15.5 and so goes into tiles
        // 0 and 1.
        int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - pad - out.bmin[0]) / tileWorld)));
        int x1 = std::min(out.tilesX - 1, static_cast<int>(std::floor((hi[0] + pad - out.bmin[0]) / tileWorld)));
        int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - pad - out.bmin[2]) / tileWorld)));
        int z1 = std::min(out.tilesZ - 1, static_cast<int>(std::floor((hi[1] + pad - out.bmin[2]) / tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bucket[static_cast<size_t>(z * out.tilesX + x)].push_back(t);
    }

    // One tile into its layers; tiles share nothing, so the cores the process may use build them side by
    // side, and the layers are joined in tile order (the same file whichever core made which tile).
    auto buildTile = [&](int tx, int tz, std::vector<std::vector<uint8_t>>& layers, std::string& error) {
        // Each tile has its own context, with logging and timers switched off, because tiles are
        // built on several threads.
        rcContext ctx(false);
        NavPassThroughCompressor comp;
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        const std::vector<int>& mine = bucket[static_cast<size_t>(tz * out.tilesX + tx)];
        // A tile without triangles succeeds with no layers; it is not an error.
        if (mine.empty()) return true;
        rcConfig cfg{};
        cfg.cs = cs;
        cfg.ch = ch;
        cfg.walkableSlopeAngle = s.agentMaxSlope;
        cfg.walkableHeight = walkableHeight;
        cfg.walkableClimb = walkableClimb;
        cfg.walkableRadius = walkableRadius;
        cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.tileSize = ts;
        cfg.borderSize = border;
        // Border on both sides: ts 48 and border 5 make 58 cells, which has to agree with the
        // padded bounds set below.
        cfg.width = ts + border * 2;
        cfg.height = ts + border * 2;
        // Tile 1 with tileWorld 14.4 and pad 1.5 runs from 12.9 to 30.3, overlapping its
        // neighbours by the border. Height isn't split: each tile spans the whole range.
        cfg.bmin[0] = out.bmin[0] + static_cast<float>(tx) * tileWorld - pad;
        cfg.bmin[1] = out.bmin[1];
        cfg.bmin[2] = out.bmin[2] + static_cast<float>(tz) * tileWorld - pad;
        cfg.bmax[0] = out.bmin[0] + static_cast<float>(tx + 1) * tileWorld + pad;
        cfg.bmax[1] = out.bmax[1];
        cfg.bmax[2] = out.bmin[2] + static_cast<float>(tz + 1) * tileWorld + pad;

        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cs, ch)) {
            error = "out of memory for a heightfield";
            return false;
        }
        // Rebuilds an index list holding just this tile's triangles; the vertices stay shared, so
        // nothing is renumbered.
        tris.clear();
        for (int t : mine)
            for (int k = 0; k < 3; ++k) tris.push_back(g.triangles[static_cast<size_t>(t * 3 + k)]);
        const int n = static_cast<int>(mine.size());
        // One entry per triangle, in the order of tris. Zero means not walkable, and the marking
        // call sets just those flat enough, so the array has to start cleared.
        areas.assign(static_cast<size_t>(n), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), g.vertexCount(), tris.data(), n,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, g.vertices.data(), g.vertexCount(), tris.data(), areas.data(), n, *solid,
                                  cfg.walkableClimb)) {
            error = "rasterising failed";
            return false;
        }
        // This filter can make spans walkable, such as a kerb low enough to step on, while the
        // next two just take walkability away. Run later, it could bring back spans they had
        // removed.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
            error = "compacting a heightfield failed";
            return false;
        }
        // The compact form replaces the solid one from here on, so freeing it now lowers peak
        // memory while many tiles are built at once.
        solid.reset();
        // Shrinks the walkable area by the agent's radius, so paths can treat the agent as a point
        // and still keep its body clear of walls.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
            error = "eroding the walkable area failed";
            return false;
        }
        std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
        // A layer holds one height per cell, so floors above each other end up in separate layers.
        // The border is cut off here, leaving the tile's own cells.
        if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
            error = "building heightfield layers failed";
            return false;
        }
        // Stops at 255 layers per tile, the figure ReadNavCache uses to bound the layer count.
        for (int i = 0; i < lset->nlayers && i < 255; ++i) {
            const rcHeightfieldLayer& layer = lset->layers[i];
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tx = tx;
            // Detour's tile y is the row along the engine's z axis.
            header.ty = tz;
            header.tlayer = i;
            std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
            std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
            // Detour keeps these as single bytes, so tileSize has to stay at 255 or below.
            header.width = static_cast<unsigned char>(layer.width);
            header.height = static_cast<unsigned char>(layer.height);
            header.minx = static_cast<unsigned char>(layer.minx);
            header.maxx = static_cast<unsigned char>(layer.maxx);
            header.miny = static_cast<unsigned char>(layer.miny);
            header.maxy = static_cast<unsigned char>(layer.maxy);
            header.hmin = static_cast<unsigned short>(layer.hmin);
            header.hmax = static_cast<unsigned short>(layer.hmax);
            unsigned char* data = nullptr;
            int size = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &size))) {
                error = "packing a tile layer failed";
                return false;
            }
            // Copied into a vector so that the buffer can go straight back to Detour, whose
            // allocator made it. The size covers the aligned header and the three grids, as
            // NavLayerSize computes it.
            layers.emplace_back(data, data + size);
            dtFree(data);
        }
        return true;
    };
    const int tiles = out.tilesX * out.tilesZ;
    // One slot per tile, allocated before the loop, so each worker writes to its own slot without
    // a lock. The errors have the same layout.
    std::vector<std::vector<std::vector<uint8_t>>> made(static_cast<size_t>(tiles));
    std::vector<std::string> errors(static_cast<size_t>(tiles));
    // Shared by all workers, hence atomic. Tiles already under way still finish after it is set.
    std::atomic<bool> failed{false};
    ParallelFor(tiles, [&](int i) {
        // After a failure the rest are skipped; the first failed tile's error is reported.
        if (!failed && !buildTile(i % out.tilesX, i / out.tilesX, made[static_cast<size_t>(i)], errors[static_cast<size_t>(i)]))
            failed = true;
    });
    // Goes by index, not by finishing time, which keeps the layer order the same from run to run.
    for (int i = 0; i < tiles; ++i) {
        if (!errors[static_cast<size_t>(i)].empty()) {
            error = errors[static_cast<size_t>(i)];
            return false;
        }
        for (auto& layer : made[static_cast<size_t>(i)]) out.layers.push_back(std::move(layer));
    }
    // Geometry can exist and still leave nothing to stand on, for example if each surface is too
    // steep or too narrow for the agent.
    if (out.layers.empty()) {
        error = "no walkable surface";
        return false;
    }
    return true;
}

// Parses into a local NavTiles and moves it to out at the very end, so a rejected file leaves out
// untouched and puts the reason in why.
bool ReadNavCache(const std::string& path, uint64_t hash, NavTiles& out, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!ReadCacheFile(path, kCacheFormat, hash, bytes, why)) return false;
    ByteReader r(bytes);
    uint32_t count = 0;
    NavTiles t;
    if (!r.Get(t.tilesX) || !r.Get(t.tilesZ) || !r.Bytes(t.bmin, 12) || !r.Bytes(t.bmax, 12) || !r.Get(count)) {
        why = "has a truncated header";
        return false;
    }
    // The product is widened to 64 bits because both factors come from the file. The last test
    // runs only once the grid is known to be within 16384 tiles, so its narrower product, at most
    // 255 * 16384 = 4177920, fits.
    if (t.tilesX <= 0 || t.tilesZ <= 0 || t.tilesX * static_cast<int64_t>(t.tilesZ) > (1 << 14) || count == 0 ||
        count > 255u * static_cast<uint32_t>(t.tilesX * t.tilesZ)) {
        why = "has a bad tile grid";
        return false;
    }
    t.layers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t n = 0;
        std::span<const uint8_t> blob;
        if (!r.Get(n) || !r.View(n, blob)) {
            why = "has a truncated tile";
            return false;
        }
        if (NavLayerSize(blob.data(), n) != n) {
            why = "has a bad tile";
            return false;
        }
        dtTileCacheLayerHeader h;
        std::memcpy(&h, blob.data(), sizeof h);
        // h.ty is the row along z: a grid of 3 by 2 allows tx 0 to 2 and ty 0 to 1.
        if (h.tx < 0 || h.tx >= t.tilesX || h.ty < 0 || h.ty >= t.tilesZ) {
            why = "has a tile outside the grid";
            return false;
        }
        t.layers.emplace_back(blob.begin(), blob.end());
    }
    // The layers have to use up the file exactly; leftover bytes mean the count and the content
    // disagree.
    if (!r.atEnd()) {
        why = "has trailing bytes";
        return false;
    }
    out = std::move(t);
    return true;
}

// Writes grid, bounds, count and then each layer behind its length. ReadNavCache reads in this
// same order, so a change here needs the same change there and a new kCacheFormat version.
bool WriteNavCache(const std::string& path, uint64_t hash, const NavTiles& t) {
    ByteWriter w;
    const uint32_t count = static_cast<uint32_t>(t.layers.size());
    w.Put(t.tilesX);
    w.Put(t.tilesZ);
    w.Bytes(t.bmin, 12);
    w.Bytes(t.bmax, 12);
    w.Put(count);
    for (const auto& layer : t.layers) {
        w.Put(static_cast<uint32_t>(layer.size()));
        w.Bytes(layer.data(), layer.size());
    }
    return WriteCacheFile(path, kCacheFormat, hash, w.bytes());
}

// Tries the cache first and builds from the geometry if that fails. An empty path turns caching
// off, and a failed write just leaves cacheWritten false while the build still counts as
// successful.
NavBuildOutcome RunNavBuild(const NavGeometry& geometry, const NavBuildSettings& s, const std::string& cacheFolder) {
    NavBuildOutcome r;
    const auto start = std::chrono::steady_clock::now();
    r.stats.triangles = geometry.triangleCount();
    r.stats.hash = NavInputHash(geometry, s);
    const std::string path = CacheFilePath(cacheFolder, r.stats.hash, ".nav");
    std::string why;
    if (!path.empty() && ReadNavCache(path, r.stats.hash, r.tiles, why)) {
        r.stats.fromCache = true;
        r.ok = true;
    } else {
        // A file that isn't there is the normal first run, not a rejection. The test compares
        // text, so it depends on the exact word ReadCacheFile reports.
        if (!path.empty() && why != "missing") r.stats.cacheRejected = true;
        r.ok = BuildNavTiles(geometry, s, r.tiles, r.error);
        if (r.ok && !path.empty()) r.stats.cacheWritten = WriteNavCache(path, r.stats.hash, r.tiles);
        // Every changed map leaves a file of tens of megabytes: the oldest go once they add up.
        if (r.stats.cacheWritten) TrimCacheFolder(cacheFolder, kMaxFolderBytes);
    }
    // The reasons are phrased to fit in after the path, as in "cache file ... has trailing bytes;
    // rebuilt".
    if (r.stats.cacheRejected) r.note = "cache file " + path + " " + why + "; rebuilt";
    // Counts layers rather than grid cells, so a tile with two floors adds two.
    r.stats.tiles = static_cast<int>(r.tiles.layers.size());
    // Covers hashing, reading, building, writing and trimming, since the clock started before the
    // hash.
    r.stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

}  // namespace platform
