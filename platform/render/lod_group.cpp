/*
 * Picks a detail level from the share of the main camera's view height that the group fills, then
 * tells the parts' renderers what to draw. LateUpdate measures, LevelFor turns the fraction into a
 * level, and LateUpdate calls Show only when that level is a new one.
 */
#include "platform/render/lod_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_codecs.h"
#include "platform/render/renderer.h"

namespace platform {

int LodGroup::LevelFor(float screenHeight, int current) const {
    if (!std::isfinite(screenHeight)) return current;
    int level = 0;
    const int n = static_cast<int>(screenHeights.size());
    while (level < n) {
        // With thresholds 0.5 and 0.2 and current 1, the first edge is 0.55: a height of 0.52
        // stays at level 1, while coming from level 0 it stays at 0.
        const float edge = screenHeights[static_cast<size_t>(level)] * (level < current ? 1.1f : 1.0f);
        if (screenHeight >= edge) break;
        ++level;
    }
    return level;
}

void LodGroup::Show(int level) {
    level_ = std::max(level, 0);
    for (LodPart& p : parts) {
        MeshRenderer* r = p.renderer.get();
        if (!r) continue;
        const size_t i = static_cast<size_t>(level_);
        r->lodHidden = level_ >= p.visibleLevels;
        // Level 0 has no entry in meshes, so level 1 reads meshes[0].
        r->lodMesh = level_ > 0 && i - 1 < p.meshes.size() ? p.meshes[i - 1] : nullptr;
    }
}

void LodGroup::LateUpdate() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    float viewHeight = 0;
    if (cam->orthographic) {
        viewHeight = 2 * std::fabs(cam->orthographicSize);
    } else {
        const float d = Vector3::Distance(cam->transform().position(), transform().position());
        viewHeight = 2 * d * std::tan(std::clamp(cam->fieldOfView, 0.01f, 179.0f) * 0.5f * kDeg2Rad);
    }
    // A camera right on the group gives a view height of 0; 1e9 avoids the division and selects
    // the finest level.
    const int level = LevelFor(viewHeight > 0 ? size / viewHeight : 1e9f, level_);
    if (level != level_) Show(level);
}

// Puts the renderers back on their own meshes, since LateUpdate no longer corrects them.
void LodGroup::OnDisable() { Show(0); }

namespace {
const Register<LodPart> partType("LodPart", [](TypeBuilder<LodPart>& t) {
    t.field("renderer", &LodPart::renderer).field("meshes", &LodPart::meshes).field("visibleLevels", &LodPart::visibleLevels);
});
const Register<LodGroup> groupType("LodGroup", [](TypeBuilder<LodGroup>& t) {
    t.field("screenHeights", &LodGroup::screenHeights).field("size", &LodGroup::size).field("parts", &LodGroup::parts);
});
}  // namespace

}  // namespace platform
