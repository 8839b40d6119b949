/*
 * Turns images into coloured, textured triangles and describes their fields for data files.
 * Image::Paint takes the tinted colour, optionally fits the rect to the sprite's aspect, then
 * branches by type: one quad, nine sliced patches, a cropped quad or a radial fan. UiPainter maps
 * local points to the screen and flips v, since callers give uv with v up and the vertices need it
 * down. NamedSprite is separate from painting and makes a sprite from a registered generator.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/asset_generators.h"
#include "platform/render/render_codecs.h"
#include "platform/render/texture.h"

namespace platform {

// The spellings accepted in data files; a new enum value needs an entry here and a larger array
// size.
template <> struct EnumNames<ImageType> {
    static constexpr std::array<std::pair<std::string_view, ImageType>, 3> values{{
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}}};
};
template <> struct EnumNames<FillMethod> {
    static constexpr std::array<std::pair<std::string_view, FillMethod>, 3> values{{
        {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}}};
};
template <> struct FieldCodec<ImageType> : NamedEnumCodec<ImageType> {};
template <> struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod> {};
// All or nothing: the numbers are gathered first, so a wrong length such as [1, 2, 3] or a value
// that is not finite reports failure and leaves out untouched.
template <> struct FieldCodec<Vector4> {
    static std::string expected() { return "an array of 4 numbers"; }
    static void read(const nlohmann::json& j, Vector4& out, LoadContext& ctx) {
        float f[4];
        bool ok = j.is_array() && j.size() == 4;
        for (size_t i = 0; ok && i < 4; ++i) ok = detail::readNumber(j[i], f[i]) && std::isfinite(f[i]);
        if (ok) out = {f[0], f[1], f[2], f[3]}; else ctx.Fail(expected());
    }
    static void remap(Vector4&, const CloneContext&) {}
};

namespace {
// The tint is left out on purpose of these fields: it is run-time state that a selectable sets.
const Register<Graphic> graphicType("Graphic", [](TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
});
const Register<Image> imageType("Image", [](TypeBuilder<Image>& t) { Image::Describe(t); });

Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// Adds the rect only when missing, so a graphic set up without one still has a place to be drawn
// in.
void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

Color Graphic::drawColor() const { return times(color, tint); }

void UiPainter::Quad(const Rect& r, const Rect& uv, const Color& c, const std::shared_ptr<Texture>& tex) {
    auto v = [&](float x, float y, float u, float w) { return UiVertex{map(x, y), {u, 1.0f - w}, c}; };
    // Corners run bottom-left, top-left, top-right, bottom-right, each paired with its own uv
    // corner.
    const UiVertex q[4] = {
        v(r.x, r.y, uv.x, uv.y), v(r.x, r.y + r.height, uv.x, uv.y + uv.height),
        v(r.x + r.width, r.y + r.height, uv.x + uv.width, uv.y + uv.height), v(r.x + r.width, r.y, uv.x + uv.width, uv.y)};
    list.AddQuad(q, tex);
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.base<Graphic>();
    t.field("sprite", &Image::sprite);
    t.field("border", &Image::border);
    t.field("imageType", &Image::type);  // "type" names the component in data files
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("fillAmount", &Image::fillAmount_);
    t.field("preserveAspect", &Image::preserveAspect);
}

// Clamps again on reading because the described field writes fillAmount_ directly, past the
// setter.
float Image::fillAmount() const { return std::isfinite(fillAmount_) ? std::clamp(fillAmount_, 0.0f, 1.0f) : 0.0f; }
void Image::setFillAmount(float v) { fillAmount_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

namespace {

// Cuts rect and sprite into a 3 by 3 grid: corners keep their border size while the edges and the
// middle stretch. Without a sprite the texture size counts as 1, which avoids dividing by zero.
void paintSliced(UiPainter& p, const Rect& r, const Image& img, const Color& c) {
    const float tw = img.sprite ? static_cast<float>(img.sprite->width()) : 1.0f;
    const float th = img.sprite ? static_cast<float>(img.sprite->height()) : 1.0f;
    float l = std::max(0.0f, img.border.x), b = std::max(0.0f, img.border.y);
    float rr = std::max(0.0f, img.border.z), t = std::max(0.0f, img.border.w);
    // Borders wider than the rect shrink together, so the corners never overlap.
    float sx = (l + rr) > r.width && l + rr > 0 ? r.width / (l + rr) : 1.0f;
    float sy = (b + t) > r.height && b + t > 0 ? r.height / (b + t) : 1.0f;
    // Borders of 20 and 30 in a rect 100 wide cut at 0, 20, 70 and 100. At a width of 40 they
    // shrink by 0.8 and cut at 0, 16, 16 and 40, so the middle column is empty and skipped below.
    const float xs[4] = {r.x, r.x + l * sx, r.x + r.width - rr * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b * sy, r.y + r.height - t * sy, r.y + r.height};
    // Taken from the unshrunk borders, so a squeezed corner still shows its whole part of the
    // sprite: a border of 16 on a sprite 64 wide ends at u 0.25.
    const float us[4] = {0, l / tw, 1 - rr / tw, 1};
    const float vs[4] = {0, b / th, 1 - t / th, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Rect q{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (q.width <= 0 || q.height <= 0) continue;
            p.Quad(q, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c, img.sprite);
        }
}

// Draws a triangle fan from the centre to points on the rect's outline. The rim needs a point at
// the start, at the end and at each corner the sweep passes, or the outline would be cut across
// the corners.
void paintRadial(UiPainter& p, const Rect& r, const Image& img, const Color& c, float fill) {
    if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    const Vector2 centre{r.x + hw, r.y + hh};
    static constexpr float kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
    const float start = kStart[std::clamp(img.fillOrigin, 0, 3)];
    const float dir = img.fillClockwise ? -1.0f : 1.0f;
    const float sweep = fill * 360.0f;
    std::array<float, 6> offs{};
    int n = 0;
    offs[n++] = 0;
    // Corner angles counterclockwise from the right: top-right, top-left, bottom-left,
    // bottom-right. In a square they are 45, 135, 225 and 315.
    const float corners[4] = {std::atan2(hh, hw) * kRad2Deg, 180 - std::atan2(hh, hw) * kRad2Deg,
                              180 + std::atan2(hh, hw) * kRad2Deg, 360 - std::atan2(hh, hw) * kRad2Deg};
    for (float ca : corners) {
        // Degrees travelled from the start to this corner in the fill direction; adding 720 keeps
        // fmod's input positive. A square filled clockwise from the bottom (270) reaches the
        // corner at 225 after 45 degrees and the one at 135 after 135. At half fill the sweep is
        // 180, so just these two are kept, found in the order 135, 45, hence the sort.
        float off = std::fmod(dir * (ca - start) + 720.0f, 360.0f);
        if (off > 0 && off < sweep) offs[n++] = off;
    }
    offs[n++] = sweep;
    // At most six angles: an insertion sort (std::sort trips a false bounds warning here).
    for (int i = 1; i < n; ++i)
        for (int k = i; k > 0 && offs[k - 1] > offs[k]; --k) std::swap(offs[k - 1], offs[k]);
    auto edge = [&](float off) {
        float a = (start + dir * off) * kDeg2Rad;
        Vector2 d{std::cos(a), std::sin(a)};
        // Distance along the ray to whichever side it meets first. A nearly axis-parallel ray gets
        // a huge distance for the side it would miss, instead of a division by almost zero.
        float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f, std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f);
        return centre + d * t;
    };
    auto vert = [&](Vector2 l) {
        // The uv follows the point's place in the full rect, so the fill uncovers the sprite
        // without distorting it.
        return UiVertex{p.map(l), {(l.x - r.x) / r.width, 1.0f - (l.y - r.y) / r.height}, c};
    };
    uint32_t base = p.list.Begin(img.sprite);
    p.list.AddVertex(vert(centre));
    for (int i = 0; i < n; ++i) p.list.AddVertex(vert(edge(offs[i])));
    // Vertex base is the centre and base + 1 + i the rim point i, so n rim points make n - 1
    // triangles.
    for (int i = 0; i + 1 < n; ++i) p.list.AddTriangle(base, base + 1 + i, base + 2 + i);
}

}  // namespace

std::shared_ptr<Texture> NamedSprite(std::string_view name, nlohmann::json params) {
    const TextureGenerator* g = AssetGenerators::FindTexture(name);
    if (!g) return nullptr;
    try {
        // params is a by-value copy, so the caller's object is unchanged. Inside the try because
        // indexing by key throws when the JSON is, say, an array.
        params["generate"] = name;
        return (*g)(params);
    } catch (const std::exception& e) {
        Log::Warning("sprite '" + std::string(name) + "': " + e.what());
        return nullptr;
    }
}

void Image::Paint(UiPainter& p, const Rect& rect) const {
    const Color c = drawColor();
    Rect r = rect;
    if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0 && r.width > 0 && r.height > 0) {
        float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
        // Fits the sprite centred inside the rect. A 100 by 50 sprite in a rect of 300 by 100
        // becomes 200 wide and moves right by 50; in 100 by 100 it becomes 50 high and moves up by
        // 25.
        if (r.width / r.height > aspect) { float w = r.height * aspect; r.x += (r.width - w) * 0.5f; r.width = w; }
        else { float h = r.width / aspect; r.y += (r.height - h) * 0.5f; r.height = h; }
    }
    if (type == ImageType::Sliced) { paintSliced(p, r, *this, c); return; }
    if (type != ImageType::Filled) { p.Quad(r, {0, 0, 1, 1}, c, sprite); return; }
    const float f = fillAmount();
    if (f <= 0) return;
    switch (fillMethod) {
    case FillMethod::Horizontal: {
        // Quad and uv are cropped alike, so the sprite is revealed, not squeezed. At 0.25 from the
        // right in a rect 200 wide, the quad starts 150 in, is 50 wide and shows u from 0.75 to 1.
        Rect q{fillOrigin == 1 ? r.x + r.width * (1 - f) : r.x, r.y, r.width * f, r.height};
        p.Quad(q, {fillOrigin == 1 ? 1 - f : 0, 0, f, 1}, c, sprite);
        break;
    }
    case FillMethod::Vertical: {
        Rect q{r.x, fillOrigin == 1 ? r.y + r.height * (1 - f) : r.y, r.width, r.height * f};
        p.Quad(q, {0, fillOrigin == 1 ? 1 - f : 0, 1, f}, c, sprite);
        break;
    }
    case FillMethod::Radial360: paintRadial(p, r, *this, c, f); break;
    }
}

}  // namespace platform
