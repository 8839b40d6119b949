/*
 * Turns colliders into Bullet shapes, places them in the world, answers point queries against them
 * and works out a body's mass and inertia. The collider's kind picks the branch, and scale is
 * baked into each shape, so world poses carry only rotation and translation. buildShape records
 * the field values it used, and shapeInputsChanged later compares the live fields with that
 * record. resizeBoxInPlace is the cheap route for boxes and returns false when buildShape must do
 * the work. massProperties reads the volumes and shapes left by a build, so it must run after one.
 */
#include "platform/physics/physics_shapes.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

namespace {

constexpr float kHullMargin = 0.01f;  // small: a hull's margin inflates it
constexpr float kBoxMargin = 0.04f;

// A sphere cannot be stretched, so it takes the largest axis scale and ignores signs: (1, -3, 2)
// gives 3.
float maxAbs(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
Vector3 absV(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
// Zero passes, because it is a valid size that merely yields no shape; NaN and infinity do not.
bool finiteNonNegative(float v) { return std::isfinite(v) && v >= 0; }

// A body's mass is shared by volume, so a shape without one still counts a little.
constexpr float kMinVolume = 1e-9f;

// Radius 0.5, height 2, direction 1 and scale (1, 2, 3) give an axial scale of 2 and a radial
// scale of 3, so r is 1.5 and cyl is 2 * 2 - 3 = 1. The cross section has to stay round, hence the
// larger of the two side scales.
void capsuleDims(const CapsuleCollider& c, const Vector3& scale, float& r, float& cyl, int& axis) {
    axis = std::clamp(c.direction, 0, 2);
    Vector3 s = absV(scale);
    float axial = s[axis];
    float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    r = c.radius * radial;
    // The height includes both caps. When it is shorter than two radii the straight part is zero
    // and the capsule becomes a sphere.
    cyl = std::max(0.0f, c.height * axial - 2 * r);
}

// Runs GJK between a tiny sphere at p and the shape, with EPA supplying a negative distance once
// they overlap.
bool convexContains(const btConvexShape& shape, const btTransform& world, const btVector3& p, btVector3* closest) {
    btSphereShape point(1e-4f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    // The shape must be the second argument: the collector's point lies on the second object, and
    // that is the closest point handed back.
    btGjkPairDetector gjk(&point, &shape, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = btTransform(btQuaternion::getIdentity(), p);
    in.m_transformB = world;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // Without a result `closest` is left untouched, so callers must give it a value first.
    if (!out.m_hasResult) return false;
    if (closest) *closest = out.m_distance > 0 ? out.m_pointInWorld : p;
    return out.m_distance < 0;
}

}  // namespace

bool finite(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    return finite(t.getOrigin()) && finite(b[0]) && finite(b[1]) && finite(b[2]);
}

btTransform objectFrame(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

// A null `stop` walks up to the root, and a null `from` gives 0. Ancestors count because a
// parent's move also moves the child.
uint64_t chainSignature(const Transform* from, const Transform* stop) {
    uint64_t s = 0;
    for (const Transform* t = from; t && t != stop; t = t->parent()) s += t->version();
    return s;
}

ShapeKind shapeKindOf(const Collider& c) {
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) return m->convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
    if (dynamic_cast<const TerrainCollider*>(&c)) return ShapeKind::Terrain;
    return ShapeKind::None;
}

// The static casts rely on kind matching the real type of self. Meshes and terrain have no centre
// field and use the origin.
Vector3 colliderCenter(const Collider::Impl& c) {
    switch (c.kind) {
        case ShapeKind::Sphere: return static_cast<const SphereCollider*>(c.self)->center;
        case ShapeKind::Box: return static_cast<const BoxCollider*>(c.self)->center;
        case ShapeKind::Capsule: return static_cast<const CapsuleCollider*>(c.self)->center;
        default: return Vector3::zero();
    }
}

// The centre is scaled in the object's axes before it is rotated: centre (1, 0, 0) under scale 2
// at x = 10 lands at x = 12 with no rotation. The offset already includes the scale, so it is only
// rotated.
btTransform colliderWorld(const Collider::Impl& c, const Transform& t, const Vector3& scale) {
    Quaternion q = t.rotation();
    Vector3 centre = colliderCenter(c);
    Vector3 p = t.position() + q * Vector3::Scale(centre, scale);
    btQuaternion bq = toBt(q);
    return btTransform(bq, toBt(p) + quatRotate(bq, c.offset));
}

// Sizes are compared exactly. A NaN radius or size never equals the stored value, so it counts as
// a change and reaches buildShape, which restores the old value.
bool shapeInputsChanged(const Collider::Impl& c, const Vector3& scale) {
    if (c.shapeDirty || !(scale == c.builtScale)) return true;
    switch (c.kind) {
        case ShapeKind::Sphere: return static_cast<const SphereCollider*>(c.self)->radius != c.built[0];
        case ShapeKind::Box: {
            const Vector3& s = static_cast<const BoxCollider*>(c.self)->size;
            return s.x != c.built[0] || s.y != c.built[1] || s.z != c.built[2];
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(c.self);
            return cap->radius != c.built[0] || cap->height != c.built[1] || static_cast<float>(cap->direction) != c.built[2];
        }
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh: {
            auto* m = static_cast<const MeshCollider*>(c.self);
            // built[0] holds the convex flag as 1 or 0 for meshes, so flipping the flag causes a
            // rebuild even when the mesh version stays the same.
            return m->meshVersion() != c.builtMeshVersion || (m->convex ? 1.0f : 0.0f) != c.built[0];
        }
        case ShapeKind::Terrain: return static_cast<const TerrainCollider*>(c.self)->heightsVersion() != c.builtMeshVersion;
        case ShapeKind::None: return false;
    }
    return false;
}

// A field that is already bad is replaced in the record by a default (radius 0.5, unit box, height
// 2), so buildShape has a usable value to restore. Meshes and terrain have no such fallback.
void rememberInputs(Collider::Impl& c) {
    switch (c.kind) {
        case ShapeKind::Sphere: {
            float r = static_cast<const SphereCollider*>(c.self)->radius;
            c.built[0] = finiteNonNegative(r) ? r : 0.5f;
            break;
        }
        case ShapeKind::Box: {
            Vector3 s = static_cast<const BoxCollider*>(c.self)->size;
            if (!s.isFinite() || s.x < 0 || s.y < 0 || s.z < 0) s = Vector3::one();
            c.built = {s.x, s.y, s.z, 0, 0, 0};
            break;
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(c.self);
            c.built = {finiteNonNegative(cap->radius) ? cap->radius : 0.5f,
                       finiteNonNegative(cap->height) ? cap->height : 2.0f, static_cast<float>(cap->direction), 0, 0, 0};
            break;
        }
        default: break;
    }
}

// Each refusal happens before anything is written, so after false the collider is unchanged and
// buildShape can start from it.
bool resizeBoxInPlace(Collider::Impl& c, const Vector3& scale) {
    if (c.kind != ShapeKind::Box || c.shapeDirty || !c.shape || c.shape->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        !scale.isFinite())
        return false;
    const Vector3 size = static_cast<const BoxCollider*>(c.self)->size;
    if (!size.isFinite() || size.x < 0 || size.y < 0 || size.z < 0) return false;  // buildShape reports it
    Vector3 h = absV(Vector3::Scale(size, scale)) * 0.5f;
    float smallest = std::min({h.x, h.y, h.z});
    // A flat box must lose its shape altogether, which only buildShape does.
    if (smallest <= 0) return false;
    auto& box = static_cast<btBoxShape&>(*c.shape);
    // The same extents and margin as a new box: dimensions inside the old margin, then the new margin.
    float old = box.getMargin();
    // Bullet stores the extents without the margin, and setMargin adds the old margin back before
    // taking off the new one. A half extent of 0.1 with old margin 0.04 stores 0.06; the new
    // margin 0.02 turns that into 0.08, and the total is 0.1 again.
    box.setImplicitShapeDimensions(toBt(h) - btVector3(old, old, old));
    box.setMargin(std::min(kBoxMargin, smallest * 0.2f));
    c.builtScale = scale;
    c.built = {size.x, size.y, size.z, 0, 0, 0};
    c.volume = 8 * h.x * h.y * h.z;
    return true;
}

// The results are cleared first, so an early return leaves no shape, no volume and no offset.
// builtScale is already set by then, so a refused collider is not seen as changed because of its
// scale.
void buildShape(Collider::Impl& c, const Vector3& scale, bool onBody) {
    GameObject& go = c.self->gameObject();
    PhysicsSettings& settings = physicsSettings();
    c.shapeDirty = false;
    c.builtScale = scale;
    c.offset = btVector3(0, 0, 0);
    // The shape goes before the triangles because a triangle mesh shape points into them. A
    // collision object that still holds the old shape's pointer must be given the new one before
    // its next use.
    c.shape.reset();
    c.triangles.reset();
    c.volume = 0;
    if (!scale.isFinite()) return;
    switch (c.kind) {
        case ShapeKind::None: return;
        case ShapeKind::Sphere: {
            auto* s = static_cast<SphereCollider*>(c.self);
            if (!finiteNonNegative(s->radius)) {
                reportNonFinite(settings, "sphere radius " + std::to_string(s->radius), go);
                // The fallback is written into the component itself, so the field shows the size
                // in use and the next comparison finds no change.
                s->radius = c.built[0];
            }
            c.built[0] = s->radius;
            float r = s->radius * maxAbs(scale);
            if (r <= 0) return;
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ShapeKind::Box: {
            auto* b = static_cast<BoxCollider*>(c.self);
            if (!b->size.isFinite() || b->size.x < 0 || b->size.y < 0 || b->size.z < 0) {
                reportNonFinite(settings, "box size", go);
                b->size = Vector3(c.built[0], c.built[1], c.built[2]);
            }
            c.built = {b->size.x, b->size.y, b->size.z, 0, 0, 0};
            Vector3 h = absV(Vector3::Scale(b->size, scale)) * 0.5f;
            // Half the thinnest side decides both whether there is a shape and what margin it
            // gets: a plate 0.1 thick gives 0.05 and a margin of 0.01, while 0.2 or more gets the
            // full 0.04.
            float smallest = std::min({h.x, h.y, h.z});
            if (smallest <= 0) return;  // a zero-thickness box overlaps nothing
            auto box = std::make_unique<btBoxShape>(toBt(h));
            // Thin plates need a margin below their half thickness, or the box turns inside out.
            box->setMargin(std::min(kBoxMargin, smallest * 0.2f));
            c.shape = std::move(box);
            c.volume = 8 * h.x * h.y * h.z;
            break;
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(c.self);
            // One bad field restores both, so radius and height come from the same earlier build.
            if (!finiteNonNegative(cap->radius) || !finiteNonNegative(cap->height)) {
                reportNonFinite(settings, "capsule size", go);
                cap->radius = c.built[0];
                cap->height = c.built[1];
            }
            c.built = {cap->radius, cap->height, static_cast<float>(cap->direction), 0, 0, 0};
            float r, cyl;
            int axis;
            capsuleDims(*cap, scale, r, cyl, axis);
            if (r <= 0) return;
            // Bullet's capsule classes take the length between the cap centres, not the full
            // height, which is why cyl is passed.
            if (axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1) c.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            c.volume = kPi * r * r * cyl + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh: {
            auto* m = static_cast<MeshCollider*>(c.self);
            // Recorded before the vertices are checked, so a refused mesh is not checked and
            // reported again until its version changes.
            c.builtMeshVersion = m->meshVersion();
            c.built[0] = m->convex ? 1.0f : 0.0f;
            // The convex flag can change after creation, so the kind is refreshed here for the
            // functions that switch on it.
            c.kind = m->convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
            for (const Vector3& v : m->vertices) {
                if (!v.isFinite()) {
                    reportNonFinite(settings, "mesh vertex", go);
                    return;
                }
            }
            bool asHull = m->convex || onBody;
            // Rebuilds can be frequent; the flag limits this warning to one per collider.
            if (!m->convex && onBody && !c.warnedRole) {
                c.warnedRole = true;
                Log::Warning("physics: '" + go.name() + "': a body cannot carry a triangle mesh; its convex hull is used");
            }
            if (asHull) {
                if (m->vertices.empty()) return;
                auto hull = std::make_unique<btConvexHullShape>();
                // The bounds start inverted, so the first vertex sets both of them.
                btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
                for (const Vector3& v : m->vertices) {
                    btVector3 p = toBt(Vector3::Scale(v, scale));
                    // Passing false puts off the bounding box update, which would otherwise run
                    // for each point; recalcLocalAabb does it once after the loop.
                    hull->addPoint(p, false);
                    lo.setMin(p);
                    hi.setMax(p);
                }
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                hull->setMargin(kHullMargin);
                btVector3 e = hi - lo;
                // A hull fills about half its bounding box; the exact volume only shares mass.
                c.volume = std::max(kMinVolume, 0.5f * e.x() * e.y() * e.z());
                c.shape = std::move(hull);
            } else {
                size_t n = m->vertices.size();
                if (m->triangles.size() < 3) return;
                for (uint32_t i : m->triangles) {
                    // Indices are checked before any vertex is read through them, and one bad
                    // index refuses the whole mesh.
                    if (i >= n) {
                        Log::Warning("physics: '" + go.name() + "': mesh index " + std::to_string(i) + " out of range");
                        return;
                    }
                }
                c.triangles = std::make_unique<btTriangleMesh>();
                // One or two leftover indices are ignored: seven indices make triangles at 0 and 3
                // only.
                for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
                    c.triangles->addTriangle(toBt(Vector3::Scale(m->vertices[m->triangles[t]], scale)),
                                             toBt(Vector3::Scale(m->vertices[m->triangles[t + 1]], scale)),
                                             toBt(Vector3::Scale(m->vertices[m->triangles[t + 2]], scale)));
                }
                // The shape refers to the triangle data without owning it, so c.triangles has to
                // outlive it.
                c.shape = std::make_unique<btBvhTriangleMeshShape>(c.triangles.get(), true);
            }
            break;
        }
        case ShapeKind::Terrain: {
            auto* t = static_cast<TerrainCollider*>(c.self);
            c.builtMeshVersion = t->heightsVersion();
            // Negative sizes become 0 before the cast, as they would otherwise wrap to huge
            // counts. Multiplying as size_t avoids int overflow.
            size_t count = static_cast<size_t>(std::max(0, t->width)) * static_cast<size_t>(std::max(0, t->depth));
            if (t->width < 2 || t->depth < 2 || t->heights.size() != count || !(t->cellSize > 0) ||
                !std::isfinite(t->cellSize)) {
                // A terrain with no samples and zero sizes counts as not filled in yet and gets no
                // warning.
                if (!t->heights.empty() || t->width || t->depth)
                    Log::Warning("physics: '" + go.name() + "': a heightfield needs width, depth >= 2, width*depth "
                                 "samples and a positive cell size");
                return;
            }
            float lo = INFINITY, hi = -INFINITY;
            for (float h : t->heights) {
                if (!std::isfinite(h)) {
                    reportNonFinite(settings, "height sample", go);
                    return;
                }
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
            if (hi - lo < 1e-4f) hi = lo + 1e-4f;  // a flat field still needs a box to live in
            // Bullet reads the samples in place through this storage, so it must not be
            // reallocated or freed while the shape exists.
            c.heights = t->heights;
            auto field = std::make_unique<btHeightfieldTerrainShape>(t->width, t->depth, c.heights.data(), lo, hi, 1, false);
            Vector3 s = absV(scale);
            // Bullet's grid has a spacing of 1, so x and z take the cell size while heights take
            // only the object's scale. Samples from 0 to 10 with a y scale of 2 then need an
            // offset of 10.
            field->setLocalScaling(btVector3(t->cellSize * s.x, s.y, t->cellSize * s.z));
            // Bullet centres the field on its height range; put heights back in the object's metres.
            c.offset = btVector3(0, 0.5f * (lo + hi) * s.y, 0);
            c.shape = std::move(field);
            break;
        }
    }
    // The shape leads back to its collider by address, so c must stay where it is while the shape
    // is in use.
    if (c.shape) c.shape->setUserPointer(&c);
}

// The point is moved into the shape's frame, where the sizes already include scale. The sphere,
// box and capsule tests are strict, so a point exactly on their surface is outside.
bool containsPoint(const Collider::Impl& c, const btTransform& world, const btVector3& p) {
    if (!c.shape) return false;
    btVector3 lp = world.invXform(p);
    switch (c.kind) {
        case ShapeKind::Sphere: {
            float r = static_cast<const btSphereShape*>(c.shape.get())->getRadius();
            return lp.length2() < r * r;
        }
        case ShapeKind::Box: {
            btVector3 h = static_cast<const btBoxShape*>(c.shape.get())->getHalfExtentsWithMargin();
            return std::fabs(lp.x()) < h.x() && std::fabs(lp.y()) < h.y() && std::fabs(lp.z()) < h.z();
        }
        case ShapeKind::Capsule: {
            auto* cap = static_cast<const btCapsuleShape*>(c.shape.get());
            int axis = cap->getUpAxis();
            float half = cap->getHalfHeight(), r = cap->getRadius();
            btVector3 q = lp;
            // Folds both halves together and removes the straight part, which leaves a sphere
            // test. With half 1 and radius 0.5, a point 1.3 along and 0.2 aside becomes (0.3,
            // 0.2), and 0.13 < 0.25 puts it inside.
            q[axis] = std::max(0.0f, std::fabs(lp[axis]) - half);
            return q.length2() < r * r;
        }
        case ShapeKind::ConvexMesh:
            return convexContains(*static_cast<const btConvexShape*>(c.shape.get()), world, p, nullptr);
        default: return false;
    }
}

btVector3 closestPoint(const Collider::Impl& c, const btTransform& world, const btVector3& p) {
    if (!c.shape) return world.getOrigin();
    if (c.shape->isConvex()) {
        // This start value is what comes back if GJK finds no result.
        btVector3 out = p;
        convexContains(*static_cast<const btConvexShape*>(c.shape.get()), world, p, &out);
        return out;
    }
    // Surfaces: the nearest point of the bounding box is a fair answer for what callers use it for.
    btVector3 lo, hi;
    c.shape->getAabb(world, lo, hi);
    btVector3 q = p;
    q.setMax(lo);
    q.setMin(hi);
    return q;
}

// Each member needs a built shape, and mass must not be zero because the centre is divided by it.
// Volumes 3 and 1 split a mass of 8 into 6 and 2.
MassProperties massProperties(float mass, const std::vector<Collider::Impl*>& members, bool autoCom,
                              const btVector3& comPoint) {
    MassProperties out;
    if (members.empty()) {
        // No collider: a unit cube's inertia, centred on the object (or on the set centre).
        out.com.setOrigin(autoCom ? btVector3(0, 0, 0) : comPoint);
        out.inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        return out;
    }
    float total = 0;
    // The minimum is applied here and in share alike, so the shares add up to the whole mass.
    for (auto* m : members) total += std::max(m->volume, kMinVolume);
    auto share = [&](const Collider::Impl* m) { return mass * std::max(m->volume, kMinVolume) / total; };

    if (members.size() == 1 && autoCom) {
        // One shape: its own frame is already principal.
        const Collider::Impl* m = members.front();
        out.com = m->inObject;
        m->shape->calculateLocalInertia(mass, out.inertia);
        return out;
    }
    btVector3 com(0, 0, 0);
    if (autoCom) {
        for (auto* m : members) com += m->inObject.getOrigin() * share(m);
        // The shares sum to mass, so this is the weighted mean: 6 kg at x = 0 and 2 kg at x = 4
        // balance at x = 1.
        com /= mass;
    } else {
        com = comPoint;
    }
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (auto* m : members) {
        float mi = share(m);
        btVector3 local;
        m->shape->calculateLocalInertia(mi, local);
        const btMatrix3x3& r = m->inObject.getBasis();
        // R * diag(I) * R^T turns the shape's own moments into the object's axes, where tensors
        // can be added.
        btMatrix3x3 rotated = r.scaled(local) * r.transpose();
        btVector3 d = m->inObject.getOrigin() - com;
        float dd = d.length2();
        // Parallel axis term for a shape away from the centre: 2 kg at 3 m along x adds nothing
        // about x and 18 about y and z.
        btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                          -d.y() * d.x(), dd - d.y() * d.y(), -d.y() * d.z(),
                          -d.z() * d.x(), -d.z() * d.y(), dd - d.z() * d.z());
        for (int i = 0; i < 3; ++i) tensor[i] += rotated[i] + shift[i] * mi;
    }
    btMatrix3x3 rot;
    // Leaves the principal moments on the tensor's diagonal and their axes in rot. Bullet bodies
    // store only a diagonal inertia, so the body frame must take this rotation too.
    tensor.diagonalize(rot, 1e-5f, 30);
    out.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    // A degenerate axis (all shapes on a line) would give an infinite spin rate.
    float floor = std::max({out.inertia.x(), out.inertia.y(), out.inertia.z()}) * 1e-4f + 1e-9f;
    out.inertia.setMax(btVector3(floor, floor, floor));
    out.com = btTransform(rot, com);
    return out;
}

}  // namespace platform
