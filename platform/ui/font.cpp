/*
 * Reads a TrueType file with stb_truetype, scales its metrics to pixel sizes and caches rasterised
 * glyphs in atlas pages. GetGlyph rounds the size, looks in the cache and on a miss draws the
 * glyph into a page's memory copy, with place choosing the spot. The texture sees those pixels
 * only when Flush uploads the changed pages, so Flush has to come between fetching glyphs and
 * drawing them. The metric functions work from the font data alone and touch no atlas.
 */
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace platform {

// Defined here to keep stb_truetype out of the header.
struct Font::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
constexpr int kPageSize = 1024;
constexpr float kMaxPx = 512;  // larger requests are drawn at this size, scaled
const char* const kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

// Has to be defined where Info is complete, because the unique_ptr deletes it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("font '" + path + "' cannot be read");
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->file_ = path;
    // stb_truetype keeps a pointer into these bytes, so data_ must stay unchanged for as long as
    // info_ is used.
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->info_ = std::make_unique<Info>();
    // A TrueType header takes 12 bytes; shorter data is rejected before stb reads it.
    int offset = f->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(f->data_.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
        Log::Error("font '" + path + "' is not a TrueType font");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->info_->font, &f->info_->ascent, &f->info_->descent, &f->info_->lineGap);
    return f;
}

// The first call loads both faces, and a failed load is not retried. Bold falls back to regular
// when its file is missing, so callers must still expect null.
Font* Font::Default(bool bold) {
    static std::unique_ptr<Font> regular = Load(kRegular);
    static std::unique_ptr<Font> heavy = Load(kBold);
    if (bold && heavy) return heavy.get();
    return regular.get();
}

namespace {
float emScale(const stbtt_fontinfo& f, float px) { return stbtt_ScaleForMappingEmToPixels(&f, px); }
}  // namespace

float Font::LineHeight(float px) const {
    // The descent is negative, so subtracting it adds: ascent 1900, descent -500 and gap 0 at a
    // scale of 0.01 give 24 px.
    return static_cast<float>(info_->ascent - info_->descent + info_->lineGap) * emScale(info_->font, px);
}
float Font::Ascent(float px) const { return static_cast<float>(info_->ascent) * emScale(info_->font, px); }
float Font::Descent(float px) const { return static_cast<float>(info_->descent) * emScale(info_->font, px); }
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) *
           emScale(info_->font, px);
}
float Font::Advance(uint32_t cp, float px) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(cp), &adv, &lsb);
    return static_cast<float>(adv) * emScale(info_->font, px);
}

// Packs glyphs left to right on shelves of the last page, 1 px apart. A glyph 20 wide at shelfX
// 1010 would end at 1030, past 1024, so it opens a new shelf below the tallest glyph of the
// current one. When the page is full or there is none, the first pass adds a page and the second
// places the glyph on it; the size check up front ensures that it fits.
bool Font::place(int w, int h, int& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            Page& p = pages_.back();
            if (p.shelfX + w > kPageSize) {  // next shelf
                p.shelfY += p.shelfH + 1;
                p.shelfX = 0;
                p.shelfH = 0;
            }
            if (p.shelfY + h <= kPageSize) {
                page = static_cast<int>(pages_.size()) - 1;
                x = p.shelfX;
                y = p.shelfY;
                p.shelfX += w + 1;
                p.shelfH = std::max(p.shelfH, h);
                return true;
            }
        }
        Page np;
        np.rgba.assign(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
        // Texels are white with zero alpha, and glyphs later write alpha only, so filtering at
        // their edges does not mix in black.
        for (size_t i = 0; i < np.rgba.size(); i += 4) np.rgba[i] = np.rgba[i + 1] = np.rgba[i + 2] = 255;
        np.texture = std::make_shared<Texture>(file_ + " atlas", kPageSize, kPageSize, np.rgba);
        np.texture->wrapMode = TextureWrapMode::Clamp;
        pages_.push_back(std::move(np));
    }
    return false;
}

void Font::Flush() {
    for (Page& p : pages_)
        if (p.dirty) {
            p.texture->SetPixels(kPageSize, kPageSize, p.rgba);
            p.dirty = false;
        }
}

// Sizes are rounded and limited: 16.4 becomes 16 and 700 becomes 512. Glyph::size reports the size
// really used, for the caller to scale from. The returned reference survives later insertions,
// since unordered_map does not move its elements.
const Glyph& Font::GetGlyph(uint32_t cp, float px) {
    int ipx = std::clamp(static_cast<int>(std::lround(px)), 1, static_cast<int>(kMaxPx));
    // The size is at most 512 and fits the low 16 bits, so code point and size cannot collide.
    uint64_t key = (static_cast<uint64_t>(cp) << 16) | static_cast<uint64_t>(ipx);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    g.size = static_cast<float>(ipx);
    const float s = emScale(info_->font, static_cast<float>(ipx));
    g.advance = Advance(cp, static_cast<float>(ipx));
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&info_->font, static_cast<int>(cp), s, s, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    int page = -1, ax = 0, ay = 0;
    // Blank glyphs such as the space, and any too large for a page, keep page -1 but have their
    // advance and are cached too.
    if (w > 0 && h > 0 && place(w, h, page, ax, ay)) {
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
        stbtt_MakeCodepointBitmap(&info_->font, bitmap.data(), w, h, w, s, s, static_cast<int>(cp));
        // Looked up only after place, which may have grown the vector and moved the pages.
        Page& p = pages_[static_cast<size_t>(page)];
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                p.rgba[(static_cast<size_t>(ay + row) * kPageSize + ax + col) * 4 + 3] = bitmap[static_cast<size_t>(row) * w + col];
        p.dirty = true;
        g.page = page;
        g.x0 = static_cast<float>(x0);
        g.y0 = static_cast<float>(-y1);  // stb's y grows down
        g.width = static_cast<float>(w);
        g.height = static_cast<float>(h);
        const float inv = 1.0f / kPageSize;
        // Atlas rows count from the top while v counts from the bottom. A glyph 16 high at ay 0
        // gets v = 1 - 16/1024 = 0.984375, its lower edge.
        g.uv = {ax * inv, 1.0f - (ay + h) * inv, w * inv, h * inv};
    }
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace platform
