#pragma once
// Shared by the generators: adds vertices and triangles, keeping the winding of mesh_data.h.
#include <cstdint>

#include "authoring/geometry/mesh_data.h"

namespace authoring {

class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& mesh) : mesh_(mesh) {}
    /// Adds a vertex and returns its index.
    uint32_t vertex(const platform::Vector3& position, const platform::Vector3& normal, const platform::Vector2& uv);
    /// Adds triangle a, b, c in the order whose face normal agrees with the vertex normals;
    /// drops a triangle of (near) zero area.
    void triangle(uint32_t a, uint32_t b, uint32_t c);
    /// Two triangles over the quad a-b-c-d (given around its edge, either direction).
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    /// A flat quad with one normal and uvs (0,0) (1,0) (1,1) (0,1) at p0..p3.
    void flat_quad(const platform::Vector3& p0, const platform::Vector3& p1, const platform::Vector3& p2,
                   const platform::Vector3& p3, const platform::Vector3& normal);

private:
    MeshData& mesh_;
};

/// Throws std::invalid_argument "<what>: <name> must be a finite number above 0, got <v>".
void require_positive(const char* what, const char* name, float value);
/// Throws std::invalid_argument unless lo <= value <= hi.
void require_range(const char* what, const char* name, float value, float lo, float hi);
/// Throws std::invalid_argument unless lo <= value <= hi.
void require_count(const char* what, const char* name, int value, int lo, int hi);

}  // namespace authoring
