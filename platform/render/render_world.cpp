/*
 * Keeps, for each scene, the lists of components that rendering walks. Entries come in through
 * Add, from waking components or from Rescan, and a mark on the component stops a repeated Add to
 * the same world. A destroyed component's Ref turns null, and the list accessors sweep such
 * entries out before returning.
 */
#include "platform/render/render_world.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace platform {

RenderWorld& RenderWorld::Of(Scene& scene) { return scene.service<RenderWorld>(); }

template <class T>
void RenderWorld::compact(std::vector<Ref<T>>& v) {
    std::erase_if(v, [](const Ref<T>& r) { return !r; });
}

void RenderWorld::Rescan() {
    for (Component* c : scene_.components()) {
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        if (auto* x = dynamic_cast<Camera*>(c)) Add(*x);
        else if (auto* r = dynamic_cast<Renderer*>(c)) Add(*r);
        else if (auto* l = dynamic_cast<Light*>(c)) Add(*l);
        else if (auto* p = dynamic_cast<ParticleSystem*>(c)) Add(*p);
        else if (auto* s = dynamic_cast<RenderSettings*>(c)) Add(*s);
    }
}

namespace {
// Once per world: a component may be woken here and found again by a rescan.
template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item, const void*& registeredIn, const void* world, bool creationOrder) {
    if (registeredIn == world) return;
    registeredIn = world;
    if (!creationOrder) {
        list.emplace_back(&item);
        return;
    }
    // "The first camera" and "the first directional light" mean the first made.
    auto at = std::upper_bound(list.begin(), list.end(), item.instanceId(),
                               [](uint64_t id, const Ref<T>& r) { return r && id < r->instanceId(); });
    // With ids 3, 7 and 9 listed, id 5 goes in before 7 even if it woke last.
    list.insert(at, Ref<T>(&item));
}
}  // namespace

void RenderWorld::Add(Camera& c) { addOnce(cameras_, c, c.registeredIn_, this, true); }
void RenderWorld::Add(Renderer& r) {
    static uint64_t adds = 0;  // over the process: a list kept for one world never matches another's
    // Tested before addOnce, which sets the mark. A repeated Add leaves the number alone; if the
    // last one given out was 4, a new renderer in this world gets 5 and the next, in any world, 6.
    if (r.registeredIn_ != this) rendererAdds_ = ++adds;
    addOnce(renderers_, r, r.registeredIn_, this, false);
}
void RenderWorld::Add(Light& l) { addOnce(lights_, l, l.registeredIn_, this, true); }
void RenderWorld::Add(ParticleSystem& p) { addOnce(particles_, p, p.registeredIn_, this, false); }
void RenderWorld::Add(RenderSettings& s) { addOnce(settings_, s, s.registeredIn_, this, false); }

// The result is the live list, not a copy: a later Add or sweep can move its entries, so copy it
// before running code that may create components.
const std::vector<Ref<Camera>>& RenderWorld::cameras() {
    compact(cameras_);
    return cameras_;
}
const std::vector<Ref<Renderer>>& RenderWorld::renderers() {
    compact(renderers_);
    return renderers_;
}
const std::vector<Ref<Light>>& RenderWorld::lights() {
    compact(lights_);
    return lights_;
}
const std::vector<Ref<ParticleSystem>>& RenderWorld::particleSystems() {
    compact(particles_);
    return particles_;
}

// Disabled settings are passed over but stay listed, so they count again once enabled. The sweep
// comes first because the loop dereferences entries unchecked.
RenderSettings* RenderWorld::settings() {
    compact(settings_);
    for (auto& s : settings_)
        if (s->isActiveAndEnabled()) return s.get();
    return nullptr;
}

}  // namespace platform
