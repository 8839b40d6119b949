#pragma once
// Battle HUD sprites: white shapes with a dark rim, so a tint colours the shape while the rim keeps
// it readable over bright sky and dark ground. Sizes in pixels; row 0 is the top. Bad sizes throw
// std::invalid_argument naming the sprite and the parameter.
#include <string>

#include "authoring/sprites/sdf.h"
#include "authoring/textures/image.h"

namespace authoring::sprites {

/// A shape drawn white inside a dark rim `rim` pixels wide (the rim's alpha is `rimAlpha`).
Image outlined(int width, int height, const Shape& shape, float rim, float rimAlpha = 0.85f);

/// Position marker, pointing down at its tank: "chevron" (foes), "diamond" (friends), "square" (landmarks).
Image hud_marker(const std::string& shape, int size);
/// Aim marker: four arcs of a ring around a centre dot.
Image hud_aim(int size);
/// Lock brackets: four corners of a square, drawn around a locked aim marker.
Image hud_lock(int size);
/// Gun-sight reticle: a centre chevron, a horizontal line with range ticks and a stadia below; dark lines
/// with a light halo, drawn as they are (no tint needed). `width` × `height` pixels. With `indexU`, `indexV`
/// in 0..1 (from the top left) a notch points down at that place: the index a range wheel is read at.
Image hud_reticle(int width, int height, float indexU = -1, float indexV = -1);
/// Range wheel: `ticks` steps around the right half of a ring from the top clockwise, long every `major`;
/// turned anticlockwise by the range, it brings that range's tick to the top.
Image hud_range_wheel(int size, int ticks, int major);
/// A ring with a rim, for radial fills (the reload circle).
Image hud_ring(int size, float thickness);
/// A bar with rounded ends and a rim, `width` × `height` pixels.
Image hud_bar(int width, int height);

}  // namespace authoring::sprites
