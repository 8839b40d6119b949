/*
 * Draws a grey picture of an input device with the controls in use lit, on a transparent
 * background. control_layout checks the size, picks the drawing helpers by layout name, and they
 * queue shapes on a Canvas; pixels are made only when Render runs at the end. The order of calls
 * matters, since a fill covers what was queued before it and a cut removes only that. Coordinates
 * are in pixels with y pointing down, and nearly all sizes are fractions of the image or device,
 * so the drawing scales with the request.
 */
#include "authoring/sprites/control_sprites.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/sprites/sdf.h"

namespace authoring::sprites {

using platform::Vector2;

namespace {

constexpr float kDevice = 0.42f;  // grey of the device's body and idle controls
constexpr float kActive = 1.0f;   // the controls the scheme uses

/// Shapes painted in order, each over the ones before, in its own grey.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h) {}
    void Fill(float grey, const Shape& shape) { layers_.push_back({grey, shape, false}); }
    /// An outline of the shape, `width` pixels wide inside its edge.
    void Outline(float grey, const Shape& shape, float width) {
        // Captured by value because the lambda is called from Render, long after this method has
        // returned.
        layers_.push_back({grey, [shape, width](Vector2 p) {
                               const float d = shape(p);
                               // Distances are negative inside, so the result is negative only in
                               // the band from -width to 0. With width 4, d = -1 gives -1 and is
                               // painted; d = -10 gives 6 and is left empty.
                               return std::max(d, -(d + width));
                           }, false});
    }
    /// Cuts the shape out of everything painted before.
    void Cut(const Shape& shape) { layers_.push_back({0, shape, true}); }
    // Each layer is rasterised over the whole image, so the cost is layers times pixels;
    // keyboard_mouse queues 22 layers.
    Image Render() const {
        Image out = Image::filled(w_, h_, {1, 1, 1, 0});
        for (const Layer& l : layers_) {
            // Every layer is a true distance (boxes, circles, strokes, polygons and their outlines).
            const Image cover = rasterise_distance(w_, h_, l.shape);
            for (size_t i = 0; i < out.rgba.size(); i += 4) {
                // Only the alpha of the rasterised layer is used, as the share of the pixel that
                // the shape covers.
                const float a = cover.rgba[i + 3] / 255.0f;
                if (a <= 0) continue;
                const float oldA = out.rgba[i + 3] / 255.0f;
                if (l.cut) {
                    // A cut lowers alpha and leaves the grey alone: half cover on an opaque pixel
                    // leaves alpha at 0.5.
                    out.rgba[i + 3] = to_byte(oldA * (1 - a));
                    continue;
                }
                const float oldGrey = out.rgba[i] / 255.0f;
                const float newA = a + oldA * (1 - a);
                // Dividing by the new alpha keeps the grey unmultiplied. Half-covering opaque 0.42
                // with white gives 0.5 + 0.21 = 0.71; over an empty pixel the old grey has no
                // weight, so edges keep the layer's own grey.
                const float grey = newA > 0 ? (l.grey * a + oldGrey * oldA * (1 - a)) / newA : 0;
                out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = to_byte(grey);
                out.rgba[i + 3] = to_byte(newA);
            }
        }
        return out;
    }

private:
    struct Layer { float grey; Shape shape; bool cut; };
    int w_, h_;
    std::vector<Layer> layers_;
};

// Both helpers return closures that hold copies of their arguments, so they stay valid until
// Render.
Shape box(Vector2 c, Vector2 half, float r) { return [=](Vector2 p) { return sd_box(p, c, half, r); }; }
Shape circle(Vector2 c, float r) { return [=](Vector2 p) { return sd_circle(p, c, r); }; }

// A keyboard's left block with W A S D lit; `space` lights the space bar too.
void keyboard(Canvas& c, Vector2 origin, float key, bool space) {
    const float gap = key * 0.18f;
    auto keyAt = [&](float col, float row, float width, float grey) {
        // Columns and rows count in steps of key plus gap from the top left origin, while width
        // scales the key alone. With key 10 the step is 11.8, so column 1.4 starts 16.52 pixels
        // from the origin.
        const Vector2 centre{origin.x + col * (key + gap) + width * key * 0.5f, origin.y + row * (key + gap) + key * 0.5f};
        c.Fill(grey, box(centre, {width * key * 0.5f, key * 0.5f}, key * 0.18f));
    };
    for (int col = 0; col < 6; ++col) {
        keyAt(col + 0.0f, 0, 1, kDevice);
        // The shifts of 0.4 and 0.7 stagger the rows, so W at 1.4 sits above and between A at 0.7
        // and S at 1.7.
        keyAt(col + 0.4f, 1, 1, (col == 1) ? kActive : kDevice);
        keyAt(col + 0.7f, 2, 1, (col >= 0 && col <= 2) ? kActive : kDevice);
    }
    keyAt(1.5f, 3, 3.4f, space ? kActive : kDevice);
}

// A mouse seen from above, its left button lit.
void mouse(Canvas& c, Vector2 centre, float h) {
    const float w = h * 0.62f;
    c.Fill(kDevice, box(centre, {w * 0.5f, h * 0.5f}, w * 0.48f));
    c.Fill(kActive, box({centre.x - w * 0.25f, centre.y - h * 0.25f}, {w * 0.22f, h * 0.22f}, w * 0.16f));
    // The slit between the buttons has to come after the body, or the body would fill it again.
    c.Cut([=](Vector2 p) { return sd_segment(p, {centre.x, centre.y - h * 0.48f}, {centre.x, centre.y - h * 0.02f}, h * 0.02f); });
}

// A phone on its side with its screen cut out; returns the screen's half size.
Vector2 phone(Canvas& c, Vector2 centre, Vector2 half) {
    c.Outline(kDevice, box(centre, half, half.y * 0.22f), half.y * 0.07f);
    // The outline's inner edge is at 0.93 of the half height, so controls placed within this area
    // keep clear of the frame.
    return {half.x * 0.84f, half.y * 0.82f};
}

void stick(Canvas& c, Vector2 centre, float r) {
    // The ring's inner edge is at 0.84 r and the knob ends at 0.42 r, which leaves a clear gap
    // between them.
    c.Outline(kActive, circle(centre, r), r * 0.16f);
    c.Fill(kActive, circle(centre, r * 0.42f));
}

// A gamepad's body; `sticks` lights the thumbsticks and face buttons, `triggers` the shoulders.
void gamepad(Canvas& c, Vector2 centre, float w, bool sticks, bool triggers) {
    const float h = w * 0.5f;
    const float shoulders = triggers ? kActive : kDevice;
    for (float side : {-1.0f, 1.0f}) {
        // This lower pair ends 0.42 h above the centre and the body starts at 0.4 h, so a thin gap
        // keeps them apart.
        c.Fill(shoulders, box({centre.x + side * w * 0.3f, centre.y - h * 0.52f}, {w * 0.13f, h * 0.1f}, h * 0.08f));
        c.Fill(shoulders, box({centre.x + side * w * 0.3f, centre.y - h * 0.74f}, {w * 0.09f, h * 0.09f}, h * 0.07f));
    }
    c.Fill(kDevice, box({centre.x, centre.y - h * 0.1f}, {w * 0.34f, h * 0.3f}, h * 0.28f));
    for (float side : {-1.0f, 1.0f})
        c.Fill(kDevice, circle({centre.x + side * w * 0.3f, centre.y + h * 0.12f}, h * 0.38f));
    const float lit = sticks ? kActive : 0.75f;
    // The wider hole is cut first and the disc painted into it, leaving a clear ring 0.06 h wide.
    // In the other order the cut would erase the disc.
    c.Cut(circle({centre.x - w * 0.3f, centre.y - h * 0.1f}, h * 0.2f));
    c.Fill(lit, circle({centre.x - w * 0.3f, centre.y - h * 0.1f}, h * 0.14f));
    c.Cut(circle({centre.x + w * 0.12f, centre.y + h * 0.2f}, h * 0.17f));
    c.Fill(lit, circle({centre.x + w * 0.12f, centre.y + h * 0.2f}, h * 0.12f));
    const Vector2 pad{centre.x - w * 0.12f, centre.y + h * 0.2f};
    c.Cut(box(pad, {h * 0.15f, h * 0.05f}, 1));
    c.Cut(box(pad, {h * 0.05f, h * 0.15f}, 1));
    const Vector2 face{centre.x + w * 0.3f, centre.y - h * 0.1f};
    // Neighbouring holes are about 0.18 h apart and 0.13 h across, so they do not touch. They stay
    // empty unless the sticks are lit.
    for (Vector2 d : {Vector2{0, -1}, Vector2{0, 1}, Vector2{-1, 0}, Vector2{1, 0}})
        c.Cut(circle({face.x + d.x * h * 0.13f, face.y + d.y * h * 0.13f}, h * 0.065f));
    if (sticks)
        for (Vector2 d : {Vector2{0, -1}, Vector2{0, 1}, Vector2{-1, 0}, Vector2{1, 0}})
            c.Fill(kActive, circle({face.x + d.x * h * 0.13f, face.y + d.y * h * 0.13f}, h * 0.05f));
}

}  // namespace

Image control_layout(int width, int height, std::string_view layout) {
    if (width < 32 || width > 4096) throw std::invalid_argument("control_layout: width must lie in [32, 4096] pixels");
    if (height < 32 || height > 4096) throw std::invalid_argument("control_layout: height must lie in [32, 4096] pixels");
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Vector2 mid{w * 0.5f, h * 0.5f};
    Canvas c(width, height);
    if (layout == "keyboard_mouse" || layout == "mouse_pointer") {
        // Taking the smaller limit keeps the block inside wide and tall images alike. At 400 by
        // 200 the key is min(34, 32) = 32, and the four rows run from about y = 30 to 175.
        const float key = std::min(w * 0.085f, h * 0.16f);
        keyboard(c, {w * 0.06f, h * 0.5f - key * 2.2f}, key, layout == "keyboard_mouse");
        mouse(c, {w * 0.82f, h * 0.5f}, std::min(h * 0.62f, w * 0.3f));
        if (layout == "mouse_pointer") {
            // The arrow says the pointer aims where it points.
            const Vector2 tip{w * 0.66f, h * 0.16f};
            const float s = h * 0.2f;
            c.Fill(kActive, [=](Vector2 p) {
                return sd_polygon(p, {tip, {tip.x, tip.y + s}, {tip.x + s * 0.28f, tip.y + s * 0.74f},
                                      {tip.x + s * 0.62f, tip.y + s * 0.72f}});
            });
        }
    } else if (layout == "touch_one_stick" || layout == "touch_two_sticks") {
        // Each half size is limited by both image sides, which keeps the phone close to twice as
        // wide as high: 180 by 88 for a 400 by 200 image.
        const Vector2 half{std::min(w * 0.46f, h * 0.9f), std::min(h * 0.44f, w * 0.23f)};
        const Vector2 screen = phone(c, mid, half);
        const float r = screen.y * 0.36f;
        // Centres sit 1.3 r in from the screen's corner, so 0.3 r remains between ring and screen
        // edge.
        stick(c, {mid.x - screen.x + r * 1.3f, mid.y + screen.y - r * 1.3f}, r);
        if (layout == "touch_two_sticks") {
            stick(c, {mid.x + screen.x - r * 1.3f, mid.y + screen.y - r * 1.3f}, r);
            c.Fill(kActive, circle({mid.x + screen.x - r * 0.8f, mid.y - screen.y + r * 0.9f}, r * 0.45f));
        } else {
            // Fire, with the lock and sight buttons in an arc above it.
            const Vector2 fire{mid.x + screen.x - r * 1.2f, mid.y + screen.y - r * 1.2f};
            c.Fill(kActive, circle(fire, r * 0.8f));
            for (int i = 0; i < 3; ++i) {
                // Gives 99, 135 and 171 degrees. The sine is subtracted because y points down, so
                // the arc runs from just above the fire button round to its left.
                const float a = 3.1416f * (0.55f + 0.2f * static_cast<float>(i));
                c.Fill(kDevice + 0.25f, circle({fire.x + std::cos(a) * r * 1.9f, fire.y - std::sin(a) * r * 1.9f}, r * 0.34f));
            }
        }
    } else if (layout == "gamepad" || layout == "gamepad_triggers") {
        // The centre is lowered because the shoulders reach further up than the grips reach down.
        // At 400 by 200 the pad is 240 wide and spans about y = 20 to 180.
        gamepad(c, {mid.x, mid.y + h * 0.1f}, std::min(w * 0.8f, h * 1.2f), layout == "gamepad", layout == "gamepad_triggers");
    } else {
        throw std::invalid_argument("control_layout: layout must be keyboard_mouse, mouse_pointer, touch_one_stick, "
                                    "touch_two_sticks, gamepad or gamepad_triggers, not \"" + std::string(layout) + "\"");
    }
    return c.Render();
}

}  // namespace authoring::sprites
