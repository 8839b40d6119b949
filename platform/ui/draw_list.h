#pragma once
// Screen-space triangles the UI emits each frame, batched by texture; px with the origin at the
// bottom left. Built without GL, so layout and looks can be checked headless.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

class Texture;

struct UiVertex {
    Vector2 position;  ///< px, origin bottom-left
    Vector2 uv;        ///< 0..1, v = 0 at the texture's top row
    Color color;
};

struct UiDrawCommand {
    std::shared_ptr<Texture> texture;  ///< null draws untextured (white)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear();
    /// Starts or continues the batch of `texture`; returns the index the next vertex gets.
    uint32_t Begin(const std::shared_ptr<Texture>& texture);
    void AddVertex(const UiVertex& v) { vertices.push_back(v); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// Corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UiVertex (&corners)[4], const std::shared_ptr<Texture>& texture);
};

}  // namespace platform
