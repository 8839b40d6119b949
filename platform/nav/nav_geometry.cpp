/*
 * Turns the scene's static colliders into one triangle soup in world space and computes a hash
 * that tells when that soup is out of date. CollectStaticGeometry picks an add function by
 * collider type; the triangles reach AddIndexedTriangle, directly for terrain and by way of
 * AddTriangle otherwise, and there they are wound upwards and the bounds grow.
 * StaticGeometrySignature applies the same isStatic test but hashes transforms and shape values
 * instead of making triangles. The navmesh keeps the signature of its last build and collects
 * again when a new one differs.
 */
#include "platform/nav/nav_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/math/matrix.h"
#include "platform/physics/collider.h"

namespace platform {

namespace {

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Solid, enabled, on an active object, and not carried by a body.
bool isStatic(const Collider& c) {
    // Shared by CollectStaticGeometry and StaticGeometrySignature. If the two filtered
    // differently, a collider could enter the soup without changing the signature, and the mesh
    // would go stale unnoticed.
    return !c.isTrigger && c.isActiveAndEnabled() && !c.isDestroying() && !c.attachedRigidbody();
}

void addBox(NavGeometry& g, const Transform& t, const Vector3& centre, const Vector3& size) {
    Vector3 h = size * 0.5f;
    Vector3 p[8];
    // The bits of i choose the sign on each axis: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5
    // (binary 101) is +x, -y, +z. The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        p[i] = t.TransformPoint(centre + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Corners go round each face, so the diagonal from the first to the third splits it into two
    // triangles. Their winding does not matter here because AddIndexedTriangle turns it.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        g.AddTriangle(p[f[0]], p[f[1]], p[f[2]]);
        g.AddTriangle(p[f[0]], p[f[2]], p[f[3]]);
    }
}

/// A coarse sphere, or a capsule when `halfLength` > 0: the band across the equator is its side.
void addRound(NavGeometry& g, const Transform& t, const Vector3& centre, float radius, float halfLength, int axis) {
    constexpr int kSegments = 12, kRings = 6;
    Vector3 s = t.lossyScale();
    float scaleMax = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Catches a zero scale; written as a negation, it also turns back a NaN.
    if (!(scaleMax > 0)) return;
    // Points are built in world units around the centre so that a non-uniform scale keeps the ball round.
    Quaternion q = t.rotation();
    Vector3 c = t.TransformPoint(centre);
    // The largest axis scale sets the radius: 0.5 under scale (1, 2, 1) becomes 1.0.
    float r = radius * scaleMax;
    float half = halfLength * std::fabs(axis == 0 ? s.x : axis == 1 ? s.y : s.z);
    auto point = [&](int ring, int seg) {
        float v = kPi * static_cast<float>(ring) / kRings;           // 0 at the top pole
        float u = 2 * kPi * static_cast<float>(seg) / kSegments;
        Vector3 local(std::sin(v) * std::cos(u) * r, std::cos(v) * r, std::sin(v) * std::sin(u) * r);
        // Ring 3 is the equator and goes with the upper cap, so rings 3 and 4 lie 2 * half further
        // apart than on a sphere, and the band between them forms the side.
        local.y += ring <= kRings / 2 ? half : -half;                 // the two caps apart along the axis
        if (axis == 0) local = Vector3(local.y, local.x, local.z);
        else if (axis == 2) local = Vector3(local.x, local.z, local.y);
        return c + q * local;
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int seg = 0; seg < kSegments; ++seg) {
            Vector3 a = point(ring, seg), b = point(ring, seg + 1), cc = point(ring + 1, seg), d = point(ring + 1, seg + 1);
            // At the top pole a and b coincide, so this triangle has no area and AddTriangle drops
            // it.
            g.AddTriangle(a, b, d);
            g.AddTriangle(a, d, cc);
        }
}

void addMesh(NavGeometry& g, const Transform& t, const MeshCollider& m) {
    const size_t n = m.vertices.size();
    // An incomplete last triple is ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        g.AddTriangle(t.TransformPoint(m.vertices[a]), t.TransformPoint(m.vertices[b]), t.TransformPoint(m.vertices[c]));
    }
}

void addTerrain(NavGeometry& g, const Transform& t, const TerrainCollider& f) {
    const int w = f.width, d = f.depth;
    // The size check guards heights[k] below; fewer than two samples on a side make no cell.
    if (w < 2 || d < 2 || f.heights.size() != static_cast<size_t>(w) * static_cast<size_t>(d)) return;
    if (!(f.cellSize > 0) || !std::isfinite(f.cellSize)) return;
    // Samples centred on the object's x/z, as the physics heightfield lays them out; each point is made
    // once and shared by the six triangles around it (a large map has hundreds of thousands).
    const size_t first = g.vertices.size();
    g.vertices.reserve(first + static_cast<size_t>(w) * static_cast<size_t>(d) * 3);
    g.triangles.reserve(g.triangles.size() + static_cast<size_t>(w - 1) * static_cast<size_t>(d - 1) * 6);
    std::vector<int> index(static_cast<size_t>(w) * static_cast<size_t>(d));
    const Matrix4x4& m = t.localToWorldMatrix();
    for (int j = 0; j < d; ++j)
        for (int i = 0; i < w; ++i) {
            const size_t k = static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i);
            // With w = 3 and cellSize 2 the x positions are -2, 0 and 2. A sample that is not
            // finite gets index -1, and the triangles that use it are dropped, which leaves a
            // hole.
            index[k] = g.AddVertex(m.MultiplyPoint3x4(Vector3((static_cast<float>(i) - 0.5f * static_cast<float>(w - 1)) * f.cellSize,
                                                              f.heights[k],
                                                              (static_cast<float>(j) - 0.5f * static_cast<float>(d - 1)) * f.cellSize)));
        }
    for (int j = 0; j + 1 < d; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            const size_t k = static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i);
            const int a = index[k], b = index[k + 1], c = index[k + static_cast<size_t>(w)], e = index[k + static_cast<size_t>(w) + 1];
            g.AddIndexedTriangle(a, b, e);
            g.AddIndexedTriangle(a, e, c);
        }
}

uint64_t mix(uint64_t h, uint64_t v) {
    // The result depends on order, so the same values visited in another order give another hash.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t bits(float f) {
    uint32_t u;
    // Hashing the bit pattern lets even a NaN compare equal to itself from one check to the next.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

void NavGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    if (!finite(a) || !finite(b) || !finite(c)) return;
    // The squared cross product is four times the squared area: legs of 0.0005 m give 6.25e-14 and
    // are dropped. Testing before the push keeps rejected triangles from leaving unused vertices
    // behind.
    if (Vector3::Cross(b - a, c - a).sqrMagnitude() < 1e-12f) return;
    const int base = vertexCount();
    for (const Vector3* p : {&a, &b, &c}) {
        vertices.push_back(p->x);
        vertices.push_back(p->y);
        vertices.push_back(p->z);
    }
    AddIndexedTriangle(base, base + 1, base + 2);
}

int NavGeometry::AddVertex(const Vector3& p) {
    if (!finite(p)) return -1;
    vertices.push_back(p.x);
    vertices.push_back(p.y);
    vertices.push_back(p.z);
    return vertexCount() - 1;
}

void NavGeometry::AddIndexedTriangle(int a, int b, int c) {
    if (a < 0 || b < 0 || c < 0) return;
    auto at = [this](int i) {
        // Only negative indices are filtered above; the others must be below vertexCount().
        const float* v = &vertices[static_cast<size_t>(i) * 3];
        return Vector3(v[0], v[1], v[2]);
    };
    const Vector3 pa = at(a), pb = at(b), pc = at(c);
    const Vector3 n = Vector3::Cross(pb - pa, pc - pa);
    if (n.sqrMagnitude() < 1e-12f) return;
    // Only the up side of a surface can be walked on; the builder reads the winding for that.
    const bool up = n.y >= 0;
    // Bounds follow kept triangles, so a vertex that no triangle uses does not widen them.
    for (const Vector3& p : {pa, pb, pc}) {
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    triangles.push_back(a);
    // Swapping b and c flips the normal. For (0,0,0), (1,0,0), (0,0,1) n.y is -1, so a, c, b is
    // stored; a vertical face has n.y = 0 and keeps its order.
    triangles.push_back(up ? b : c);
    triangles.push_back(up ? c : b);
}

NavGeometry CollectStaticGeometry(const Scene& scene) {
    NavGeometry g;
    for (Component* comp : scene.components()) {
        auto* c = dynamic_cast<Collider*>(comp);
        if (!c || !isStatic(*c)) continue;
        const Transform& t = c->transform();
        if (auto* b = dynamic_cast<BoxCollider*>(c)) addBox(g, t, b->center, b->size);
        else if (auto* s = dynamic_cast<SphereCollider*>(c)) addRound(g, t, s->center, s->radius, 0, 1);
        else if (auto* k = dynamic_cast<CapsuleCollider*>(c))
            addRound(g, t, k->center, k->radius, std::max(0.0f, 0.5f * k->height - k->radius), k->direction);
        else if (auto* m = dynamic_cast<MeshCollider*>(c)) addMesh(g, t, *m);
        else if (auto* f = dynamic_cast<TerrainCollider*>(c)) addTerrain(g, t, *f);
    }
    return g;
}

uint64_t StaticGeometrySignature(const Scene& scene) {
    // Looked at once a second in every scene with a navmesh: the scene's class table stands in for a
    // dynamic_cast per component (a battle has tens of thousands).
    uint64_t h = 0x6e61766d657368ull;
    scene.ForEachObjectOfType<Collider>([&h](Collider* c) {
        if (!isStatic(*c)) return;
        h = mix(h, c->instanceId());
        // Walks the whole parent chain, so moving a distant ancestor counts as a change too.
        for (const Transform* t = &c->transform(); t; t = t->parent()) h = mix(h, t->version());
        Component* comp = c;
        if (auto* b = detail::componentCast<BoxCollider>(comp)) {
            for (float f : {b->center.x, b->center.y, b->center.z, b->size.x, b->size.y, b->size.z}) h = mix(h, bits(f));
        } else if (auto* s = detail::componentCast<SphereCollider>(comp)) {
            for (float f : {s->center.x, s->center.y, s->center.z, s->radius}) h = mix(h, bits(f));
        } else if (auto* k = detail::componentCast<CapsuleCollider>(comp)) {
            for (float f : {k->center.x, k->center.y, k->center.z, k->radius, k->height}) h = mix(h, bits(f));
            h = mix(h, static_cast<uint64_t>(k->direction));
        } else if (auto* m = detail::componentCast<MeshCollider>(comp)) {
            h = mix(h, m->meshVersion());
        } else if (auto* f = detail::componentCast<TerrainCollider>(comp)) {
            h = mix(h, f->heightsVersion());
        }
    });
    return h;
}

}  // namespace platform
