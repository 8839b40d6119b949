#pragma once
// Triangle meshes as plain data, for the renderer, the colliders and the navmesh builder.
//
// Winding: for every triangle (a, b, c), Vector3::Cross(b - a, c - a) points out of the solid,
// the same way as the vertex normals. That is counter-clockwise seen from outside when the axes are
// read with the right-hand rule; drawn on screen, where x right, y up, z forward is left-handed,
// the same triangle turns clockwise, so the GL backend (which flips z) keeps clockwise front faces.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace authoring {

struct MeshData {
    std::vector<platform::Vector3> vertices;  ///< positions in the mesh's local frame, metres
    std::vector<platform::Vector3> normals;   ///< unit outward normal per vertex
    std::vector<platform::Vector2> uvs;       ///< texture coordinate per vertex, 0..1 across a face
    std::vector<uint32_t> indices;            ///< three vertex indices per triangle

    /// Local axis-aligned box around all vertices; zero box for an empty mesh.
    platform::Bounds bounds() const;
    /// Number of triangles (indices / 3).
    size_t triangleCount() const { return indices.size() / 3; }
};

/// Empty when the mesh is well formed, else a sentence naming the first fault
/// (array sizes, index out of range, non-finite value, zero-length normal).
std::string check_mesh(const MeshData& mesh);

/// Appends `part`, rotated then moved by `offset` (metres), to `into`.
void append_mesh(MeshData& into, const MeshData& part, const platform::Vector3& offset = {},
                 const platform::Quaternion& rotation = platform::Quaternion::identity());

/// The distinct vertex positions, welding those closer than `weld` metres; what a convex collider needs.
std::vector<platform::Vector3> convex_points(const MeshData& mesh, float weld = 1e-4f);

}  // namespace authoring
