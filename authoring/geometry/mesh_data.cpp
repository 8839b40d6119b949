/*
 * Measures, checks, joins and thins out triangle meshes held as plain arrays, and supplies the
 * builder and number checks that the shape generators rely on. Vertices enter through MeshBuilder,
 * which stores unit normals and hands back indices; its triangle method then compares each face
 * with those normals to settle the winding, so normals must be in place before any triangle is
 * added. The parallel arrays for positions, normals and uvs grow together, and an index is only
 * meaningful within its own mesh until append_mesh shifts it.
 */
#include "authoring/geometry/mesh_data.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "authoring/geometry/mesh_builder.h"

namespace authoring {

using platform::Vector2;
using platform::Vector3;

platform::Bounds MeshData::bounds() const {
    // front() needs at least one vertex, so the empty mesh leaves early.
    if (vertices.empty()) return {};
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    // Centre first, then half the size: x running from 1 to 5 gives centre 3 and half-size 2.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

std::string check_mesh(const MeshData& mesh) {
    std::ostringstream out;
    // The array sizes are compared first because the loop below uses one index for all three
    // arrays.
    if (mesh.normals.size() != mesh.vertices.size()) {
        out << "mesh has " << mesh.vertices.size() << " vertices but " << mesh.normals.size() << " normals";
    } else if (mesh.uvs.size() != mesh.vertices.size()) {
        out << "mesh has " << mesh.vertices.size() << " vertices but " << mesh.uvs.size() << " uvs";
    } else if (mesh.indices.size() % 3 != 0) {
        out << "mesh index count " << mesh.indices.size() << " is not a multiple of 3";
    } else {
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vector2& uv = mesh.uvs[i];
            if (!mesh.vertices[i].isFinite() || !mesh.normals[i].isFinite() || !std::isfinite(uv.x) ||
                !std::isfinite(uv.y)) {
                out << "vertex " << i << " holds a non-finite value";
                break;
            }
            // Rotation and normalising leave small rounding errors, so a length within 0.001 of 1
            // passes.
            if (std::fabs(mesh.normals[i].magnitude() - 1.0f) > 1e-3f) {
                out << "normal " << i << " is not of unit length";
                break;
            }
        }
        // Nothing written so far means the vertices passed; this keeps the result to a single
        // fault.
        if (out.tellp() == 0) {
            for (size_t i = 0; i < mesh.indices.size(); ++i) {
                if (mesh.indices[i] >= mesh.vertices.size()) {
                    out << "index " << i << " is " << mesh.indices[i] << ", past the " << mesh.vertices.size()
                        << " vertices";
                    break;
                }
            }
        }
    }
    return out.str();
}

void append_mesh(MeshData& into, const MeshData& part, const Vector3& offset, const platform::Quaternion& rotation) {
    // Taken before any vertex is added, so index 2 of a part joined to a 10-vertex mesh becomes
    // 12. The two meshes must be different objects, since the loop reads the part's size while the
    // target grows.
    const auto base = static_cast<uint32_t>(into.vertices.size());
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        into.vertices.push_back(rotation * part.vertices[i] + offset);
        into.normals.push_back((rotation * part.normals[i]).normalized());
        into.uvs.push_back(part.uvs[i]);
    }
    for (uint32_t index : part.indices) into.indices.push_back(base + index);
}

// Keeps the first point of each cluster in input order and drops later ones within the weld
// distance of a kept point. Closeness is not chained: with points at 0, 0.8 and 1.6 weld, the
// second merges into the first and the third stays.
std::vector<Vector3> convex_points(const MeshData& mesh, float weld) {
    if (!(weld > 0.0f) || !std::isfinite(weld)) {
        throw std::invalid_argument("convex_points: weld must be a finite distance above 0");
    }
    // Positions snapped to a weld-sized lattice; neighbouring cells are checked too so two points
    // either side of a cell border still merge.
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        // Negative cell numbers are made unsigned so the products wrap instead of overflowing;
        // colliding keys are still told apart by operator==.
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(static_cast<uint64_t>(k.x) * 73856093u ^
                                       static_cast<uint64_t>(k.y) * 19349663u ^
                                       static_cast<uint64_t>(k.z) * 83492791u);
        }
    };
    std::unordered_map<Key, std::vector<size_t>, KeyHash> cells;
    std::vector<Vector3> points;
    for (const Vector3& v : mesh.vertices) {
        // A non-finite coordinate has no integer cell to be cast to.
        if (!v.isFinite()) continue;
        Key k{static_cast<int64_t>(std::floor(v.x / weld)), static_cast<int64_t>(std::floor(v.y / weld)),
              static_cast<int64_t>(std::floor(v.z / weld))};
        bool found = false;
        // Cells are one weld wide, so a point within reach is at most one cell away on each axis
        // and 27 cells cover every candidate.
        for (int64_t dx = -1; dx <= 1 && !found; ++dx)
            for (int64_t dy = -1; dy <= 1 && !found; ++dy)
                for (int64_t dz = -1; dz <= 1 && !found; ++dz) {
                    auto it = cells.find({k.x + dx, k.y + dy, k.z + dz});
                    if (it == cells.end()) continue;
                    for (size_t p : it->second) {
                        if ((points[p] - v).sqrMagnitude() <= weld * weld) {
                            found = true;
                            break;
                        }
                    }
                }
        if (!found) {
            cells[k].push_back(points.size());
            points.push_back(v);
        }
    }
    return points;
}

uint32_t MeshBuilder::vertex(const Vector3& position, const Vector3& normal, const Vector2& uv) {
    mesh_.vertices.push_back(position);
    mesh_.normals.push_back(normal.normalized());
    mesh_.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3& pa = mesh_.vertices[a];
    const Vector3 face = Vector3::Cross(mesh_.vertices[b] - pa, mesh_.vertices[c] - pa);
    // Relative to the triangle's own size, so tiny wheels keep their faces.
    const float scale = (mesh_.vertices[b] - pa).sqrMagnitude() + (mesh_.vertices[c] - pa).sqrMagnitude();
    // The cross product's length is twice the area and grows with the square of the size, as scale
    // does. A right triangle with unit legs gives 1 against a limit of 0.000002.
    if (face.magnitude() <= 1e-6f * scale || scale <= 0.0f) return;
    const Vector3 normal = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
    if (Vector3::Dot(face, normal) >= 0.0f) {
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    } else {
        mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
    }
}

// Splits along the diagonal a-c, which must lie inside the quad. When two neighbouring corners
// coincide, one half has no area and is dropped, leaving a single triangle.
void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

void MeshBuilder::flat_quad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                            const Vector3& normal) {
    // The four calls may run in any order, so the storage order of the corners is not fixed, but
    // each returned index still reaches its proper place.
    quad(vertex(p0, normal, {0, 0}), vertex(p1, normal, {1, 0}), vertex(p2, normal, {1, 1}),
         vertex(p3, normal, {0, 1}));
}

namespace {
// Stream formatting keeps small values readable: 1e-7 prints as 1e-07, where std::to_string would
// show 0.000000.
std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void require_positive(const char* what, const char* name, float value) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        throw std::invalid_argument(std::string(what) + ": " + name + " must be a finite number above 0, got " +
                                    number(value));
    }
}

void require_range(const char* what, const char* name, float value, float lo, float hi) {
    if (!(value >= lo && value <= hi)) {
        throw std::invalid_argument(std::string(what) + ": " + name + " must lie in [" + number(lo) + ", " +
                                    number(hi) + "], got " + number(value));
    }
}

void require_count(const char* what, const char* name, int value, int lo, int hi) {
    if (value < lo || value > hi) {
        throw std::invalid_argument(std::string(what) + ": " + name + " must lie in [" + std::to_string(lo) + ", " +
                                    std::to_string(hi) + "], got " + std::to_string(value));
    }
}

}  // namespace authoring
