#pragma once
// Height grids for the ground: sampling, a parameterised generator of test terrain, and its mesh.
#include <cstdint>
#include <vector>

#include "authoring/geometry/mesh_data.h"
#include "platform/render/terrain.h"

namespace authoring {

/// Heights on a regular grid, origin corner first (the engine's height field).
using HeightGrid = platform::HeightField;

/// A straight ramp up to a flat top and down again (a mesa), for climbing tests.
struct TerrainRamp {
    platform::Vector2 foot;      ///< middle of the ramp's lower edge (x, z), metres from the origin corner
    float heading = 0.0f;        ///< uphill direction, degrees from +Z toward +X
    float angle = 15.0f;         ///< incline of the ramp face, degrees (above 0, below 80)
    float height = 2.0f;         ///< rise from the ground to the top, metres
    float width = 10.0f;         ///< across the face, metres
    float topLength = 6.0f;      ///< flat top beyond the crest, metres
    float backAngle = 30.0f;     ///< incline of the far side down again, degrees
    float sideAngle = 45.0f;     ///< incline of the two flanks, degrees
};

/// A smooth round bump (or a dip, with a negative height).
struct TerrainBump {
    platform::Vector2 center;    ///< (x, z), metres from the origin corner
    float radius = 2.0f;         ///< where the bump meets the ground, metres
    float height = 0.3f;         ///< peak above the ground, metres; negative digs a dip
};

/// A circle kept at ground level: no scattered bumps, no roughness.
struct TerrainFlatZone {
    platform::Vector2 center;    ///< (x, z), metres from the origin corner
    float radius = 10.0f;        ///< metres
};

/// A rectangle kept at ground level, like a flat zone (a firing lane, a measured strip, a village).
struct TerrainFlatArea {
    platform::Vector2 center;    ///< (x, z), metres from the origin corner
    platform::Vector2 size{20.0f, 20.0f};  ///< full extent along its own x and z, metres
    float heading = 0.0f;        ///< turn of its z side from +Z toward +X, degrees
};

/// A ditch or stream bed carved along a line of points: a flat bottom and sloping banks.
struct TerrainChannel {
    std::vector<platform::Vector2> points;  ///< (x, z) metres from the origin corner, at least two
    float width = 4.0f;          ///< flat bottom across, metres
    float depth = 2.0f;          ///< bottom below the ground around it, metres
    float bankWidth = 4.0f;      ///< run of each bank from the bottom to the ground, metres
};

struct TerrainSettings {
    int width = 129;                        ///< grid points along X (2..4097)
    int depth = 129;                        ///< grid points along Z (2..4097)
    float cellSize = 1.0f;                  ///< metres between grid points
    float groundHeight = 0.0f;              ///< level of the flat ground, metres
    std::vector<TerrainRamp> ramps;         ///< slopes; where they overlap the higher wins
    std::vector<TerrainBump> bumps;         ///< placed bumps, added on top of everything
    int scatteredBumps = 0;                 ///< random bumps placed off the ramps and flat zones
    float scatterMinRadius = 1.0f;          ///< metres
    float scatterMaxRadius = 3.0f;          ///< metres
    float scatterMinHeight = 0.15f;         ///< metres
    float scatterMaxHeight = 0.5f;          ///< metres
    float roughness = 0.0f;                 ///< fractal noise amplitude off the ramps and flat zones, metres
    float roughnessScale = 12.0f;           ///< size of the largest noise features, metres
    std::vector<TerrainFlatZone> flatZones; ///< areas kept exactly flat
    std::vector<TerrainFlatArea> flatAreas; ///< rectangles kept exactly flat
    float hillHeight = 0.0f;                ///< rise of the rolling hills off the flat areas, metres
    float hillScale = 120.0f;               ///< typical width of a hill, metres
    float edgeRise = 0.0f;                  ///< extra height toward the grid's border (a rim of hills), metres
    float edgeWidth = 100.0f;               ///< how far in from the border the rim reaches, metres
    float duneHeight = 0.0f;                ///< crest height of wind-blown dunes off the flat areas, metres
    float duneSpacing = 60.0f;              ///< crest to crest, metres
    float duneHeading = 0.0f;               ///< direction the wind blows, degrees from +Z toward +X; the
                                            ///< steep lee faces look downwind
    std::vector<TerrainChannel> channels;   ///< ditches and stream beds, carved last (through flat ground too)
    float flatBlend = 0.0f;                 ///< metres over which hills and noise fade in around flat ground
                                            ///< and ramps (at least three cells)
    uint64_t seed = 1;                      ///< drives the scattered bumps and the noise
};

/// Builds the grid; throws std::invalid_argument naming the bad field.
HeightGrid generate_terrain(const TerrainSettings& settings);

/// Ground mesh over the grid, facing +Y, the origin corner at the local origin; uvs span 0..1 over the grid.
/// Throws std::invalid_argument for a grid smaller than 2 × 2 or whose heights do not match its size.
MeshData terrain_mesh(const HeightGrid& grid);

}  // namespace authoring
