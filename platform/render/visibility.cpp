/*
 * Works out which renderers the active cameras can see and tells their objects when that changes.
 * Run() collects a frustum and layer mask per usable camera, tests world boxes against them and
 * queues the differences; a second loop stores the new state and calls the hooks. Without
 * everyRenderer only hooked renderers are tested, and the others keep their last visible state.
 */
#include "platform/render/visibility.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/matrix.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace platform {

void VisibilityPass::Run(RenderWorld& world, bool everyRenderer) {
    views_.clear();
    for (auto& c : world.cameras())
        if (c->enabled() && c->gameObject().activeInHierarchy() && !c->isDestroying() && c->pixelRect().width > 0 &&
            c->pixelRect().height > 0)
            views_.push_back({Frustum::FromCamera(*c), c->cullingMask});

    const std::vector<Ref<Renderer>>* tested = nullptr;
    if (everyRenderer) {
        tested = &world.renderers();
    } else {
        // Nothing drawn: only the few renderers someone listens on, without a walk over all of them.
        const Scene& scene = world.scene();
        // The cached list holds until a renderer is added or the hook version moves; removals need
        // no rebuild, as dead refs are skipped below.
        if (hookedAdds_ != world.rendererAdds() || hookedVersion_ != scene.visibilityHookVersion()) {
            hookedAdds_ = world.rendererAdds();
            hookedVersion_ = scene.visibilityHookVersion();
            hooked_.clear();
            for (const Ref<Renderer>& ref : world.renderers())
                if (ref->gameObject().componentHooks() & kHookVisibility) hooked_.push_back(ref);
        }
        tested = &hooked_;
    }

    // Decide everything first: the hooks may add, remove or move renderers.
    changes_.clear();
    for (auto& ref : *tested) {
        Renderer* live = ref.get();
        if (!live) continue;
        Renderer& r = *live;
        GameObject& go = r.gameObject();
        bool seen = false;
        if (go.activeInHierarchy()) {
            Bounds local;
            if (r.enabled() && !r.isDestroying() && r.localBounds(local)) {
                Bounds box = TransformBounds(r.transform().localToWorldMatrix(), local);
                // Layer 3 gives the value 8, a bit the camera's mask must contain for it to see
                // the object.
                uint32_t bit = 1u << static_cast<uint32_t>(go.layer());
                for (const View& v : views_)
                    if ((static_cast<uint32_t>(v.mask) & bit) && v.frustum.Intersects(box)) {
                        seen = true;
                        break;
                    }
            }
            if (seen != r.visible_) changes_.emplace_back(ref, seen);
        } else {
            r.visible_ = false;  // an inactive object gets no hooks; it becomes visible again when it returns
        }
    }
    for (auto& [ref, seen] : changes_) {
        Renderer* r = ref.get();
        // A hook run earlier in this loop may have destroyed this renderer.
        if (!r || r->visible_ == seen) continue;
        // Set before the hooks so that isVisible() already gives the new answer inside them.
        r->visible_ = seen;
        // A snapshot of the components: the hooks may add or destroy some.
        GameObject& go = r->gameObject();
        snapshot_.clear();
        for (auto& c : go.components()) snapshot_.emplace_back(c.get());
        for (auto& cref : snapshot_) {
            Component* c = cref.get();
            if (!c || c->isDestroying()) continue;
            if (seen) c->OnBecameVisible();
            else c->OnBecameInvisible();
        }
    }
    // Emptied now so that no refs linger until the next run.
    changes_.clear();
    snapshot_.clear();
}

}  // namespace platform
