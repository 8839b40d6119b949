#pragma once
// Scenery meshes, coloured through the palette texture (every vertex's uv sits on a palette cell),
// so any mix of them draws with one material. Also offered to data files as mesh generators:
//   {"shape": "house", "width": 7, "depth": 6, "wall_height": 3, "roof_height": 2, "seed": 1}
//   {"shape": "wall", ...}, "fence", "rock", "tree", "pine", "bridge", "ruin", "crate".
// Bad parameters throw std::invalid_argument naming the shape and the parameter. All stand on y = 0.
#include <cstdint>

#include "authoring/geometry/mesh_data.h"

namespace authoring {

/// Cells of the palette texture (textures::palette).
enum class Paint { Plaster, Plaster2, Roof, Roof2, Glass, Wood, DarkWood, Stone, DarkStone, Leaves, Leaves2, Bark,
                   Needles, Rust, Count };
/// The uv at the middle of a paint's cell.
platform::Vector2 paint_uv(Paint p);
/// Sets every uv of `part` to the paint.
MeshData painted(MeshData part, Paint p);

/// A house: plastered walls with windows and a door, a gabled tiled roof with eaves and a chimney.
MeshData house(float width, float depth, float wallHeight, float roofHeight, uint64_t seed = 1);
/// A stone wall along +Z from -length/2 to +length/2, with a cap.
MeshData wall(float length, float height, float thickness);
/// A fence section along +Z: two posts and two rails.
MeshData fence(float length, float height);
/// A boulder about `radius` across, lumpy by the seed.
MeshData rock(float radius, uint64_t seed = 1);
/// A leafy tree: trunk and a crown of a few lumps.
MeshData tree(float height, float crownRadius, uint64_t seed = 1);
/// A conifer: trunk and stacked cones.
MeshData pine(float height, float radius);
/// A bridge along +Z: deck, kerbs and rails, and two piers; its deck top at `deckHeight`.
MeshData bridge(float length, float width, float deckHeight);
/// A burnt-out house: broken walls of uneven height, no roof.
MeshData ruin(float width, float depth, float height, uint64_t seed = 1);
/// A wooden crate with a darker frame.
MeshData crate(float size);

}  // namespace authoring
