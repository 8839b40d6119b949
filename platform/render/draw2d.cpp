/*
 * Records 2-D triangles for a frame as one vertex list plus batches that each cover a run of it,
 * and keeps the pixels of uploaded textures. Quad builds on Triangles, which asks batchFor for the
 * batch to extend and then appends its vertices. A backend reads vertices(), batches() and
 * Texture() afterwards; ClearFrame empties the drawing but keeps the textures. All of it sits in
 * one static State, so a scissor rectangle applies to whatever is drawn next.
 */
#include "platform/render/draw2d.h"

#include <cmath>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/screen.h"

namespace platform {

namespace {
struct State {
    std::vector<Vertex2D> vertices;
    std::vector<Draw2D::Batch> batches;
    bool scissor = false;
    Rect scissorRect;
    std::unordered_map<TextureId, Draw2D::TextureData> textures;
    // Starts at 1 because 0 names plain white, and only counts up, past released numbers too.
    TextureId next = 1;
};
State& state() {
    static State s;
    return s;
}

bool fits(int w, int h, std::span<const uint8_t> rgba) {
    return w > 0 && h > 0 && w <= 16384 && h <= 16384 && rgba.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// Starts a new batch only when texture or clipping change, so runs of quads draw at once.
Draw2D::Batch& batchFor(TextureId texture) {
    State& s = state();
    if (!s.batches.empty()) {
        Draw2D::Batch& b = s.batches.back();
        // The rectangle is compared only while clipping is on, so an old one left after
        // ClearScissor does not split a run.
        if (b.texture == texture && b.scissor == s.scissor && (!s.scissor || b.scissorRect == s.scissorRect)) return b;
    }
    // The batch starts at the present vertex count, so the caller must append its vertices after
    // this call, not before.
    s.batches.push_back({texture, s.scissor, s.scissorRect, static_cast<uint32_t>(s.vertices.size()), 0});
    return s.batches.back();
}

bool finite(const Vertex2D& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.uv.x) && std::isfinite(v.uv.y) &&
           std::isfinite(v.color.r) && std::isfinite(v.color.g) && std::isfinite(v.color.b) && std::isfinite(v.color.a);
}
}  // namespace

TextureId Draw2D::UploadTexture(int width, int height, std::span<const uint8_t> rgba, bool smooth) {
    if (!fits(width, height, rgba)) {
        Log::Warning("Draw2D: a " + std::to_string(width) + "x" + std::to_string(height) + " texture with " +
                     std::to_string(rgba.size()) + " bytes was refused; white is used");
        return kWhite;
    }
    State& s = state();
    TextureId id = s.next++;
    // Versions start at 1 so that a backend's copy still at 0 counts as out of date; UpdateTexture
    // raises the number for the same reason.
    s.textures[id] = {width, height, smooth, 1, std::vector<uint8_t>(rgba.begin(), rgba.end())};
    return id;
}

bool Draw2D::UpdateTexture(TextureId id, int width, int height, std::span<const uint8_t> rgba) {
    auto it = state().textures.find(id);
    if (it == state().textures.end() || !fits(width, height, rgba)) return false;
    TextureData& t = it->second;
    t.width = width;
    t.height = height;
    t.rgba.assign(rgba.begin(), rgba.end());
    ++t.version;
    return true;
}

void Draw2D::ReleaseTexture(TextureId id) { state().textures.erase(id); }

Vector2 Draw2D::TextureSize(TextureId id) {
    const TextureData* t = Texture(id);
    return t ? Vector2{static_cast<float>(t->width), static_cast<float>(t->height)} : Vector2{};
}

void Draw2D::Quad(const Rect& p, const Rect& uv, const Color& c, TextureId texture) {
    // Two triangles, corners 0 1 2 and 0 2 3, that share the diagonal from the lower left to the
    // upper right.
    Vertex2D v[6] = {
        {{p.x, p.y}, {uv.x, uv.y}, c},
        {{p.x + p.width, p.y}, {uv.x + uv.width, uv.y}, c},
        {{p.x + p.width, p.y + p.height}, {uv.x + uv.width, uv.y + uv.height}, c},
        {{p.x, p.y}, {uv.x, uv.y}, c},
        {{p.x + p.width, p.y + p.height}, {uv.x + uv.width, uv.y + uv.height}, c},
        {{p.x, p.y + p.height}, {uv.x, uv.y + uv.height}, c},
    };
    Triangles(v, texture);
}

void Draw2D::Triangles(std::span<const Vertex2D> vs, TextureId texture) {
    // Eight vertices give 8 - 8 % 3 = 6, so the last two are dropped.
    size_t n = vs.size() - vs.size() % 3;
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i)
        if (!finite(vs[i])) return;  // a NaN corner would smear across the screen
    // A released or unknown texture falls back to white, so the shape is still drawn.
    if (texture != kWhite && !state().textures.count(texture)) texture = kWhite;
    State& s = state();
    Batch& b = batchFor(texture);
    s.vertices.insert(s.vertices.end(), vs.begin(), vs.begin() + static_cast<std::ptrdiff_t>(n));
    b.count += static_cast<uint32_t>(n);
}

void Draw2D::SetScissor(const Rect& pixels) {
    state().scissor = true;
    state().scissorRect = pixels;
}

void Draw2D::ClearScissor() { state().scissor = false; }

Vector2 Draw2D::ScreenSize() { return {static_cast<float>(RenderScreen::width()), static_cast<float>(RenderScreen::height())}; }

const std::vector<Vertex2D>& Draw2D::vertices() { return state().vertices; }
const std::vector<Draw2D::Batch>& Draw2D::batches() { return state().batches; }

const Draw2D::TextureData* Draw2D::Texture(TextureId id) {
    auto it = state().textures.find(id);
    return it == state().textures.end() ? nullptr : &it->second;
}

void Draw2D::ClearFrame() {
    State& s = state();
    s.vertices.clear();
    s.batches.clear();
    // Clipping does not carry over into the next frame.
    s.scissor = false;
}

}  // namespace platform
