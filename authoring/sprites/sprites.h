#pragma once
// UI sprites: white anti-aliased shapes on a transparent background, so the UI tints them.
// Sizes are in pixels; every shape keeps a pixel of margin so its edge is never cut. Row 0 is the top
// ("up" in the descriptions). Bad sizes throw std::invalid_argument naming the sprite and the parameter.
#include <vector>

#include "authoring/textures/image.h"

namespace authoring::sprites {

/// Filled disc filling the square.
Image circle(int size);
/// Ring of `thickness` pixels whose outer edge fills the square.
Image ring(int size, float thickness);
/// Box with rounded corners; `border` above 0 draws only an outline that many pixels wide.
Image rounded_box(int width, int height, float cornerRadius, float border = 0.0f);
/// Arrow pointing up.
Image arrow(int size);
/// Reticle: four ticks around a clear centre, a thin circle and a centre dot; `thickness` in pixels.
Image crosshair(int size, float thickness = 2.0f);
/// Padlock icon, shackle closed, keyhole cut out.
Image padlock(int size);
/// Coin: disc with a groove near the rim and a star cut out of the middle.
Image coin(int size);
/// Tank seen from above, gun pointing up.
Image tank_top(int size);
/// Tank seen from its left side, gun pointing right.
Image tank_side(int size);
/// Gear step icon: the step as strokes (-2, -1, N, 1 .. 6) in a rounded frame; step in -2..6.
Image gear_step(int step, int size);
/// All gear step icons, lowest step (-2) first.
std::vector<Image> gear_steps(int size);
/// Fire button: ring around an upright shell.
Image fire_button(int size);

}  // namespace authoring::sprites
