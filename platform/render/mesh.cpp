/*
 * Keeps a triangle mesh's arrays consistent while they are rewritten one at a time. The
 * per-submesh lists in parts_ are the source; indices_ and subMeshes_ are rebuilt from them after
 * a change. Indices are checked against the current vertex count, so positions have to be set
 * before the triangles that use them. The setters raise the version counter of the data they
 * touch, and new positions also refresh the bounds.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace platform {

Mesh::Mesh(std::string n, std::vector<Vector3> v, std::vector<Vector3> nr, std::vector<Vector2> uv,
           std::vector<uint32_t> indices)
    : name(std::move(n)) {
    // Positions go first: setTriangles drops triangles that point past the vertices present at
    // that moment, so with the order reversed none would survive.
    setVertices(v);
    setNormals(nr);
    setUv(uv);
    setTriangles(indices);
}

void Mesh::setVertices(std::span<const Vector3> v) {
    // Compared before the assign overwrites the old size. A smaller count can strand indices, so
    // the parts are filtered again below; triangles lost that way do not return when the count
    // grows later.
    bool countChanged = v.size() != vertices_.size();
    vertices_.assign(v.begin(), v.end());
    for (Vector3& p : vertices_) {
        if (p.isFinite()) continue;
        if (!warnedNonFinite_) Log::Warning("Mesh '" + name + "': a non-finite vertex was set to the origin");
        warnedNonFinite_ = true;
        p = {};
    }
    ++positionVersion_;
    if (countChanged) {
        bool dropped = false;
        // The call stands left of || so that it runs for each part; on the right, the first drop
        // would short-circuit the others.
        for (auto& part : parts_) dropped = dropBadIndices(part) || dropped;
        if (dropped) rebuildIndexList();
        ++attributeVersion_;  // normals and uvs are padded to the new count
    }
    RecalculateBounds();
}

void Mesh::setNormals(std::span<const Vector3> n) {
    normals_.assign(n.begin(), n.end());
    ++attributeVersion_;
}

void Mesh::setUv(std::span<const Vector2> uv) {
    uvs_.assign(uv.begin(), uv.end());
    ++attributeVersion_;
}

void Mesh::setTriangles(std::span<const uint32_t> indices) {
    parts_.assign(1, std::vector<uint32_t>(indices.begin(), indices.end()));
    dropBadIndices(parts_[0]);
    rebuildIndexList();
}

void Mesh::setTriangles(std::span<const uint32_t> indices, int submesh) {
    if (submesh < 0 || submesh > 1023) {
        Log::Warning("Mesh '" + name + "': submesh " + std::to_string(submesh) + " is out of range 0..1023");
        return;
    }
    // Submeshes skipped by the growth stay empty: writing submesh 2 of a mesh with one submesh
    // leaves submesh 1 with an index count of 0.
    if (parts_.size() <= static_cast<size_t>(submesh)) parts_.resize(static_cast<size_t>(submesh) + 1);
    parts_[static_cast<size_t>(submesh)].assign(indices.begin(), indices.end());
    dropBadIndices(parts_[static_cast<size_t>(submesh)]);
    rebuildIndexList();
}

std::vector<uint32_t> Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || static_cast<size_t>(submesh) >= parts_.size()) return {};
    return parts_[static_cast<size_t>(submesh)];
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    parts_.clear();
    rebuildIndexList();
    ++positionVersion_;
    ++attributeVersion_;
    bounds_ = {};
}

// Compacts the list in place, out trailing i, so the kept triangles hold their order. An
// incomplete tail is cut first: 7 indices give n = 6. With 4 vertices, the triangles 0 1 2 and 2 3
// 4 leave just 0 1 2.
bool Mesh::dropBadIndices(std::vector<uint32_t>& indices) const {
    size_t n = indices.size() - indices.size() % 3;
    bool dropped = n != indices.size();
    size_t out = 0;
    for (size_t i = 0; i < n; i += 3) {
        if (indices[i] >= vertices_.size() || indices[i + 1] >= vertices_.size() || indices[i + 2] >= vertices_.size()) {
            dropped = true;
            continue;
        }
        indices[out++] = indices[i];
        indices[out++] = indices[i + 1];
        indices[out++] = indices[i + 2];
    }
    indices.resize(out);
    if (dropped)
        Log::Warning("Mesh '" + name + "': triangles with an index beyond the " + std::to_string(vertices_.size()) +
                     " vertices (or an incomplete triangle) were dropped");
    return dropped;
}

void Mesh::rebuildIndexList() {
    indices_.clear();
    subMeshes_.clear();
    for (auto& part : parts_) {
        // The start is the length so far, so it must be recorded before the part is appended:
        // parts of 6 and 3 indices give the ranges (0, 6) and (6, 3).
        subMeshes_.push_back({static_cast<uint32_t>(indices_.size()), static_cast<uint32_t>(part.size())});
        indices_.insert(indices_.end(), part.begin(), part.end());
    }
    ++indexVersion_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Component by component in the loop: a deformed belt's thousands of vertices are bounded every frame.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& p : vertices_) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
        hi.z = std::max(hi.z, p.z);
    }
    // Extents are half sizes: corners (0, 0, 0) and (2, 4, 0) give the center (1, 2, 0) and the
    // extents (1, 2, 0).
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        // Left unnormalized on purpose of the weighting: the cross product is twice the triangle's
        // area long, so larger faces pull the sum harder.
        Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& v : n) {
        v = v.normalized();
        // A vertex used by no triangle, or by triangles without area, has no direction of its own
        // and gets up instead of a zero normal.
        if (v == Vector3::zero()) v = Vector3::up();
    }
    setNormals(n);
}

}  // namespace platform
