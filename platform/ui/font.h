#pragma once
// TrueType fonts through stb_truetype: metrics for measuring (no GL needed) and glyphs rasterised
// on demand at the exact pixel size into shared atlas textures, so text is crisp at any scale.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

class Texture;

struct Glyph {
    float advance = 0;        ///< px to the next pen position
    float x0 = 0, y0 = 0;     ///< px of the bitmap's bottom-left from the pen on the baseline (y up)
    float width = 0, height = 0;  ///< px of the bitmap
    Rect uv;                  ///< in the atlas, image space (v up from the bottom)
    int page = -1;            ///< atlas page; -1 for a blank glyph
    float size = 0;           ///< px the glyph was rasterised at (larger requests scale it)
};

class Font {
public:
    /// DejaVu Sans (regular or bold), loaded once; null with an error logged when the file is missing.
    static Font* Default(bool bold = false);
    /// Loads a .ttf file; null with an error naming the file when it cannot be read or parsed.
    static std::unique_ptr<Font> Load(const std::string& path);
    ~Font();

    /// Baseline-to-baseline distance at `px` (em size).
    float LineHeight(float px) const;
    float Ascent(float px) const;
    float Descent(float px) const;   ///< negative, below the baseline
    float Kerning(uint32_t a, uint32_t b, float px) const;
    /// Metrics only (no rasterising).
    float Advance(uint32_t codepoint, float px) const;
    /// Metrics and atlas place; rasterises the glyph at `px` (rounded) on first use.
    const Glyph& GetGlyph(uint32_t codepoint, float px);
    const std::shared_ptr<Texture>& page(int i) const { return pages_[static_cast<size_t>(i)].texture; }
    /// Hands glyphs rasterised since the last flush to the atlas textures.
    void Flush();
    const std::string& file() const { return file_; }

private:
    Font() = default;
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<uint8_t> rgba;
        int shelfX = 0, shelfY = 0, shelfH = 0;
        bool dirty = false;
    };
    bool place(int w, int h, int& page, int& x, int& y);
    std::string file_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<Page> pages_;
};

}  // namespace platform
