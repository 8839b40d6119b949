/*
 * Computes signed distances to basic shapes and turns a distance function into an image. The sd_
 * functions return pixels, negative inside, so callers can combine shapes with min, max and
 * negation before drawing. Both rasterisers sample the shape at pixel centres and map the distance
 * to alpha through coverage; the block version first probes block centres to skip work.
 */
#include "authoring/sprites/sdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace authoring::sprites {

using platform::Vector2;

float sd_circle(Vector2 p, Vector2 center, float radius) { return Vector2::Distance(p, center) - radius; }

float sd_box(Vector2 p, Vector2 center, Vector2 half, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // The box is shrunk by the radius and the result grown back by it, which rounds the corners.
    // With half size (10, 5) and radius 2, a point 12 to the right of the centre gives d = (4, -3)
    // and a distance of 4 - 2 = 2.
    const Vector2 d{std::fabs(p.x - center.x) - half.x + radius, std::fabs(p.y - center.y) - half.y + radius};
    const Vector2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return outside.magnitude() + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

float sd_segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 ab = b - a, ap = p - a;
    const float len2 = ab.sqrMagnitude();
    // The clamp holds the nearest point between a and b, which makes the ends round. A segment of
    // zero length takes t = 0 and becomes a dot instead of dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).magnitude() - halfWidth;
}

float sd_polygon(Vector2 p, const std::vector<Vector2>& v) {
    // With too few corners there is no area, so the value reads as far outside and draws nothing.
    if (v.size() < 3) return std::numeric_limits<float>::max();
    // Distances stay squared through the loop, so one square root at the end is enough.
    float d = (p - v[0]).sqrMagnitude();
    float sign = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const float len2 = e.sqrMagnitude();
        const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        d = std::min(d, (w - e * t).sqrMagnitude());
        // Crossing count of a ray toward -x decides inside or outside.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // One end of an edge is compared with >= and the other with <, so a ray through a shared
        // corner does not count it twice. Testing both edge directions lets the corners run either
        // way round.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float sd_polyline(Vector2 p, const std::vector<Vector2>& points, float halfWidth) {
    if (points.empty()) return std::numeric_limits<float>::max();
    if (points.size() == 1) return Vector2::Distance(p, points[0]) - halfWidth;
    float d = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, sd_segment(p, points[i], points[i + 1], halfWidth));
    return d;
}

namespace {

// Half a pixel either side of the edge gives the coverage of a pixel-wide filter.
float coverage(float d) { return std::isfinite(d) ? std::clamp(0.5f - d, 0.0f, 1.0f) : (d < 0.0f ? 1.0f : 0.0f); }

void rasteriseBlock(Image& image, const Shape& shape, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) image.set(x, y, {1, 1, 1, coverage(shape({x + 0.5f, y + 0.5f}))});
}

}  // namespace

// Evaluates the shape at every pixel, so unlike rasterise_distance it sets no limit on how fast
// the value may change.
Image rasterise(int width, int height, const Shape& shape) {
    Image image = Image::filled(width, height, {1, 1, 1, 0});
    rasteriseBlock(image, shape, 0, 0, width, height);
    return image;
}

Image rasterise_distance(int width, int height, const Shape& shape) {
    // Every pixel centre of an 8 × 8 block lies within 4·√2 ≈ 5.66 px of the block's centre, so a value
    // beyond half a pixel plus that (with room for rounding) decides the whole block.
    constexpr int kBlock = 8;
    constexpr float kDecided = 0.5f + 6.0f;
    Image image = Image::filled(width, height, {1, 1, 1, 0});
    for (int y0 = 0; y0 < height; y0 += kBlock)
        for (int x0 = 0; x0 < width; x0 += kBlock) {
            const int x1 = std::min(x0 + kBlock, width), y1 = std::min(y0 + kBlock, height);
            // Blocks cut off by the right or bottom border still probe the centre of the full
            // block; their pixels are a subset of it, so the distance bound holds.
            const float d = shape({x0 + kBlock * 0.5f, y0 + kBlock * 0.5f});
            if (d > kDecided) continue;  // outside: stays clear
            if (d < -kDecided) {
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) image.set(x, y, {1, 1, 1, 1});
                continue;
            }
            rasteriseBlock(image, shape, x0, y0, x1, y1);
        }
    return image;
}

}  // namespace authoring::sprites
