#pragma once
// Collision shapes on an object; each joins the nearest body above it (or is static) and keeps its own layer.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {

class Rigidbody;

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

/// Surface of a collider; shared by reference between colliders.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;  ///< sliding friction coefficient
    float staticFriction = 0.6f;   ///< sticking friction coefficient
    float bounciness = 0;          ///< 0..1 restitution
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> material;  ///< null: the default surface

    /// The body this collider moves with (itself or the nearest ancestor's), or null when static.
    Rigidbody* attachedRigidbody() const;
    void setIsTrigger(bool on);
    /// World bounds after the last sync.
    Bounds bounds() const;
    /// Closest point on the collider to `p` (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;
    Impl* impl() const { return impl_; }
    /// Marks the shape for a rebuild before the next step (after a size change).
    void shapeChanged();

private:
    friend class PhysicsWorld;
    Impl* impl_ = nullptr;
};

class SphereCollider : public Collider {
public:
    Vector3 center;     ///< local, m
    float radius = 0.5f;  ///< m, before the object's scale
    void setRadius(float r);
};

class BoxCollider : public Collider {
public:
    Vector3 center;           ///< local, m
    Vector3 size{1, 1, 1};    ///< full size, m, before scale
    void setSize(const Vector3& s);
};

class CapsuleCollider : public Collider {
public:
    Vector3 center;       ///< local, m
    float radius = 0.5f;  ///< m
    float height = 2;     ///< m, end to end
    int direction = 1;    ///< 0 x, 1 y, 2 z
};

/// A convex hull for bodies; a triangle mesh when static (no body above it).
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;       ///< local
    std::vector<uint32_t> triangles;     ///< indices, 3 per triangle (static meshes)
    bool convex = true;
    /// Replaces the mesh (refused with a warning when a vertex is not finite or an index is out of range).
    void setMesh(std::vector<Vector3> v, std::vector<uint32_t> tris);
    /// Bumped by setMesh and shapeChanged; the shape is rebuilt when it moves.
    uint32_t meshVersion() const { return meshVersion_; }

private:
    friend class Collider;
    uint32_t meshVersion_ = 0;
};

/// Heightfield for the static world, centred on the object's x/z with heights in metres.
class TerrainCollider : public Collider {
public:
    int width = 0;                 ///< samples along x
    int depth = 0;                 ///< samples along z
    float cellSize = 1;            ///< m between samples
    std::vector<float> heights;    ///< width * depth, row-major in z, m
    /// Replaces the samples (refused with a warning for sizes below 2, a wrong count or a non-finite value).
    void setHeights(int w, int d, float cell, std::vector<float> h);
    /// Bumped by setHeights and shapeChanged.
    uint32_t heightsVersion() const { return heightsVersion_; }

private:
    friend class Collider;
    uint32_t heightsVersion_ = 0;
};

}  // namespace platform
