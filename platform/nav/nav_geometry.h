#pragma once
// The static world as one triangle soup for the navmesh builder: every enabled, solid collider with
// no body above it, of every shape the physics layer has. Tanks, shells and triggers are left out.
#include <cstdint>
#include <vector>

#include "platform/math/vector.h"

namespace platform {

class Scene;

struct NavGeometry {
    std::vector<float> vertices;  ///< x, y, z per vertex, world metres
    std::vector<int> triangles;   ///< 3 vertex indices per triangle, wound so that the normal points up
    Vector3 min{INFINITY, INFINITY, INFINITY};     ///< world bounds
    Vector3 max{-INFINITY, -INFINITY, -INFINITY};  ///< world bounds

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }
    /// Adds a triangle of world points; degenerate or non-finite ones are dropped.
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    /// Adds a point that triangles of AddIndexedTriangle share; -1 (and nothing added) when not finite.
    int AddVertex(const Vector3& p);
    /// Adds the triangle of three AddVertex indices as AddTriangle would (dropped when an index is -1).
    void AddIndexedTriangle(int a, int b, int c);
};

/// Triangles of the scene's static colliders, in collider creation order (deterministic).
NavGeometry CollectStaticGeometry(const Scene& scene);

/// Changes whenever a static collider is added, removed, moved, resized or re-shaped; cheap next to
/// collecting the triangles.
uint64_t StaticGeometrySignature(const Scene& scene);

}  // namespace platform
