#pragma once
// Track geometry: the link-by-link shoes, the pins between them and the closed belt of a scroll
// track with its texture. Frames: a shoe has its width along X, its wheel side on +Y and its pitch
// along Z; a belt outline is given in (z, y), counter-clockwise seen from +X (forward along the bottom).
#include <vector>

#include "authoring/geometry/mesh_data.h"
#include "authoring/textures/image.h"

namespace authoring {

struct TrackShoeShape {
    float width = 0.5f;        ///< m across the track
    float pitch = 0.16f;       ///< m from pin to pin
    float thickness = 0.06f;   ///< m, plate and grousers together
    float hornGap = 0.26f;     ///< m between the two guide horns, which run either side of the road wheels
    float hornHeight = 0.07f;  ///< m above the plate
};

/// One shoe: a plate with hinge knuckles at both pins and a grouser bar underneath. A horn link
/// also carries the two guide horns; a plain link has a second, split grouser instead, so that
/// the two alternate along a belt.
MeshData track_shoe(const TrackShoeShape& shape, bool hornLink);

/// A pin joining two shoes, across the whole track (along X).
MeshData track_pin(float width, float radius);

/// A closed belt `width` wide and `thickness` deep whose inner face runs along `outline` (at least 3
/// points); u runs along the belt, `uvPerMetre` per metre, v across it. The vertices of point i are
/// 8i..8i+7 (two each for the outer face, the inner face and the two sides), so a group of
/// vertices follows its outline point.
MeshData scroll_belt(const std::vector<platform::Vector2>& outline, float width, float thickness, float uvPerMetre);

/// The belt texture: `shoes` shoes along u (alternating horn and plain links), grousers dark.
Image track_belt_texture(int size, int shoes);

}  // namespace authoring
