/*
 * Draws interface icons as white shapes with alpha coverage. Each icon function checks its size,
 * derives its geometry as fractions of that size, and gives rasterise a lambda that combines sd_
 * distances for one pixel centre. Shapes are joined with unite and removed with cut, and the order
 * of these calls decides which part stays visible. Gear icons also draw text from stroke glyphs,
 * and gear_steps builds the whole set by calling gear_step.
 */
#include "authoring/sprites/sprites.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "authoring/sprites/sdf.h"

namespace authoring::sprites {

using platform::Vector2;

namespace {

constexpr int kMinSize = 8, kMaxSize = 4096;

void require_size(const char* what, const char* name, int size) {
    if (size < kMinSize || size > kMaxSize) {
        throw std::invalid_argument(std::string(what) + ": " + name + " must lie in [" + std::to_string(kMinSize) +
                                    ", " + std::to_string(kMaxSize) + "] pixels, got " + std::to_string(size));
    }
}

void require_pixels(const char* what, const char* name, float value, float lo, float hi) {
    // The negated test also catches NaN, which would pass a plain check for value < lo or value >
    // hi.
    if (!(value >= lo && value <= hi)) {
        throw std::invalid_argument(std::string(what) + ": " + name + " must lie in [" + std::to_string(lo) + ", " +
                                    std::to_string(hi) + "] pixels, got " + std::to_string(value));
    }
}

float unite(float a, float b) { return std::min(a, b); }
// Negating b turns its inside into outside, so the maximum keeps only what is in a and not in b. A
// point 4 deep in a and 1 deep in b gives max(-4, 1) = 1, which is clear.
float cut(float a, float b) { return std::max(a, -b); }

// Points in a unit square scaled to the sprite.
std::vector<Vector2> scaled(std::initializer_list<Vector2> unit, float size) {
    std::vector<Vector2> out;
    for (const Vector2& p : unit) out.push_back(p * size);
    return out;
}

// Points along an arc (degrees; with y down, growing angles turn clockwise on screen).
void arc(std::vector<Vector2>& out, Vector2 c, float r, float from, float to, int steps = 16) {
    // Both ends are included, so steps + 1 points are appended to whatever `out` already holds;
    // glyphs use this to continue a stroke. Angles may pass 360 to keep the sweep in one
    // direction.
    for (int i = 0; i <= steps; ++i) {
        const float a = (from + (to - from) * static_cast<float>(i) / steps) * platform::kDeg2Rad;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
}

// Stroke glyphs in a 0.6 × 1 box (x right, y down): each is a list of polylines.
using Glyph = std::vector<std::vector<Vector2>>;

// Characters without a case give an empty glyph: they draw nothing but still take up width in
// sd_text. The cases cover every character gear_step can produce.
Glyph glyph(char c) {
    std::vector<Vector2> a, b;
    switch (c) {
        case '-': return {{{0.05f, 0.55f}, {0.45f, 0.55f}}};
        case 'N': return {{{0.02f, 1.0f}, {0.02f, 0.0f}, {0.58f, 1.0f}, {0.58f, 0.0f}}};
        case '1': return {{{0.12f, 0.22f}, {0.36f, 0.0f}, {0.36f, 1.0f}}};
        case '2':
            // Runs from the left over the top (270) to the lower right (380, the same as 20
            // degrees); the two points after it add the diagonal and the foot.
            arc(a, {0.3f, 0.28f}, 0.27f, 190.0f, 380.0f);
            a.push_back({0.02f, 1.0f});
            a.push_back({0.6f, 1.0f});
            return {a};
        case '3':
            arc(a, {0.3f, 0.26f}, 0.25f, 200.0f, 450.0f);
            // Starts at the top of the lower bowl, (0.3, 0.5), almost where the upper bowl ends at
            // (0.3, 0.51), so the two strokes overlap in the middle.
            arc(b, {0.3f, 0.75f}, 0.25f, 270.0f, 520.0f);
            return {a, b};
        case '4': return {{{0.46f, 1.0f}, {0.46f, 0.0f}, {0.0f, 0.68f}, {0.6f, 0.68f}}};
        case '5':
            a = {{0.56f, 0.0f}, {0.1f, 0.0f}, {0.06f, 0.46f}};
            // The first arc point lies at about (0.14, 0.46), level with the last corner above, so
            // the joining stroke is horizontal.
            arc(a, {0.3f, 0.7f}, 0.29f, 236.0f, 515.0f);
            return {a};
        case '6':
            arc(a, {0.3f, 0.7f}, 0.28f, 0.0f, 360.0f, 24);
            // Begins at (0.02, 0.7), the leftmost point of the closed bowl, so the stem flows out
            // of it.
            arc(b, {0.6f, 0.7f}, 0.58f, 180.0f, 262.0f);
            return {a, b};
        default: return {};
    }
}

float glyph_width(char c) { return c == '-' ? 0.5f : 0.6f; }

// Distance to a line of stroke text centred at `center`, glyphs `height` pixels tall.
float sd_text(Vector2 p, const std::string& text, Vector2 center, float height, float halfStroke) {
    // Widths and the gap are fractions of the glyph height and become pixels only when multiplied
    // by `height`.
    const float gap = 0.22f;
    float total = 0.0f;
    for (char c : text) total += glyph_width(c) + gap;
    // The loop adds a gap after the last glyph too; removing it keeps the text centred. "-2"
    // measures 0.5 + 0.22 + 0.6 = 1.32, so at height 50 it is 66 pixels wide and starts 33 left of
    // the centre.
    total -= gap;
    float x = center.x - total * height * 0.5f;
    const float top = center.y - height * 0.5f;
    // A large start value means text without strokes reads as far outside.
    float d = 1e9f;
    for (char c : text) {
        for (const auto& line : glyph(c)) {
            std::vector<Vector2> pts;
            for (const Vector2& q : line) pts.push_back({x + q.x * height, top + q.y * height});
            d = std::min(d, sd_polyline(p, pts, halfStroke));
        }
        x += (glyph_width(c) + gap) * height;
    }
    return d;
}

std::vector<Vector2> star(Vector2 c, float outer, float inner) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, since -90 degrees points up with y down, and steps 36 degrees. Even
        // corners are the five tips and odd ones the notches between them, a concave outline that
        // sd_polygon accepts.
        const float a = (-90.0f + 36.0f * i) * platform::kDeg2Rad;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

}  // namespace

Image circle(int size) {
    require_size("circle", "size", size);
    const float s = static_cast<float>(size);
    const Vector2 c{s * 0.5f, s * 0.5f};
    // The radius stops one pixel short of the border, leaving room for the smoothed edge.
    return rasterise(size, size, [=](Vector2 p) { return sd_circle(p, c, s * 0.5f - 1.0f); });
}

Image ring(int size, float thickness) {
    require_size("ring", "size", size);
    const float s = static_cast<float>(size), r = s * 0.5f - 1.0f;
    // The thickness may reach the full radius, where the hole shrinks to a point.
    require_pixels("ring", "thickness", thickness, 0.5f, r);
    const Vector2 c{s * 0.5f, s * 0.5f};
    return rasterise(size, size, [=](Vector2 p) { return cut(sd_circle(p, c, r), sd_circle(p, c, r - thickness)); });
}

Image rounded_box(int width, int height, float cornerRadius, float border) {
    require_size("rounded_box", "width", width);
    require_size("rounded_box", "height", height);
    // The minimum size of 8 still leaves a half size of 3 after the one pixel margin, so the
    // ranges checked next are valid.
    const Vector2 half{width * 0.5f - 1.0f, height * 0.5f - 1.0f};
    require_pixels("rounded_box", "cornerRadius", cornerRadius, 0.0f, std::min(half.x, half.y));
    require_pixels("rounded_box", "border", border, 0.0f, std::min(half.x, half.y));
    const Vector2 c{width * 0.5f, height * 0.5f};
    return rasterise(width, height, [=](Vector2 p) {
        const float outer = sd_box(p, c, half, cornerRadius);
        // Zero border means a filled box. Without this exit the formula below would become the
        // absolute distance and leave only a faint line at the edge.
        if (border <= 0.0f) return outer;
        // The inner edge runs parallel to the outer one, so the border keeps its width round the corners.
        return std::max(outer, -(outer + border));
    });
}

Image arrow(int size) {
    require_size("arrow", "size", size);
    const auto poly = scaled({{0.5f, 0.06f}, {0.9f, 0.5f}, {0.64f, 0.5f}, {0.64f, 0.94f}, {0.36f, 0.94f},
                              {0.36f, 0.5f}, {0.1f, 0.5f}},
                             static_cast<float>(size));
    return rasterise(size, size, [=](Vector2 p) { return sd_polygon(p, poly); });
}

Image crosshair(int size, float thickness) {
    require_size("crosshair", "size", size);
    const float s = static_cast<float>(size);
    require_pixels("crosshair", "thickness", thickness, 0.5f, s * 0.1f);
    const Vector2 c{s * 0.5f, s * 0.5f};
    // The arms end h early because their round caps add it back. At size 100 and thickness 4 they
    // run from 16 to 47 pixels from the centre, and the caps reach 49.
    const float h = thickness * 0.5f, outer = s * 0.5f - 1.0f - h, inner = s * 0.16f;
    return rasterise(size, size, [=](Vector2 p) {
        // The absolute value turns the circle into a thin ring at 0.3 of the size, which the arms
        // cross.
        float d = std::fabs(Vector2::Distance(p, c) - s * 0.3f) - h * 0.75f;
        for (const Vector2 dir : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}}) {
            d = unite(d, sd_segment(p, c + dir * inner, c + dir * outer, h));
        }
        // The lower bound from the size keeps the centre dot visible when the lines are thin.
        return unite(d, sd_circle(p, c, std::max(h, s * 0.025f)));
    });
}

Image padlock(int size) {
    require_size("padlock", "size", size);
    const float s = static_cast<float>(size);
    const Vector2 bodyCentre{s * 0.5f, s * 0.68f}, bodyHalf{s * 0.36f, s * 0.27f};
    const Vector2 hoop{s * 0.5f, s * 0.33f};
    const float hoopRadius = s * 0.22f, hoopHalf = s * 0.06f;
    return rasterise(size, size, [=](Vector2 p) {
        // The shackle: the upper half of a ring and two legs down into the body.
        float shackle = p.y <= hoop.y ? std::fabs(Vector2::Distance(p, hoop) - hoopRadius) - hoopHalf : 1e9f;
        for (float side : {-1.0f, 1.0f}) {
            const float x = hoop.x + side * hoopRadius;
            // The legs start at the height where the half ring stops, with the same radius and
            // half width, so the joint shows no step. They end at the body's centre, hidden by the
            // box united next.
            shackle = unite(shackle, sd_segment(p, {x, hoop.y}, {x, bodyCentre.y}, hoopHalf));
        }
        float d = unite(shackle, sd_box(p, bodyCentre, bodyHalf, s * 0.06f));
        const float keyhole = unite(sd_circle(p, {s * 0.5f, s * 0.63f}, s * 0.065f),
                                    sd_box(p, {s * 0.5f, s * 0.73f}, {s * 0.03f, s * 0.09f}, s * 0.015f));
        // The keyhole is cut last, so it goes through the finished union of body and shackle.
        return cut(d, keyhole);
    });
}

Image coin(int size) {
    require_size("coin", "size", size);
    const float s = static_cast<float>(size), r = s * 0.5f - 1.0f;
    const Vector2 c{s * 0.5f, s * 0.5f};
    const auto emblem = star(c, r * 0.48f, r * 0.2f);
    return rasterise(size, size, [=](Vector2 p) {
        // A band centred at 0.78 of the radius, at least 1.2 pixels wide so it survives at small
        // sizes. At size 102 the radius is 50 and the groove clears distances 37 to 41.
        const float groove = std::fabs(Vector2::Distance(p, c) - r * 0.78f) - std::max(0.6f, r * 0.04f);
        return cut(cut(sd_circle(p, c, r), groove), sd_polygon(p, emblem));
    });
}

Image tank_top(int size) {
    require_size("tank_top", "size", size);
    const float s = static_cast<float>(size);
    const float gap = std::max(1.0f, s * 0.025f);
    const Vector2 turret{s * 0.5f, s * 0.58f};
    return rasterise(size, size, [=](Vector2 p) {
        float tracks = unite(sd_box(p, {s * 0.24f, s * 0.56f}, {s * 0.075f, s * 0.37f}, s * 0.03f),
                             sd_box(p, {s * 0.76f, s * 0.56f}, {s * 0.075f, s * 0.37f}, s * 0.03f));
        // The hull's half width gives up `gap`, which is exactly the space left beside each track.
        // At size 200 the gap is 5: the left track ends at x = 63 and the hull starts at 68.
        const float hull = sd_box(p, {s * 0.5f, s * 0.56f}, {s * 0.185f - gap, s * 0.33f},
                                  s * 0.02f);
        const float tower = unite(sd_circle(p, turret, s * 0.15f),
                                  sd_box(p, {turret.x, turret.y + s * 0.06f}, {s * 0.13f, s * 0.11f}, s * 0.04f));
        // The barrel reaches down to 0.49 of the size, past the turret's top edge at 0.43, so the
        // two join without a seam.
        const float barrel = sd_box(p, {s * 0.5f, s * 0.26f}, {s * 0.028f, s * 0.23f});
        const float gun = unite(tower, barrel);
        // A clear outline around the turret keeps it readable against the hull.
        return unite(cut(unite(tracks, hull), gun - gap), gun);
    });
}

Image tank_side(int size) {
    require_size("tank_side", "size", size);
    const float s = static_cast<float>(size);
    const float gap = std::max(1.0f, s * 0.02f);
    const auto hull = scaled({{0.08f, 0.6f}, {0.12f, 0.5f}, {0.78f, 0.48f}, {0.94f, 0.57f}, {0.9f, 0.6f}}, s);
    const auto tower = scaled({{0.3f, 0.48f}, {0.35f, 0.34f}, {0.6f, 0.33f}, {0.68f, 0.48f}}, s);
    return rasterise(size, size, [=](Vector2 p) {
        // The corner radius equals the half height, so the track ends are half circles.
        float track = sd_box(p, {s * 0.5f, s * 0.74f}, {s * 0.43f, s * 0.12f}, s * 0.12f);
        // Road wheels drawn as thin clear rings inside the track.
        for (int i = 0; i < 5; ++i) {
            const Vector2 w{s * (0.2f + 0.15f * i), s * 0.76f};
            // The absolute value limits the cut to a ring `gap` pixels wide, so the wheel's middle
            // stays white.
            track = cut(track, std::fabs(Vector2::Distance(p, w) - s * 0.055f) - gap * 0.5f);
        }
        // The barrel starts at 0.62 of the width, just inside the sloping front of the tower,
        // which is at about 0.64 at that height.
        const float body = unite(sd_polygon(p, hull), unite(sd_polygon(p, tower),
                                                            sd_box(p, {s * 0.8f, s * 0.4f}, {s * 0.18f, s * 0.022f})));
        // Clears a strip around the body out of the track before adding the body itself, which
        // keeps the two apart to the eye.
        return unite(cut(track, body - gap), body);
    });
}

Image gear_step(int step, int size) {
    require_size("gear_step", "size", size);
    // The range also keeps the text to characters that glyph can draw; a step of 7 would leave an
    // empty frame.
    if (step < -2 || step > 6) {
        throw std::invalid_argument("gear_step: step must lie in [-2, 6], got " + std::to_string(step));
    }
    const float s = static_cast<float>(size);
    const std::string text = step == 0 ? "N" : std::to_string(step);
    const float border = std::max(1.0f, s * 0.06f);
    const Vector2 c{s * 0.5f, s * 0.5f}, half{s * 0.5f - 1.0f, s * 0.5f - 1.0f};
    return rasterise(size, size, [=](Vector2 p) {
        const float frame = sd_box(p, c, half, s * 0.18f);
        // Keeps only the outer `border` pixels of the rounded square, leaving the middle clear for
        // the text.
        const float outline = std::max(frame, -(frame + border));
        return unite(outline, sd_text(p, text, c, s * 0.5f, std::max(0.75f, s * 0.045f)));
    });
}

std::vector<Image> gear_steps(int size) {
    std::vector<Image> icons;
    // The order is fixed, so a step's icon is at index step + 2: -2 at 0, "N" at 2 and 6 at 8. A
    // bad size throws from the first call.
    for (int step = -2; step <= 6; ++step) icons.push_back(gear_step(step, size));
    return icons;
}

Image fire_button(int size) {
    require_size("fire_button", "size", size);
    const float s = static_cast<float>(size), r = s * 0.5f - 1.0f;
    const Vector2 c{s * 0.5f, s * 0.5f};
    const float ringWidth = std::max(1.0f, s * 0.07f);
    return rasterise(size, size, [=](Vector2 p) {
        const float outer = cut(sd_circle(p, c, r), sd_circle(p, c, r - ringWidth));
        // Shell: a case, a driving band gap and a pointed nose made of two arcs.
        const float w = s * 0.11f;
        const float body = sd_box(p, {c.x, s * 0.62f}, {w, s * 0.15f}, s * 0.01f);
        // The overlap of two circles shifted 1.2 w to either side forms the point. Each reaches
        // 2.2 w - 1.2 w = w past the centre line at 0.47 of the size, matching the case's width
        // there.
        const float nose = std::max(sd_circle(p, {c.x - w * 1.2f, s * 0.47f}, w * 2.2f),
                                    sd_circle(p, {c.x + w * 1.2f, s * 0.47f}, w * 2.2f));
        // Keeps only the part of the overlap above the case's top edge and within its width.
        const float noseCut = std::max(nose, std::max(p.y - s * 0.47f, std::fabs(p.x - c.x) - w));
        // Wider than the case (1.5 w against w), so the cut runs from side to side and splits it.
        const float band = sd_box(p, {c.x, s * 0.7f}, {w * 1.5f, std::max(0.5f, s * 0.012f)});
        return unite(outer, cut(unite(body, noseCut), band));
    });
}

}  // namespace authoring::sprites
