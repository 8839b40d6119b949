#pragma once
// Per-scene lists of what rendering looks at, filled as components wake; dead entries drop out.
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Scene;
class Camera;
class Renderer;
class Light;
class ParticleSystem;
class RenderSettings;
class Component;

class RenderWorld {
public:
    explicit RenderWorld(Scene& scene) : scene_(scene) {}

    static RenderWorld& Of(Scene& scene);
    Scene& scene() const { return scene_; }
    /// Adds every awake render component of the scene not yet listed (objects kept across a switch).
    void Rescan();
    void Add(Camera& c);
    void Add(Renderer& r);
    void Add(Light& l);
    void Add(ParticleSystem& p);
    void Add(RenderSettings& s);

    /// Live entries in creation order (cameras) or wake order (the rest); drops the dead ones.
    const std::vector<Ref<Camera>>& cameras();
    const std::vector<Ref<Renderer>>& renderers();
    /// Changes whenever a renderer is added, here or in any other world, so no two worlds share a value.
    uint64_t rendererAdds() const { return rendererAdds_; }
    const std::vector<Ref<Light>>& lights();
    const std::vector<Ref<ParticleSystem>>& particleSystems();
    RenderSettings* settings();

private:
    template <class T>
    static void compact(std::vector<Ref<T>>& v);
    Scene& scene_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Renderer>> renderers_;
    uint64_t rendererAdds_ = 0;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<ParticleSystem>> particles_;
    std::vector<Ref<RenderSettings>> settings_;
};

}  // namespace platform
