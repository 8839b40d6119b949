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

void RenderWorld::Add(Camera& c) {
    if (c.registeredIn_ == this) return;
    c.registeredIn_ = this;
    // Kept in creation order: "the first tagged camera" depends on it.
    auto at = std::upper_bound(cameras_.begin(), cameras_.end(), c.instanceId(), [](uint64_t id, const Ref<Camera>& r) {
        return r && id < r->instanceId();
    });
    cameras_.insert(at, Ref<Camera>(&c));
}

void RenderWorld::Add(Renderer& r) {
    if (r.registeredIn_ == this) return;
    r.registeredIn_ = this;
    renderers_.emplace_back(&r);
}

void RenderWorld::Add(Light& l) {
    if (l.registeredIn_ == this) return;
    l.registeredIn_ = this;
    auto at = std::upper_bound(lights_.begin(), lights_.end(), l.instanceId(), [](uint64_t id, const Ref<Light>& r) {
        return r && id < r->instanceId();
    });
    lights_.insert(at, Ref<Light>(&l));
}

void RenderWorld::Add(ParticleSystem& p) {
    if (p.registeredIn_ == this) return;
    p.registeredIn_ = this;
    particles_.emplace_back(&p);
}

void RenderWorld::Add(RenderSettings& s) {
    if (s.registeredIn_ == this) return;
    s.registeredIn_ = this;
    settings_.emplace_back(&s);
}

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

RenderSettings* RenderWorld::settings() {
    compact(settings_);
    for (auto& s : settings_)
        if (s->isActiveAndEnabled()) return s.get();
    return nullptr;
}

}  // namespace platform
