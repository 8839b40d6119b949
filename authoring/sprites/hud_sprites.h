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
/// with a light halo, drawn as they are (no tint needed). `width` × `height` pixels.
Image hud_reticle(int width, int height);
/// Range wheel: ticks around the lower half of a ring, long every `major` of `ticks` steps, and an index
/// notch at the top; the wheel turns so the ticks pass the notch.
Image hud_range_wheel(int size, int ticks, int major);
/// A ring with a rim, for radial fills (the reload circle).
Image hud_ring(int size, float thickness);
/// A bar with rounded ends and a rim, `width` × `height` pixels.
Image hud_bar(int width, int height);

}  // namespace authoring::sprites
