/*
 * Connects scene objects to what gets drawn: a renderer enters its scene's RenderWorld on waking,
 * and its world box is the local box of its mesh moved by the transform. Materials and meshes
 * start out shared and are copied on the first request for a writable one. The copy then replaces
 * the shared pointer, so drawing and editing see the same object.
 */
#include "platform/render/renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/matrix.h"
#include "platform/render/render_codecs.h"
#include "platform/render/render_world.h"

namespace platform {

void Renderer::Awake() { RenderWorld::Of(gameObject().scene()).Add(*this); }

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
    // The new material counts as shared again, so the next material() copies it instead of handing
    // it out for edits.
    if (!instanced_.empty()) instanced_[0] = false;
}

Material* Renderer::instanceAt(size_t i) {
    if (i >= sharedMaterials.size() || !sharedMaterials[i]) return nullptr;
    if (instanced_.size() < sharedMaterials.size()) instanced_.resize(sharedMaterials.size(), false);
    if (!instanced_[i]) {
        // Edits through this renderer must not reach the other users of the shared material.
        auto copy = std::make_shared<Material>(*sharedMaterials[i]);
        copy->name += " (Instance)";
        sharedMaterials[i] = std::move(copy);
        instanced_[i] = true;
    }
    return sharedMaterials[i].get();
}

Material* Renderer::material() { return instanceAt(0); }

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> v;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) v.push_back(instanceAt(i));
    return v;
}

Bounds Renderer::bounds() const {
    Bounds local;
    // With nothing to draw, the box still sits at the object's position.
    if (!localBounds(local)) return {transform().position(), {}};
    return TransformBounds(LocalToWorld(transform()), local);
}

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    // Differs on first access and again after sharedMesh was assigned directly, as Terrain does
    // when it switches levels; either way a fresh copy is made.
    if (owned_ != sharedMesh) {
        auto copy = std::make_shared<Mesh>(*sharedMesh);
        copy->name += " Instance";
        sharedMesh = copy;
        owned_ = std::move(copy);
    }
    return owned_.get();
}

// Both pointers take `m`, so mesh() then returns `m` itself without a copy, and edits reach its
// other holders.
void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = m;
    owned_ = std::move(m);
}

const Mesh* MeshRenderer::drawnMesh() const {
    // Hiding wins over lodMesh, and lodMesh over the filter.
    if (lodHidden) return nullptr;
    if (lodMesh) return lodMesh.get();
    const MeshFilter* f = filter_.get();
    if (!f) {
        filter_ = gameObject().GetComponent<MeshFilter>();
        f = filter_.get();
    }
    return f ? f->sharedMesh.get() : nullptr;
}

bool MeshRenderer::localBounds(Bounds& out) const {
    const Mesh* m = drawnMesh();
    if (!m || m->vertexCount() == 0) return false;
    out = m->bounds();
    return true;
}

const Register<Renderer> rendererType("Renderer", [](TypeBuilder<Renderer>& t) {
    t.base<Component>()
        .field("materials", &Renderer::sharedMaterials)
        .field("castShadows", &Renderer::castShadows)
        .field("receiveShadows", &Renderer::receiveShadows);
});
// Adds no fields of its own: lodMesh and lodHidden stay unregistered.
const Register<MeshRenderer> meshRendererType("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) { t.base<Renderer>(); });
const Register<MeshFilter> meshFilterType("MeshFilter", [](TypeBuilder<MeshFilter>& t) {
    t.field("mesh", &MeshFilter::sharedMesh);
});

}  // namespace platform
