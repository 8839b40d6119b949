#pragma once
// Detour state shared by the navigation files. Private to platform/nav: nothing outside this folder
// includes it (it pulls in Recast and Detour).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"

namespace platform {

class NavMeshObstacle;

/// Tile-cache layers as the builder makes them and the cache stores them.
struct NavTiles {
    int tilesX = 0, tilesZ = 0;           ///< grid of tiles
    float bmin[3] = {0, 0, 0};            ///< world bounds of the grid
    float bmax[3] = {0, 0, 0};
    std::vector<std::vector<uint8_t>> layers;  ///< header + raw layer grids, one per layer
};

/// Rasterises the geometry into tile-cache layers (thread-safe: touches nothing shared).
bool BuildNavTiles(const NavGeometry& geometry, const NavBuildSettings& s, NavTiles& out, std::string& error);
/// Key of the cache file: the geometry, the settings and the format.
uint64_t NavInputHash(const NavGeometry& geometry, const NavBuildSettings& s);
/// Reads a cache file; false (with the reason) when it is missing, damaged, stale or for other input.
bool ReadNavCache(const std::string& path, uint64_t hash, NavTiles& out, std::string& why);
/// Writes atomically (temporary file, then rename); false on an I/O error.
bool WriteNavCache(const std::string& path, uint64_t hash, const NavTiles& tiles);
/// Size a valid layer blob must have, from its header; 0 when the header is not a layer header.
size_t NavLayerSize(const uint8_t* data, size_t size);

/// Stores layers as they are: the package ships no compressor and the grids are small.
struct NavPassThroughCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

/// Every walkable polygon gets area 0 and flag 1 (the default filter refuses flag 0).
struct NavMeshProcess : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

/// Detour's tile cache, polygon mesh and query made from tiles, freed unless a mesh adopts them.
struct NavDetour {
    dtTileCache* tileCache = nullptr;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    NavDetour() = default;
    NavDetour(const NavDetour&) = delete;
    NavDetour& operator=(const NavDetour&) = delete;
    ~NavDetour();
};

/// What a worker hands back: the tiles and how they were got, and Detour's objects made from them
/// (null with `detourError` when Detour refused the tiles).
struct NavBuildOutcome {
    bool ok = false;
    std::string error;  ///< why nothing was built
    std::string note;   ///< a cache file that was refused
    NavTiles tiles;
    NavBuildStats stats;
    std::unique_ptr<NavDetour> detour;
    std::string detourError;
};

/// Cache lookup, build and cache write for one input; runs on a worker thread.
NavBuildOutcome RunNavBuild(const NavGeometry& geometry, const NavBuildSettings& s, const std::string& cacheFolder);

struct NavMesh::Impl {
    Scene* scene = nullptr;
    NavBuildSettings settings;
    NavBuildStats stats;
    uint32_t version = 0;

    dtTileCache* tileCache = nullptr;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavPassThroughCompressor compressor;
    NavMeshProcess process;
    dtTileCacheAlloc alloc;
    float extents[3] = {4, 8, 4};  ///< search box of nearest-polygon lookups, m

    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    std::vector<dtPolyRef> pathBuffer;  ///< scratch for CalculatePath

    bool wanted = false;                   ///< a build was asked for (agents, settings, a call)
    bool inFlight = false;                 ///< a worker is building
    std::future<NavBuildOutcome> pending;  ///< its result
    std::shared_ptr<NavGeometry> pendingGeometry;  ///< its input, kept for a rebuild without the cache
    bool carveDirty = false;               ///< obstacle changes not yet in the tiles
    uint64_t signature = 0;                ///< static geometry the mesh (or the build in flight) is for
    int signatureCountdown = 0;            ///< frames until the static world is looked at again

    ~Impl() { release(); }
    void release();
    bool ready() const { return mesh && query && tileCache; }
    /// Nearest polygon to p; 0 when none.
    dtPolyRef nearest(const float* p, float* out) const;
};

}  // namespace platform
