#pragma once
// Text: layout with alignment, wrapping and rich-text tags <size=N>, <color=#rrggbb>, <b>; the same
// layout measures (headless) and paints.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"

namespace platform {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

struct TextSettings {
    float fontSize = 14;            ///< canvas units per em
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;               ///< break lines at the rect's width
    bool truncate = false;          ///< drop lines that do not fit the rect's height
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1;          ///< times the font's line height
    bool operator==(const TextSettings&) const = default;
};

struct TextQuad {
    Rect rect;            ///< local units
    Rect uv;              ///< atlas, image space
    Color color;
    Font* font = nullptr;
    int page = 0;
    bool tagged = false;  ///< coloured by a tag
};

struct TextLine {
    float width = 0;      ///< local units
    float height = 0;     ///< baseline-to-baseline share, local units
    float maxSize = 0;    ///< the largest font size on the line, units
};

struct TextLayout {
    std::vector<TextQuad> quads;
    std::vector<TextLine> lines;
    Vector2 size;         ///< preferred width and height of the whole text, local units
};

/// Lays `text` out in `rect` (local units); glyphs are rasterised at `pixelScale` px per unit.
void LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect, float pixelScale, TextLayout& out);

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;                        ///< canvas units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    float lineSpacing = 1;
    Color shadowColor = Color::clear();       ///< drawn behind the glyphs when not clear; its alpha scales with the text's
    Vector2 shadowDistance{1.5f, -1.5f};      ///< canvas units the shadow is offset by (outline: on every side)
    bool shadowOutline = false;               ///< ring the glyphs in the shadow colour instead of one offset copy

    TextSettings settings() const;
    /// The laid-out text for the element's current rect (cached until something changes).
    const TextLayout& layout() const;
    float preferredWidth() const { return layout().size.x; }
    float preferredHeight() const { return layout().size.y; }

    void Paint(UiPainter& p, const Rect& rect) const override;
    static void Describe(TypeBuilder<Text>& t);

private:
    const TextLayout& layoutFor(const Rect& rect, float scale) const;
    mutable TextLayout cache_;
    mutable std::string cachedText_;
    mutable TextSettings cachedSettings_;
    mutable Rect cachedRect_;
    mutable float cachedScale_ = -1;
};

}  // namespace platform
