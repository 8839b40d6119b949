/*
 * Builds a height grid from terrain settings and turns a height grid into a triangle mesh. The
 * generator validates first, since the shape helpers divide by the checked sizes and slopes, then
 * places the scattered bumps, then computes each grid point on its own. A point starts at ground
 * level, gains the highest ramp, the masked noise layers and the bumps, and last loses the deepest
 * channel cut. Ground positions are held as (x, z) in a Vector2, so its y is the world z. The mesh
 * step accepts a grid from elsewhere too and therefore makes its own checks.
 */
#include "authoring/geometry/terrain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "authoring/geometry/mesh_builder.h"
#include "authoring/textures/noise.h"
#include "platform/math/random.h"

namespace authoring {

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr const char* kWhat = "generate_terrain";

// A ramp's angles and sizes turned into directions and lengths once, so the per-point helpers need
// not repeat it. The pointer is not owned: a frame is valid only while the settings that hold the
// ramp are alive and their ramp list is unchanged.
struct RampFrame {
    const TerrainRamp* ramp;
    Vector2 along, across;     // unit vectors in (x, z)
    float runUp, end, halfFoot;  // metres along and half the footprint across
};

// Heading 0 points along +Z and 90 along +X. With height 2, all angles 45, topLength 3 and width
// 4, runUp is 2, end is 7 and halfFoot is 4. The reference must not be to a temporary, because its
// address is kept.
RampFrame frame_of(const TerrainRamp& r) {
    const float h = r.heading * platform::kDeg2Rad;
    RampFrame f{&r, {std::sin(h), std::cos(h)}, {std::cos(h), -std::sin(h)}, 0, 0, 0};
    // The validated angle range of 0.1 to 80 degrees keeps this tangent, and the two below,
    // positive and finite.
    f.runUp = r.height / std::tan(r.angle * platform::kDeg2Rad);
    f.end = f.runUp + r.topLength + r.height / std::tan(r.backAngle * platform::kDeg2Rad);
    f.halfFoot = r.width * 0.5f + r.height / std::tan(r.sideAngle * platform::kDeg2Rad);
    return f;
}

// Height of the mesa above the ground: the lower of the profile along and across the ramp.
float ramp_height(const RampFrame& f, Vector2 p) {
    const TerrainRamp& r = *f.ramp;
    const Vector2 d = p - r.foot;
    const float s = Vector2::Dot(d, f.along), t = std::fabs(Vector2::Dot(d, f.across));
    // Each of the three values is the height of a sloping plane, and falls below zero once p is
    // outside the footprint on that side.
    const float up = s * std::tan(r.angle * platform::kDeg2Rad);
    const float down = (f.end - s) * std::tan(r.backAngle * platform::kDeg2Rad);
    const float flank = (f.halfFoot - t) * std::tan(r.sideAngle * platform::kDeg2Rad);
    // The lowest plane wins, 0 cuts off the outside and r.height makes the flat top. For a ramp of
    // height 2, 45 degree slopes, end 7 and halfFoot 4, s = 1 on the centre line gives min(1, 6,
    // 4) = 1, while s = 3 gives 3, capped to 2.
    return std::clamp(std::min({up, down, flank}), 0.0f, r.height);
}

// Metres from p to the ramp's footprint, 0 inside it.
float ramp_distance(const RampFrame& f, Vector2 p) {
    const Vector2 d = p - f.ramp->foot;
    const float s = Vector2::Dot(d, f.along), t = std::fabs(Vector2::Dot(d, f.across));
    const float ds = s < 0.0f ? -s : (s > f.end ? s - f.end : 0.0f);
    const float dt = std::max(t - f.halfFoot, 0.0f);
    // Beyond a corner both parts count: 3 m before the foot and 4 m past the side is 5 m away.
    return std::sqrt(ds * ds + dt * dt);
}

float smoothstep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Metres from p to the rectangle, 0 inside it.
float area_distance(const TerrainFlatArea& a, Vector2 p) {
    const float h = a.heading * platform::kDeg2Rad;
    const Vector2 d = p - a.center;
    // Rotates p into the rectangle's own axes; fabs folds the four quadrants into one, so a single
    // subtraction per axis tests both sides. At heading 0, size.x lies along X and size.y along Z.
    const float s = std::fabs(d.x * std::cos(h) - d.y * std::sin(h)) - 0.5f * a.size.x;
    const float t = std::fabs(d.x * std::sin(h) + d.y * std::cos(h)) - 0.5f * a.size.y;
    const float ds = std::max(s, 0.0f), dt = std::max(t, 0.0f);
    return std::sqrt(ds * ds + dt * dt);
}

// Raised cosine: full height at the centre, half of it at half the radius, and level at the rim so
// it meets the ground smoothly. A negative height makes a hollow.
float bump_height(const TerrainBump& b, Vector2 p) {
    const float r = Vector2::Distance(p, b.center);
    // Needed because the cosine would climb again past the rim.
    if (r >= b.radius) return 0.0f;
    return b.height * 0.5f * (1.0f + std::cos(platform::kPi * r / b.radius));
}

// Metres from p to the nearest point of the channel's line.
float channel_distance(const TerrainChannel& c, Vector2 p) {
    float best = 1e30f;
    // Adding 1 to i, rather than subtracting 1 from size(), keeps an empty list from wrapping
    // around the unsigned count.
    for (size_t i = 0; i + 1 < c.points.size(); ++i) {
        const Vector2 a = c.points[i], ab = c.points[i + 1] - a;
        const float len2 = Vector2::Dot(ab, ab);
        // The clamp keeps the nearest point within the segment, which rounds the channel's ends
        // and bends. Two equal neighbouring points give length 0, and the test then measures to
        // that point instead of dividing by zero.
        const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, Vector2::Distance(p, a + ab * t));
    }
    return best;
}

// How far below the ground the channel cuts at p: its depth on the bottom, easing to 0 up the banks.
float channel_cut(const TerrainChannel& c, Vector2 p) {
    // Width is that of the flat bottom, with the banks added outside it. For width 4, bankWidth 2
    // and depth 3, a point 3 m from the line has d = 1, halfway up the bank, and is cut by 1.5.
    const float d = channel_distance(c, p) - 0.5f * c.width;
    if (d <= 0.0f) return c.depth;
    if (d >= c.bankWidth) return 0.0f;
    return c.depth * (1.0f - smoothstep01(d / c.bankWidth));
}

// Dune profile over one crest-to-crest period t in [0, 1): a long windward rise, a short steep lee.
float dune_profile(float t) {
    // Share of the period taken by the rise. Both branches reach 1 here, and the profile is 0 at
    // both ends of the period, so neighbouring dunes join without a step. The half height is at t
    // = 0.39 going up and 0.89 coming down.
    constexpr float crest = 0.78f;
    return t < crest ? smoothstep01(t / crest) : 1.0f - smoothstep01((t - crest) / (1.0f - crest));
}

// Optional layers have their scale checked only when they are switched on, so a zero hillScale is
// accepted while hillHeight is 0. A new divisor in the generator needs its check here.
void validate(const TerrainSettings& s) {
    require_count(kWhat, "width", s.width, 2, 4097);
    require_count(kWhat, "depth", s.depth, 2, 4097);
    require_positive(kWhat, "cellSize", s.cellSize);
    require_range(kWhat, "groundHeight", s.groundHeight, -1e4f, 1e4f);
    for (const TerrainRamp& r : s.ramps) {
        require_range(kWhat, "ramp foot.x", r.foot.x, -1e6f, 1e6f);
        require_range(kWhat, "ramp foot.y", r.foot.y, -1e6f, 1e6f);
        require_range(kWhat, "ramp heading", r.heading, -1e4f, 1e4f);
        require_range(kWhat, "ramp angle", r.angle, 0.1f, 80.0f);
        require_range(kWhat, "ramp backAngle", r.backAngle, 0.1f, 80.0f);
        require_range(kWhat, "ramp sideAngle", r.sideAngle, 0.1f, 80.0f);
        require_positive(kWhat, "ramp height", r.height);
        require_positive(kWhat, "ramp width", r.width);
        require_range(kWhat, "ramp topLength", r.topLength, 0.0f, 1e6f);
    }
    for (const TerrainBump& b : s.bumps) {
        require_range(kWhat, "bump center.x", b.center.x, -1e6f, 1e6f);
        require_range(kWhat, "bump center.y", b.center.y, -1e6f, 1e6f);
        require_positive(kWhat, "bump radius", b.radius);
        require_range(kWhat, "bump height", b.height, -1e4f, 1e4f);
    }
    for (const TerrainFlatZone& z : s.flatZones) {
        require_range(kWhat, "flat zone center.x", z.center.x, -1e6f, 1e6f);
        require_range(kWhat, "flat zone center.y", z.center.y, -1e6f, 1e6f);
        require_positive(kWhat, "flat zone radius", z.radius);
    }
    for (const TerrainFlatArea& a : s.flatAreas) {
        require_range(kWhat, "flat area center.x", a.center.x, -1e6f, 1e6f);
        require_range(kWhat, "flat area center.y", a.center.y, -1e6f, 1e6f);
        require_positive(kWhat, "flat area size.x", a.size.x);
        require_positive(kWhat, "flat area size.y", a.size.y);
        require_range(kWhat, "flat area heading", a.heading, -1e4f, 1e4f);
    }
    require_range(kWhat, "hillHeight", s.hillHeight, -1e4f, 1e4f);
    if (s.hillHeight != 0.0f) require_positive(kWhat, "hillScale", s.hillScale);
    require_range(kWhat, "edgeRise", s.edgeRise, -1e4f, 1e4f);
    if (s.edgeRise != 0.0f) require_positive(kWhat, "edgeWidth", s.edgeWidth);
    require_range(kWhat, "flatBlend", s.flatBlend, 0.0f, 1e5f);
    require_range(kWhat, "duneHeight", s.duneHeight, 0.0f, 1e3f);
    // Gives every dune period at least four grid cells; with cells of 0.5 m the smallest spacing
    // is 2 m. It relies on cellSize having been checked above.
    if (s.duneHeight > 0.0f) require_range(kWhat, "duneSpacing", s.duneSpacing, 4.0f * s.cellSize, 1e5f);
    require_range(kWhat, "duneHeading", s.duneHeading, -1e4f, 1e4f);
    for (const TerrainChannel& c : s.channels) {
        // The size is capped before the cast so that a huge list cannot turn into a small or
        // negative int; the cap is still far over the limit and fails.
        require_count(kWhat, "channel points", static_cast<int>(std::min<size_t>(c.points.size(), 100000)), 2, 4096);
        for (const Vector2& p : c.points) {
            require_range(kWhat, "channel point x", p.x, -1e6f, 1e6f);
            require_range(kWhat, "channel point z", p.y, -1e6f, 1e6f);
        }
        require_range(kWhat, "channel width", c.width, 0.0f, 1e4f);
        require_range(kWhat, "channel depth", c.depth, 0.0f, 1e3f);
        require_positive(kWhat, "channel bankWidth", c.bankWidth);
    }
    require_count(kWhat, "scatteredBumps", s.scatteredBumps, 0, 100000);
    if (s.scatteredBumps > 0) {
        require_positive(kWhat, "scatterMinRadius", s.scatterMinRadius);
        // The minimum is checked first because it serves as the lower bound here. Equal values are
        // accepted and give one fixed radius.
        require_range(kWhat, "scatterMaxRadius", s.scatterMaxRadius, s.scatterMinRadius, 1e5f);
        require_range(kWhat, "scatterMinHeight", s.scatterMinHeight, -1e4f, 1e4f);
        require_range(kWhat, "scatterMaxHeight", s.scatterMaxHeight, s.scatterMinHeight, 1e4f);
    }
    require_range(kWhat, "roughness", s.roughness, 0.0f, 1e4f);
    if (s.roughness > 0.0f) require_positive(kWhat, "roughnessScale", s.roughnessScale);
}

}  // namespace

HeightGrid generate_terrain(const TerrainSettings& s) {
    validate(s);
    std::vector<RampFrame> ramps;
    // The loop variable has to stay a reference, since frame_of keeps its address.
    for (const TerrainRamp& r : s.ramps) ramps.push_back(frame_of(r));
    // Fade of hills and noise toward ramps and flat ground.
    const float margin = std::max({2.0f, 3.0f * s.cellSize, s.flatBlend});

    const float duneSin = std::sin(s.duneHeading * platform::kDeg2Rad), duneCos = std::cos(s.duneHeading * platform::kDeg2Rad);

    HeightGrid grid{s.width, s.depth, s.cellSize, {}, nullptr};
    const Vector2 extent{grid.sizeX(), grid.sizeZ()};

    // Scattered bumps go where they cannot touch a ramp or a flat zone, so those stay exact.
    std::vector<TerrainBump> bumps = s.bumps;
    platform::Random random(s.seed);
    // Each bump has a budget of 50 tries, shared by all: 10 bumps stop after at most 500. On
    // crowded ground fewer bumps than asked for are placed, without an error.
    for (int placed = 0, tries = 0; placed < s.scatteredBumps && tries < s.scatteredBumps * 50; ++tries) {
        // Braces evaluate the four draws from left to right, so their order is fixed. Rejected
        // tries use up draws as well, so moving a ramp can change the bumps that follow.
        TerrainBump b{{random.Range(0.0f, extent.x), random.Range(0.0f, extent.y)},
                      random.Range(s.scatterMinRadius, s.scatterMaxRadius),
                      random.Range(s.scatterMinHeight, s.scatterMaxHeight)};
        bool clear = true;
        // The bump's whole radius plus one cell must fit between its centre and the footprint.
        // Bumps are not tested against each other and may overlap, in which case their heights add
        // up.
        for (const RampFrame& f : ramps) clear = clear && ramp_distance(f, b.center) > b.radius + s.cellSize;
        for (const TerrainFlatZone& z : s.flatZones) {
            clear = clear && Vector2::Distance(z.center, b.center) > z.radius + b.radius + s.cellSize;
        }
        for (const TerrainFlatArea& a : s.flatAreas) clear = clear && area_distance(a, b.center) > b.radius + s.cellSize;
        if (!clear) continue;
        bumps.push_back(b);
        ++placed;
    }

    grid.heights.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.depth));
    for (int iz = 0; iz < s.depth; ++iz) {
        for (int ix = 0; ix < s.width; ++ix) {
            const Vector2 p{ix * s.cellSize, iz * s.cellSize};
            float h = s.groundHeight;
            float top = 0.0f;
            // Overlapping ramps merge at the higher surface instead of stacking.
            for (const RampFrame& f : ramps) top = std::max(top, ramp_height(f, p));
            h += top;
            if (s.roughness > 0.0f || s.hillHeight != 0.0f || s.edgeRise != 0.0f || s.duneHeight > 0.0f) {
                float mask = 1.0f;
                // The mask is 0 on a ramp or flat ground and reaches 1 at margin metres away, with
                // the nearest such shape deciding. With 1 m cells and no flatBlend the margin is
                // 3, so 1.5 m away the layers have half strength. The margin is at least 2, so the
                // division holds for a zero flatBlend.
                for (const RampFrame& f : ramps) mask = std::min(mask, smoothstep01(ramp_distance(f, p) / margin));
                for (const TerrainFlatZone& z : s.flatZones) {
                    mask = std::min(mask, smoothstep01((Vector2::Distance(p, z.center) - z.radius) / margin));
                }
                for (const TerrainFlatArea& a : s.flatAreas) mask = std::min(mask, smoothstep01(area_distance(a, p) / margin));
                if (s.roughness > 0.0f) {
                    const float n = fractal_noise(p.x / s.roughnessScale, p.y / s.roughnessScale, s.seed, 4, 0.5f);
                    // Noise of 0.5 leaves the ground as it is, 0.75 raises it by half the
                    // roughness and 0.25 lowers it by as much.
                    h += mask * s.roughness * (n - 0.5f) * 2.0f;
                }
                if (s.hillHeight != 0.0f) {
                    // Two octaves only: hills are smooth; the roughness adds the small ground.
                    const float n = fractal_noise(p.x / s.hillScale, p.y / s.hillScale, s.seed + 7919, 2, 0.35f);
                    // Stretches the noise around 0.5 so that values below about 0.14 give level
                    // valley floors and those above about 0.86 level tops.
                    h += mask * s.hillHeight * smoothstep01(n * 1.4f - 0.2f);
                }
                if (s.duneHeight > 0.0f) {
                    // Crests across the wind, bent and varied in height by slow noise so they read as sand.
                    const float u = (p.x * duneSin + p.y * duneCos) / s.duneSpacing;
                    // Each layer offsets the seed differently so that its pattern does not follow
                    // the others.
                    const float bend = fractal_noise(p.x / (3.0f * s.duneSpacing), p.y / (3.0f * s.duneSpacing), s.seed + 104729, 2, 0.5f);
                    const float size = fractal_noise(p.x / (2.0f * s.duneSpacing), p.y / (2.0f * s.duneSpacing), s.seed + 1299709, 2, 0.5f);
                    const float t = u + 1.5f * bend;
                    // Subtracting the floor wraps negative positions correctly too: t = -0.25
                    // becomes 0.75, where a plain remainder would stay negative.
                    h += mask * s.duneHeight * (0.35f + 0.9f * size) * dune_profile(t - std::floor(t));
                }
                if (s.edgeRise != 0.0f) {
                    const float border = std::min({p.x, p.y, extent.x - p.x, extent.y - p.y});
                    // Full rise on the border, none from edgeWidth inward; with edgeWidth 10, a
                    // point 5 m in gets half.
                    h += mask * s.edgeRise * smoothstep01(1.0f - border / s.edgeWidth);
                }
            }
            // Bumps skip the mask, so those listed in the settings also shape ramps and flat
            // ground they overlap.
            for (const TerrainBump& b : bumps) h += bump_height(b, p);
            float cut = 0.0f;
            // The deepest cut is taken, so crossing channels do not dig twice. It is subtracted
            // from the finished surface, which makes the channel bottom follow the terrain.
            for (const TerrainChannel& c : s.channels) cut = std::max(cut, channel_cut(c, p));
            h -= cut;
            grid.heights[static_cast<size_t>(iz) * static_cast<size_t>(s.width) + static_cast<size_t>(ix)] = h;
        }
    }
    return grid;
}

MeshData terrain_mesh(const HeightGrid& grid) {
    require_count("terrain_mesh", "width", grid.width, 2, 4097);
    require_count("terrain_mesh", "depth", grid.depth, 2, 4097);
    require_positive("terrain_mesh", "cellSize", grid.cellSize);
    // Must pass before the grid is sampled below, as the loops trust width and depth.
    if (grid.heights.size() != static_cast<size_t>(grid.width) * static_cast<size_t>(grid.depth)) {
        throw std::invalid_argument("terrain_mesh: " + std::to_string(grid.heights.size()) + " heights for a " +
                                    std::to_string(grid.width) + " x " + std::to_string(grid.depth) + " grid");
    }
    for (float h : grid.heights) {
        if (!std::isfinite(h)) throw std::invalid_argument("terrain_mesh: heights must be finite");
    }
    MeshData mesh;
    MeshBuilder b(mesh);
    const float c = grid.cellSize;
    for (int iz = 0; iz < grid.depth; ++iz) {
        for (int ix = 0; ix < grid.width; ++ix) {
            // Central differences (one-sided at the edges) give the smooth normal.
            const int x0 = std::max(ix - 1, 0), x1 = std::min(ix + 1, grid.width - 1);
            const int z0 = std::max(iz - 1, 0), z1 = std::min(iz + 1, grid.depth - 1);
            // The divisor is two cells inside the grid and one at an edge; the minimum of 2 points
            // per side keeps it from being zero.
            const float dx = (grid.at(x1, iz) - grid.at(x0, iz)) / ((x1 - x0) * c);
            const float dz = (grid.at(ix, z1) - grid.at(ix, z0)) / ((z1 - z0) * c);
            // A surface y = h(x, z) has the upward normal (-dh/dx, 1, -dh/dz). Vertices are added
            // row by row along X, the order the quad indices below count on.
            b.vertex({ix * c, grid.at(ix, iz), iz * c}, Vector3{-dx, 1.0f, -dz},
                     {static_cast<float>(ix) / (grid.width - 1), static_cast<float>(iz) / (grid.depth - 1)});
        }
    }
    const auto w = static_cast<uint32_t>(grid.width);
    for (uint32_t iz = 0; iz + 1 < static_cast<uint32_t>(grid.depth); ++iz) {
        for (uint32_t ix = 0; ix + 1 < w; ++ix) {
            // Corners run from a to +X, then +X+Z, then +Z. In a grid 5 points wide, the cell at
            // ix = 2, iz = 1 has a = 7 and uses 7, 8, 13, 12; another order could turn the faces
            // over.
            const uint32_t a = iz * w + ix;
            b.quad(a, a + 1, a + w + 1, a + w);
        }
    }
    return mesh;
}

}  // namespace authoring
