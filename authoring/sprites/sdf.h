#pragma once
// Signed distances in pixels (negative inside), the building blocks of the sprites.
#include <functional>
#include <vector>

#include "authoring/textures/image.h"

namespace authoring::sprites {

/// Signed distance in pixels from a point (x right, y down, origin at the top-left corner).
using Shape = std::function<float(platform::Vector2)>;

float sd_circle(platform::Vector2 p, platform::Vector2 center, float radius);
/// Box of half size `half` with corners rounded by `radius` (pixels; clamped to the half size).
float sd_box(platform::Vector2 p, platform::Vector2 center, platform::Vector2 half, float radius = 0.0f);
/// Stroke of `halfWidth` pixels around the segment a-b, with round ends.
float sd_segment(platform::Vector2 p, platform::Vector2 a, platform::Vector2 b, float halfWidth);
/// Exact distance to a simple polygon given in either direction (concave allowed).
float sd_polygon(platform::Vector2 p, const std::vector<platform::Vector2>& polygon);
/// Stroke of `halfWidth` pixels along an open polyline.
float sd_polyline(platform::Vector2 p, const std::vector<platform::Vector2>& points, float halfWidth);

/// White image whose alpha is the shape's pixel coverage, for the UI to tint.
Image rasterise(int width, int height, const Shape& shape);
/// The same picture for a shape whose value changes by at most the distance moved (the sd_ functions and
/// their min, max and negation are): blocks of pixels far outside or deep inside are filled from the
/// value at their centre.
Image rasterise_distance(int width, int height, const Shape& shape);

}  // namespace authoring::sprites
