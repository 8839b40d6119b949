#include "platform/ui/text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <span>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/render/render_codecs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"

namespace platform {

template <> struct EnumNames<TextAnchor> {
    static constexpr std::array<std::pair<std::string_view, TextAnchor>, 9> values{{
        {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
        {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}}};
};
template <> struct EnumNames<HorizontalWrapMode> {
    static constexpr std::array<std::pair<std::string_view, HorizontalWrapMode>, 2> values{{
        {"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}}};
};
template <> struct EnumNames<VerticalWrapMode> {
    static constexpr std::array<std::pair<std::string_view, VerticalWrapMode>, 2> values{{
        {"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}}};
};
template <> struct EnumNames<FontStyle> {
    static constexpr std::array<std::pair<std::string_view, FontStyle>, 2> values{{
        {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}}};
};
template <> struct FieldCodec<TextAnchor> : NamedEnumCodec<TextAnchor> {};
template <> struct FieldCodec<HorizontalWrapMode> : NamedEnumCodec<HorizontalWrapMode> {};
template <> struct FieldCodec<VerticalWrapMode> : NamedEnumCodec<VerticalWrapMode> {};
template <> struct FieldCodec<FontStyle> : NamedEnumCodec<FontStyle> {};

namespace {

const Register<Text> textType("Text", [](TypeBuilder<Text>& t) { Text::Describe(t); });

constexpr float kMaxFontSize = 1000;  // units; larger tags are clamped

struct Char {
    uint32_t cp;
    float size;
    Color color;
    bool bold;
    bool tagged;  // colour from a tag: replaces the element's colour, keeps its alpha
};

/// Decodes one UTF-8 sequence; invalid bytes read as U+FFFD.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool parseColor(std::string_view v, Color& out) {
    static const std::pair<std::string_view, Color> names[] = {
        {"white", Color::white()}, {"black", Color::black()}, {"red", Color::red()}, {"green", Color::green()},
        {"blue", Color::blue()}, {"yellow", Color::yellow()}, {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}};
    for (auto& [n, c] : names) if (v == n) { out = c; return true; }
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
    for (size_t i = 1; i < v.size(); ++i) if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    auto byte = [&](size_t i) { return static_cast<float>(std::strtol(std::string(v.substr(i, 2)).c_str(), nullptr, 16)) / 255.0f; };
    out = {byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.0f};
    return true;
}

/// Turns markup into characters with their size, colour and weight. A tag that is not well formed
/// stays as text; a closing tag with nothing open is dropped.
void parse(std::string_view s, const TextSettings& st, std::vector<Char>& out) {
    std::vector<float> sizes{st.fontSize};
    std::vector<Color> colors{st.color};
    int bold = st.bold ? 1 : 0;
    size_t i = 0;
    while (i < s.size()) {
        if (st.richText && s[i] == '<') {
            size_t close = s.find('>', i + 1);
            if (close != std::string_view::npos && close - i < 64) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag == "b") ++bold;
                else if (tag == "/b") { if (bold > 0) --bold; }
                else if (tag == "i" || tag == "/i") {}
                else if (tag == "/size") { if (sizes.size() > 1) sizes.pop_back(); }
                else if (tag == "/color") { if (colors.size() > 1) colors.pop_back(); }
                else if (tag.substr(0, 5) == "size=") {
                    std::string num(tag.substr(5));
                    char* end = nullptr;
                    double v = std::strtod(num.c_str(), &end);
                    if (!num.empty() && end && *end == '\0' && std::isfinite(v) && v >= 0) sizes.push_back(std::min(static_cast<float>(v), kMaxFontSize));
                    else handled = false;
                } else if (tag.substr(0, 6) == "color=") {
                    std::string_view v = tag.substr(6);
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
                    Color c;
                    if (parseColor(v, c)) colors.push_back({c.r, c.g, c.b, c.a * st.color.a});
                    else handled = false;
                } else handled = false;
                if (handled) { i = close + 1; continue; }
            }
        }
        uint32_t cp = nextCodepoint(s, i);
        if (cp == '\r') continue;
        out.push_back({cp, sizes.back(), colors.back(), bold > 0, colors.size() > 1});
    }
}

}  // namespace

void LayoutText(std::string_view text, const TextSettings& st, const Rect& rect, float scale, TextLayout& out) {
    out.quads.clear();
    out.lines.clear();
    out.size = {};
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    thread_local std::vector<Char> chars;
    chars.clear();
    parse(text, st, chars);
    Font* regular = Font::Default(false);
    Font* heavy = Font::Default(true);
    if (!regular) return;
    auto fontOf = [&](const Char& c) { return c.bold && heavy ? heavy : regular; };
    auto advance = [&](const Char& c) { return fontOf(c)->Advance(c.cp, c.size * scale) / scale; };

    // Break into lines: [begin, end) ranges with their widths.
    struct Span { size_t begin, end; float width; };
    thread_local std::vector<Span> spans;
    spans.clear();
    const float limit = st.wrap ? rect.width : INFINITY;
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    float x = 0, widthAtSpace = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.cp == '\n') {
            spans.push_back({lineStart, i, x});
            lineStart = i + 1; x = 0; lastSpace = SIZE_MAX;
            continue;
        }
        float a = advance(c);
        if (c.cp == ' ') { lastSpace = i; widthAtSpace = x; }
        if (x + a > limit + 1e-3f && i > lineStart && c.cp != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                spans.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
            } else {
                spans.push_back({lineStart, i, x});
                lineStart = i;
            }
            lastSpace = SIZE_MAX;
            x = 0;
            for (size_t k = lineStart; k < i; ++k) x += advance(chars[k]);
        }
        x += a;
    }
    spans.push_back({lineStart, chars.size(), x});

    // Line metrics: the largest size on a line sets its height and ascent.
    float total = 0, widest = 0;
    for (const Span& sp : spans) {
        float maxSize = 0;
        for (size_t k = sp.begin; k < sp.end; ++k) maxSize = std::max(maxSize, chars[k].size);
        if (maxSize == 0) maxSize = sp.begin > 0 && sp.begin <= chars.size() ? chars[sp.begin - 1].size : st.fontSize;
        TextLine line;
        float w = 0;  // trailing spaces do not count toward alignment
        for (size_t k = sp.begin; k < sp.end; ++k) w += advance(chars[k]);
        for (size_t k = sp.end; k > sp.begin && chars[k - 1].cp == ' '; --k) w -= advance(chars[k - 1]);
        line.width = w;
        line.maxSize = maxSize;
        line.height = regular->LineHeight(maxSize) * st.lineSpacing;
        out.lines.push_back(line);
        total += line.height;
        widest = std::max(widest, w);
    }
    out.size = {widest, total};

    const int col = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + rect.height * 0.5f + total * 0.5f;
    else if (row == 2) top = rect.y + total;
    auto snap = [scale](float v) { return std::round(v * scale) / scale; };
    float lineTop = top;
    for (size_t li = 0; li < spans.size(); ++li) {
        const Span& sp = spans[li];
        const TextLine& line = out.lines[li];
        if (st.truncate && lineTop - line.height < rect.y - 1e-3f && li > 0) break;
        float pen = rect.x;
        if (col == 1) pen = rect.x + (rect.width - line.width) * 0.5f;
        else if (col == 2) pen = rect.x + rect.width - line.width;
        pen = snap(pen);
        const float baseline = snap(lineTop - regular->Ascent(line.maxSize) * (line.height > 0 ? st.lineSpacing : 1));
        for (size_t k = sp.begin; k < sp.end; ++k) {
            const Char& c = chars[k];
            Font* f = fontOf(c);
            const float px = c.size * scale;
            const Glyph& g = f->GetGlyph(c.cp, px);
            if (g.page >= 0) {
                const float m = px / g.size / scale;  // glyph px to local units
                out.quads.push_back({{pen + g.x0 * m, baseline + g.y0 * m, g.width * m, g.height * m}, g.uv, c.color, f, g.page, c.tagged});
            }
            pen += advance(c);
            if (k + 1 < sp.end) pen += f->Kerning(c.cp, chars[k + 1].cp, px) / scale;
        }
        lineTop -= line.height;
    }
    regular->Flush();
    if (heavy) heavy->Flush();
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("horizontalOverflow", &Text::horizontalOverflow);
    t.field("verticalOverflow", &Text::verticalOverflow);
    t.field("fontStyle", &Text::fontStyle);
    t.field("richText", &Text::richText);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("shadowColor", &Text::shadowColor);
    t.field("shadowDistance", &Text::shadowDistance);
    t.field("shadowOutline", &Text::shadowOutline);
}

TextSettings Text::settings() const {
    TextSettings s;
    s.fontSize = std::clamp(static_cast<float>(fontSize), 0.0f, kMaxFontSize);
    s.color = Color::white();
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.richText = richText;
    s.bold = fontStyle == FontStyle::Bold;
    s.lineSpacing = Mathf::FiniteOr(lineSpacing, 1.0f);
    return s;
}

const TextLayout& Text::layoutFor(const Rect& rect, float scale) const {
    TextSettings s = settings();
    if (scale != cachedScale_ || !(rect == cachedRect_) || !(s == cachedSettings_) || text != cachedText_) {
        LayoutText(text, s, rect, scale, cache_);
        cachedScale_ = scale;
        cachedRect_ = rect;
        cachedSettings_ = s;
        cachedText_ = text;
    }
    return cache_;
}

const TextLayout& Text::layout() const {
    RectTransform* rt = rectTransform();
    return layoutFor(rt ? rt->rect() : Rect{}, UiWorld::ScaleOf(*this));
}

void Text::Paint(UiPainter& p, const Rect& rect) const {
    const TextLayout& l = layoutFor(rect, p.pixelScale);
    const Color base = drawColor();
    if (shadowColor.a > 0 && std::isfinite(shadowDistance.x) && std::isfinite(shadowDistance.y)) {
        // Behind the glyphs: over sky and grass alike the text keeps a dark edge.
        const Color shade{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * base.a};
        const float dx = shadowDistance.x, dy = shadowDistance.y;
        const Vector2 single[] = {{dx, dy}};
        const Vector2 ring[] = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy}, {dx, 0}, {-dx, 0}, {0, dy}, {0, -dy}};
        const std::span<const Vector2> offsets = shadowOutline ? std::span<const Vector2>(ring) : std::span<const Vector2>(single);
        for (const Vector2& o : offsets)
            for (const TextQuad& q : l.quads) {
                const Rect r{q.rect.x + o.x, q.rect.y + o.y, q.rect.width, q.rect.height};
                p.Quad(r, q.uv, {shade.r, shade.g, shade.b, shade.a * q.color.a}, q.font->page(q.page));
            }
    }
    for (const TextQuad& q : l.quads) {
        Color c = q.tagged ? Color{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * base.a}
                           : Color{q.color.r * base.r, q.color.g * base.g, q.color.b * base.b, q.color.a * base.a};
        p.Quad(q.rect, q.uv, c, q.font->page(q.page));
    }
}

}  // namespace platform
