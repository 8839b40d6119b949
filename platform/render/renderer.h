#pragma once
// What draws an object: the mesh filter's mesh with the mesh renderer's materials.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/gpu_slot.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

/// Base of everything the visibility pass tests and the backend draws.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;  ///< one per submesh; the last repeats
    bool castShadows = true;     ///< drawn into the sun's shadow map
    bool receiveShadows = true;  ///< darkened by the shadow map
    mutable GpuSlot gpu;         ///< the backend's record of it (where it last cast a shadow)

    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own copy of the first material, made on first access (null without one).
    Material* material();
    /// Own copies of every material, made on first access.
    std::vector<Material*> materials();

    /// Some enabled camera saw it in the last visibility pass.
    bool isVisible() const { return visible_; }
    /// World box of what it draws.
    Bounds bounds() const;
    /// Local box of what it draws; false when there is nothing to draw.
    virtual bool localBounds(Bounds& out) const = 0;

    void Awake() override;

private:
    friend class RenderWorld;
    friend class VisibilityPass;
    Material* instanceAt(size_t i);
    std::vector<bool> instanced_;
    bool visible_ = false;
    const void* registeredIn_ = nullptr;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;  ///< may be shared with other filters

    /// This filter's own copy of the mesh, made on first access, for writes (null without a mesh).
    Mesh* mesh();
    void setMesh(std::shared_ptr<Mesh> m);

private:
    std::shared_ptr<Mesh> owned_;  // the copy mesh() made, while sharedMesh still points at it
};

class MeshRenderer : public Renderer {
public:
    /// Set by a `LodGroup`: drawn in place of the filter's mesh while set; nothing is drawn while hidden.
    std::shared_ptr<Mesh> lodMesh;
    bool lodHidden = false;

    bool localBounds(Bounds& out) const override;
    /// The mesh drawn (the level of detail's, else the filter's), or null.
    const Mesh* drawnMesh() const;

private:
    mutable Ref<MeshFilter> filter_;  // found once; searched again only while there is none
};

}  // namespace platform
