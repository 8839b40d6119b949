/*
 * Collects triangles and groups neighbouring ones that share a texture into one command over a
 * range of indices.
 */
#include "platform/ui/draw_list.h"

#include "platform/render/texture.h"

namespace platform {

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

// Only the last command is continued, so textures A, B, A give three commands and keep the paint
// order.
uint32_t UiDrawList::Begin(const std::shared_ptr<Texture>& texture) {
    if (commands.empty() || commands.back().texture != texture)
        commands.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
    return static_cast<uint32_t>(vertices.size());
}

// Needs a Begin first, as it extends the last command.
void UiDrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    commands.back().indexCount += 3;
}

void UiDrawList::AddQuad(const UiVertex (&q)[4], const std::shared_ptr<Texture>& texture) {
    uint32_t base = Begin(texture);
    for (const UiVertex& v : q) vertices.push_back(v);
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

}  // namespace platform
