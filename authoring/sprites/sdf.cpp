#include "authoring/sprites/sdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace authoring::sprites {

using platform::Vector2;

float sd_circle(Vector2 p, Vector2 center, float radius) { return Vector2::Distance(p, center) - radius; }

float sd_box(Vector2 p, Vector2 center, Vector2 half, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const Vector2 d{std::fabs(p.x - center.x) - half.x + radius, std::fabs(p.y - center.y) - half.y + radius};
    const Vector2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return outside.magnitude() + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

float sd_segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 ab = b - a, ap = p - a;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).magnitude() - halfWidth;
}

float sd_polygon(Vector2 p, const std::vector<Vector2>& v) {
    if (v.size() < 3) return std::numeric_limits<float>::max();
    float d = (p - v[0]).sqrMagnitude();
    float sign = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const float len2 = e.sqrMagnitude();
        const float t = len2 > 0.0f ? std::clamp(Vector2::Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        d = std::min(d, (w - e * t).sqrMagnitude());
        // Crossing count of a ray toward -x decides inside or outside.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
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

Image rasterise(int width, int height, const Shape& shape) {
    Image image = Image::filled(width, height, {1, 1, 1, 0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = shape({x + 0.5f, y + 0.5f});
            // Half a pixel either side of the edge gives the coverage of a pixel-wide filter.
            const float coverage = std::isfinite(d) ? std::clamp(0.5f - d, 0.0f, 1.0f) : (d < 0.0f ? 1.0f : 0.0f);
            image.set(x, y, {1, 1, 1, coverage});
        }
    }
    return image;
}

}  // namespace authoring::sprites
