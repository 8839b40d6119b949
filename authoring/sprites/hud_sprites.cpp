#include "authoring/sprites/hud_sprites.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace authoring::sprites {

using platform::Vector2;

namespace {

constexpr int kMinSize = 8, kMaxSize = 4096;
constexpr float kPi = 3.14159265358979f;

void require_size(const char* what, const char* name, int size) {
    if (size < kMinSize || size > kMaxSize)
        throw std::invalid_argument(std::string(what) + ": " + name + " must lie in [" + std::to_string(kMinSize) + ", " +
                                    std::to_string(kMaxSize) + "] pixels, got " + std::to_string(size));
}

float coverage(float d) { return std::isfinite(d) ? std::clamp(0.5f - d, 0.0f, 1.0f) : (d < 0.0f ? 1.0f : 0.0f); }

/// Rim width that stays visible on small sprites and does not swamp big ones.
float rim_for(float size) { return std::clamp(size * 0.045f, 1.5f, 4.0f); }

struct Segment {
    Vector2 a, b;
    float halfWidth;
};

// A line drawing's segments listed per pixel row. The pictures only read a distance below `reach` (the
// edge's half pixel plus the rim or halo), so a row tests just the segments whose box comes that near:
// the same picture as testing all of them, a fraction of the work on the large sights.
class SegmentRows {
public:
    SegmentRows(std::vector<Segment> segments, int height, float reach) : segments_(std::move(segments)), rows_(height) {
        for (size_t i = 0; i < segments_.size(); ++i) {
            const Segment& s = segments_[i];
            const float pad = s.halfWidth + reach;
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(s.a.y, s.b.y) - pad)));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max(s.a.y, s.b.y) + pad)));
            for (int y = y0; y <= y1; ++y) rows_[y].push_back(static_cast<int>(i));
        }
    }
    /// The least of `d` and the distances from `p` (a pixel centre on row `row`) to the nearby segments.
    float nearest(Vector2 p, int row, float d) const {
        for (int i : rows_[row]) {
            const Segment& s = segments_[i];
            d = std::min(d, sd_segment(p, s.a, s.b, s.halfWidth));
        }
        return d;
    }

private:
    std::vector<Segment> segments_;
    std::vector<std::vector<int>> rows_;
};

}  // namespace

Image outlined(int width, int height, const Shape& shape, float rim, float rimAlpha) {
    Image image = Image::filled(width, height);
    const float dark = 0.06f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = shape({x + 0.5f, y + 0.5f});
            const float inner = coverage(d), outer = coverage(d - rim);
            // Straight alpha: the colour runs from the rim's dark to white as the shape covers the pixel.
            const float a = std::max(inner, outer * rimAlpha);
            const float v = a > 0.0f ? dark + (1.0f - dark) * inner / a : 1.0f;
            image.set(x, y, {v, v, v, a});
        }
    }
    return image;
}

Image hud_marker(const std::string& shape, int size) {
    require_size("hud_marker", "size", size);
    const float s = static_cast<float>(size), rim = rim_for(s), m = rim + 1.0f;
    const Vector2 c{s * 0.5f, s * 0.5f};
    if (shape == "chevron") {
        // A broad arrow head pointing down with a notch on top: reads as "enemy" by shape alone.
        const std::vector<Vector2> poly{{m, m}, {c.x, s * 0.34f}, {s - m, m}, {c.x, s - m}};
        return outlined(size, size, [=](Vector2 p) { return sd_polygon(p, poly); }, rim);
    }
    if (shape == "diamond") {
        const float r = s * 0.5f - m;
        const std::vector<Vector2> poly{{c.x, c.y - r}, {c.x + r * 0.78f, c.y}, {c.x, c.y + r}, {c.x - r * 0.78f, c.y}};
        return outlined(size, size, [=](Vector2 p) { return sd_polygon(p, poly); }, rim);
    }
    if (shape == "square") {
        const float h = s * 0.5f - m;
        return outlined(size, size, [=](Vector2 p) { return sd_box(p, c, {h * 0.8f, h * 0.8f}, s * 0.08f); }, rim);
    }
    throw std::invalid_argument("hud_marker: shape must be \"chevron\", \"diamond\" or \"square\", got \"" + shape + "\"");
}

Image hud_aim(int size) {
    require_size("hud_aim", "size", size);
    const float s = static_cast<float>(size), rim = rim_for(s);
    const Vector2 c{s * 0.5f, s * 0.5f};
    const float r = s * 0.5f - rim - 1.0f - s * 0.04f, half = std::max(1.0f, s * 0.035f);
    return outlined(size, size, [=](Vector2 p) {
        const Vector2 d = p - c;
        float ring = std::fabs(d.magnitude() - r) - half;
        // Gaps on the diagonals leave four arcs facing up, down, left and right.
        const float a = std::atan2(d.y, d.x);
        const float off = std::fabs(std::remainder(a - kPi * 0.25f, kPi * 0.5f));
        const float gap = (0.22f - off) * r;
        ring = std::max(ring, gap);
        return std::min(ring, sd_circle(p, c, std::max(1.5f, s * 0.05f)));
    }, rim);
}

Image hud_lock(int size) {
    require_size("hud_lock", "size", size);
    const float s = static_cast<float>(size), rim = rim_for(s), m = rim + 1.0f;
    const float half = std::max(1.0f, s * 0.035f), len = s * 0.22f;
    return outlined(size, size, [=](Vector2 p) {
        float d = 1e9f;
        for (float sx : {0.0f, 1.0f})
            for (float sy : {0.0f, 1.0f}) {
                const Vector2 k{m + half + sx * (s - 2 * (m + half)), m + half + sy * (s - 2 * (m + half))};
                const float dx = sx > 0 ? -len : len, dy = sy > 0 ? -len : len;
                d = std::min(d, sd_polyline(p, {{k.x + dx, k.y}, k, {k.x, k.y + dy}}, half));
            }
        return d;
    }, rim);
}

Image hud_reticle(int width, int height, float indexU, float indexV) {
    require_size("hud_reticle", "width", width);
    require_size("hud_reticle", "height", height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Vector2 c{w * 0.5f, h * 0.5f};
    const float line = std::max(1.0f, h * 0.0035f), gap = h * 0.06f;
    std::vector<Segment> lines;
    // The aiming chevron: its tip is the line of fire.
    lines.push_back({{c.x - h * 0.035f, c.y + h * 0.04f}, c, line});
    lines.push_back({c, {c.x + h * 0.035f, c.y + h * 0.04f}, line});
    // Horizontal bars left and right with lead ticks, heavier towards the edges.
    for (float side : {-1.0f, 1.0f}) {
        lines.push_back({{c.x + side * gap, c.y}, {c.x + side * w * 0.3f, c.y}, line});
        lines.push_back({{c.x + side * w * 0.3f, c.y}, {c.x + side * w * 0.46f, c.y}, line * 2.0f});
        for (int i = 1; i <= 4; ++i) {
            const float x = c.x + side * (gap + (w * 0.3f - gap) * i / 4.0f);
            const float t = i % 2 == 0 ? h * 0.03f : h * 0.018f;
            lines.push_back({{x, c.y}, {x, c.y - t}, line});
        }
    }
    // The vertical stadia below the chevron with range steps.
    lines.push_back({{c.x, c.y + gap}, {c.x, c.y + h * 0.42f}, line});
    for (int i = 1; i <= 5; ++i) {
        const float y = c.y + gap + (h * 0.3f - gap) * i / 5.0f;
        const float t = i % 2 == 0 ? h * 0.03f : h * 0.016f;
        lines.push_back({{c.x - t, y}, {c.x + t, y}, line});
    }
    const bool index = indexU >= 0.0f && indexU <= 1.0f && indexV >= 0.0f && indexV <= 1.0f;
    const Vector2 tip{indexU * w, indexV * h};
    const std::vector<Vector2> pointer = {{tip.x - h * 0.018f, tip.y - h * 0.03f}, {tip.x + h * 0.018f, tip.y - h * 0.03f}, tip};
    // Dark lines on a light halo: sights are read against a bright view.
    Image image = Image::filled(width, height);
    const float halo = std::max(1.0f, line * 1.2f), reach = halo + 1.0f;
    const SegmentRows rows(std::move(lines), height, reach);
    const float pointerTop = tip.y - h * 0.03f - reach, pointerBottom = tip.y + reach;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Vector2 p{x + 0.5f, y + 0.5f};
            float d = rows.nearest(p, y, std::numeric_limits<float>::max());
            if (index && p.y >= pointerTop && p.y <= pointerBottom) d = std::min(d, sd_polygon(p, pointer));
            const float inner = coverage(d), outer = coverage(d - halo) * 0.45f;
            const float a = std::max(inner, outer);
            const float v = a > 0.0f ? 0.95f - 0.9f * inner / a : 0.0f;
            image.set(x, y, {v, v, v * 0.95f, a});
        }
    return image;
}

Image hud_range_wheel(int size, int ticks, int major) {
    require_size("hud_range_wheel", "size", size);
    if (ticks < 2 || ticks > 400) throw std::invalid_argument("hud_range_wheel: ticks must lie in [2, 400]");
    if (major < 1 || major > ticks) throw std::invalid_argument("hud_range_wheel: major must lie in [1, ticks]");
    const float s = static_cast<float>(size), rim = rim_for(s);
    const Vector2 c{s * 0.5f, s * 0.5f};
    const float r = s * 0.5f - rim - 1.0f, line = std::max(0.8f, s * 0.008f);
    std::vector<Segment> ticksAt;
    for (int i = 0; i <= ticks; ++i) {
        // Tick 0 at the top, then clockwise on screen (y runs down) over half a turn.
        const float t = -kPi * 0.5f + kPi * static_cast<float>(i) / ticks;
        const Vector2 u{std::cos(t), std::sin(t)};
        const float len = i % major == 0 ? s * 0.09f : s * 0.045f;
        ticksAt.push_back({c + u * r, c + u * (r - len), i % major == 0 ? line * 1.6f : line});
    }
    const float edge = rim * 0.7f;
    const SegmentRows rows(std::move(ticksAt), size, edge + 1.0f);
    return outlined(size, size, [&](Vector2 p) {
        // A thin arc over the right half, ticks pointing inwards from it.
        const Vector2 d = p - c;
        const float arc = std::max(std::fabs(d.magnitude() - r) - line, -d.x);
        return rows.nearest(p, static_cast<int>(p.y), arc);
    }, edge);
}

Image hud_ring(int size, float thickness) {
    require_size("hud_ring", "size", size);
    const float s = static_cast<float>(size), rim = rim_for(s);
    if (!(thickness >= 1.0f && thickness <= s * 0.25f))
        throw std::invalid_argument("hud_ring: thickness must lie in [1, size / 4] pixels");
    const Vector2 c{s * 0.5f, s * 0.5f};
    const float r = s * 0.5f - rim - 1.0f - thickness * 0.5f;
    return outlined(size, size, [=](Vector2 p) { return std::fabs(Vector2::Distance(p, c) - r) - thickness * 0.5f; }, rim);
}

Image hud_bar(int width, int height) {
    require_size("hud_bar", "width", width);
    require_size("hud_bar", "height", height);
    const float w = static_cast<float>(width), h = static_cast<float>(height), rim = rim_for(h * 2.0f);
    const Vector2 c{w * 0.5f, h * 0.5f}, half{w * 0.5f - rim - 1.0f, h * 0.5f - rim - 1.0f};
    return outlined(width, height, [=](Vector2 p) { return sd_box(p, c, half, half.y * 0.6f); }, rim);
}

}  // namespace authoring::sprites
