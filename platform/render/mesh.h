#pragma once
// Triangle mesh asset: shared between filters, or owned by one filter after its first write.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/gpu_slot.h"

namespace platform {

/// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t indexStart = 0;  ///< first index
    uint32_t indexCount = 0;  ///< number of indices, a multiple of 3
};

class Mesh {
public:
    Mesh() = default;
    /// Normals and uvs may be empty; faulty indices are dropped with a warning naming the mesh.
    Mesh(std::string name, std::vector<Vector3> vertices, std::vector<Vector3> normals, std::vector<Vector2> uvs,
         std::vector<uint32_t> indices);

    std::string name;  ///< shown in warnings; " Instance" marks an unsaved generated mesh

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uvs_; }
    /// Every index of every submesh, three per triangle.
    const std::vector<uint32_t>& triangles() const { return indices_; }
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    /// Replaces the positions; the same count reuses the GPU buffer. Refreshes the bounds.
    /// Non-finite positions are replaced by the origin with a warning.
    void setVertices(std::span<const Vector3> v);
    void setNormals(std::span<const Vector3> n);
    void setUv(std::span<const Vector2> uv);
    /// One submesh of all the indices.
    void setTriangles(std::span<const uint32_t> indices);
    /// Indices of one submesh (0-based); the list grows to `submesh + 1` submeshes as needed.
    void setTriangles(std::span<const uint32_t> indices, int submesh);
    std::vector<uint32_t> GetTriangles(int submesh) const;
    void Clear();

    /// Local, unscaled box around the vertices.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    /// Area-weighted vertex normals from the triangles.
    void RecalculateNormals();

    /// Bumped by each kind of write, so the backend uploads only what changed.
    uint32_t positionVersion() const { return positionVersion_; }
    uint32_t attributeVersion() const { return attributeVersion_; }
    uint32_t indexVersion() const { return indexVersion_; }

    mutable GpuSlot gpu;

private:
    bool dropBadIndices(std::vector<uint32_t>& indices) const;
    void rebuildIndexList();
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::vector<uint32_t>> parts_;  // indices per submesh
    std::vector<uint32_t> indices_;             // parts_ concatenated
    std::vector<SubMesh> subMeshes_;
    bool warnedNonFinite_ = false;
    Bounds bounds_;
    uint32_t positionVersion_ = 1;
    uint32_t attributeVersion_ = 1;
    uint32_t indexVersion_ = 1;
};

}  // namespace platform
