#include "platform/render/visibility.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {
struct View {
    Frustum frustum;
    int mask;
};

void deliver(GameObject& go, bool visible) {
    std::vector<Ref<Component>> snapshot;
    snapshot.reserve(go.components().size());
    for (auto& c : go.components()) snapshot.emplace_back(c.get());
    for (auto& r : snapshot) {
        Component* c = r.get();
        if (!c || c->isDestroying()) continue;
        if (visible) c->OnBecameVisible();
        else c->OnBecameInvisible();
    }
}
}  // namespace

void VisibilityPass::Run(RenderWorld& world) {
    std::vector<View> views;
    for (auto& c : world.cameras())
        if (c->enabled() && c->gameObject().activeInHierarchy() && !c->isDestroying() && c->pixelRect().width > 0 &&
            c->pixelRect().height > 0)
            views.push_back({Frustum::FromCamera(*c), c->cullingMask});

    // Decide everything first: the hooks may add, remove or move renderers.
    std::vector<std::pair<Ref<Renderer>, bool>> changes;
    for (auto& ref : world.renderers()) {
        Renderer& r = *ref;
        GameObject& go = r.gameObject();
        bool seen = false;
        if (go.activeInHierarchy()) {
            Bounds local;
            if (r.enabled() && !r.isDestroying() && r.localBounds(local)) {
                Bounds box = TransformBounds(LocalToWorld(r.transform()), local);
                uint32_t bit = 1u << static_cast<uint32_t>(go.layer());
                for (const View& v : views)
                    if ((static_cast<uint32_t>(v.mask) & bit) && v.frustum.Intersects(box)) {
                        seen = true;
                        break;
                    }
            }
            if (seen != r.visible_) changes.emplace_back(ref, seen);
        } else {
            r.visible_ = false;  // an inactive object gets no hooks; it becomes visible again when it returns
        }
    }
    for (auto& [ref, seen] : changes) {
        Renderer* r = ref.get();
        if (!r || r->visible_ == seen) continue;
        r->visible_ = seen;
        deliver(r->gameObject(), seen);
    }
}

}  // namespace platform
