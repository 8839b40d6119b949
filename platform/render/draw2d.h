#pragma once
// Immediate 2-D drawing for the user interface: textured, coloured quads and triangles in screen
// pixels (origin bottom-left), drawn after the 3-D scene in call order. Safe without a window: the
// null backend keeps the textures and drops the drawing.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

/// Names an uploaded texture; 0 is plain white.
using TextureId = uint32_t;

struct Vertex2D {
    Vector2 position;  ///< px from the bottom-left corner of the screen
    Vector2 uv;        ///< texture coordinate, (0,0) the bottom-left of the image
    Color color;       ///< multiplies the texture
};

class Draw2D {
public:
    static constexpr TextureId kWhite = 0;

    /// Uploads RGBA8 pixels (rows from the top, width × height × 4 bytes); 0 (white) when they do not fit.
    /// `smooth` filters bilinearly, else nearest (pixel fonts, pixel art).
    static TextureId UploadTexture(int width, int height, std::span<const uint8_t> rgba, bool smooth = true);
    /// Replaces an uploaded texture's pixels (the size may change); false for an unknown id or bad data.
    static bool UpdateTexture(TextureId id, int width, int height, std::span<const uint8_t> rgba);
    static void ReleaseTexture(TextureId id);
    /// Size in pixels of an uploaded texture (0, 0 when unknown).
    static Vector2 TextureSize(TextureId id);

    /// A rectangle of `pixels` showing the `uv` part of the texture, tinted by `color`.
    static void Quad(const Rect& pixels, const Rect& uv, const Color& color, TextureId texture = kWhite);
    /// Triangles, three vertices each (a remainder is ignored), e.g. radial fills.
    static void Triangles(std::span<const Vertex2D> vertices, TextureId texture = kWhite);
    /// Clips what follows to a rectangle in pixels until ClearScissor.
    static void SetScissor(const Rect& pixels);
    static void ClearScissor();

    /// The screen (window) size in pixels.
    static Vector2 ScreenSize();

    // ---- for the backends ----
    struct Batch {
        TextureId texture = kWhite;
        bool scissor = false;
        Rect scissorRect;
        uint32_t first = 0;  ///< first vertex
        uint32_t count = 0;  ///< vertices
    };
    struct TextureData {
        int width = 0;
        int height = 0;
        bool smooth = true;
        uint32_t version = 0;
        std::vector<uint8_t> rgba;
    };
    static const std::vector<Vertex2D>& vertices();
    static const std::vector<Batch>& batches();
    /// Null for an unknown id.
    static const TextureData* Texture(TextureId id);
    /// Empties the list of this frame's drawing.
    static void ClearFrame();
};

}  // namespace platform
