/*
 * Links collider components to the physics world and guards the data their shapes are built from.
 * Enabling hands the collider to its world; disabling and destroying go through the world stored
 * in impl_, which may be null. Setters check all input before storing it, and version counters
 * record changes to meshes and heightfields. Bounds and closest-point queries share shapePose to
 * find where the shape is.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_shapes.h"

namespace platform {

void Collider::OnEnable() { PhysicsWorld::of(*this).enableCollider(*this); }
void Collider::OnDisable() {
    if (impl_) impl_->world->disableCollider(*this);
}
void Collider::OnDestroy() {
    if (impl_) impl_->world->destroyCollider(*this);
}

// The search starts at the collider's own object, and a disabled body is passed over rather than
// ending it: a part whose own body is disabled joins the next active one above.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

// Writing the public field directly would skip marking the world dirty.
void Collider::setIsTrigger(bool on) {
    isTrigger = on;
    if (impl_) impl_->world->markDirty();
}

// The counters move even when there is no Impl yet, so a change made that early is still recorded.
void Collider::shapeChanged() {
    if (impl_) impl_->shapeDirty = true;
    if (auto* m = dynamic_cast<MeshCollider*>(this)) ++m->meshVersion_;
    if (auto* t = dynamic_cast<TerrainCollider*>(this)) ++t->heightsVersion_;
}

namespace {
// Where the collider's shape is in Bullet now, or its object's pose when it has none.
bool shapePose(const Collider& c, btTransform& out) {
    const Collider::Impl* ci = c.impl();
    if (!ci || !ci->shape) return false;
    // On a body the pose is the body's current one times the collider's offset within it, so it
    // follows the simulation rather than the Transform.
    if (ci->onBody() && ci->body->body) out = ci->body->body->getWorldTransform() * ci->inBody;
    else if (ci->object) out = ci->object->getWorldTransform();
    else out = colliderWorld(*ci, c.transform(), c.transform().lossyScale());
    return true;
}
}  // namespace

// Without a shape this is a box of zero size at the object's position. Otherwise corners (0,0,0)
// and (2,4,6) give centre (1,2,3) and half extents (1,2,3).
Bounds Collider::bounds() const {
    btTransform pose;
    if (!shapePose(*this, pose)) return Bounds{transform().position(), Vector3::zero()};
    btVector3 lo, hi;
    impl_->shape->getAabb(pose, lo, hi);
    return Bounds{fromBt((lo + hi) * 0.5f), fromBt((hi - lo) * 0.5f)};
}

// A non-finite point, or a collider without a shape, yields the object's position and not p.
Vector3 Collider::ClosestPoint(const Vector3& p) const {
    if (!p.isFinite()) {
        reportNonFinite(physicsSettings(), "point", gameObject());
        return transform().position();
    }
    btTransform pose;
    if (!shapePose(*this, pose)) return transform().position();
    return fromBt(closestPoint(*impl_, pose, toBt(p)));
}

void SphereCollider::setRadius(float r) {
    // NaN compares false with everything, so the sign test alone would let it through. Zero is
    // accepted, and a refused value leaves the old radius.
    if (!std::isfinite(r) || r < 0) {
        reportNonFinite(physicsSettings(), "sphere radius " + std::to_string(r), gameObject());
        return;
    }
    radius = r;
}

void BoxCollider::setSize(const Vector3& s) {
    if (!s.isFinite() || s.x < 0 || s.y < 0 || s.z < 0) {
        reportNonFinite(physicsSettings(), "box size", gameObject());
        return;
    }
    size = s;
}

// Nothing is stored until every check has passed, so a refused mesh leaves the old one and its
// version untouched. With 4 vertices the highest valid index is 3.
void MeshCollider::setMesh(std::vector<Vector3> v, std::vector<uint32_t> tris) {
    for (const Vector3& p : v) {
        if (!p.isFinite()) {
            reportNonFinite(physicsSettings(), "mesh vertex", gameObject());
            return;
        }
    }
    if (tris.size() % 3 != 0) {
        Log::Warning("physics: '" + gameObject().name() + "': mesh triangle list of " + std::to_string(tris.size()) +
                     " indices is not a multiple of 3");
        return;
    }
    for (uint32_t i : tris) {
        if (i >= v.size()) {
            Log::Warning("physics: '" + gameObject().name() + "': mesh index " + std::to_string(i) + " out of range (" +
                         std::to_string(v.size()) + " vertices)");
            return;
        }
    }
    vertices = std::move(v);
    triangles = std::move(tris);
    ++meshVersion_;
}

void TerrainCollider::setHeights(int w, int d, float cell, std::vector<float> h) {
    // The size tests come first, so negative values never reach the unsigned product. Writing
    // !(cell > 0) also refuses NaN.
    if (w < 2 || d < 2 || h.size() != static_cast<size_t>(w) * static_cast<size_t>(d) || !(cell > 0) ||
        !std::isfinite(cell)) {
        Log::Warning("physics: '" + gameObject().name() + "': heightfield of " + std::to_string(w) + " x " +
                     std::to_string(d) + " samples with " + std::to_string(h.size()) + " heights and cell " +
                     std::to_string(cell) + " refused");
        return;
    }
    for (float x : h) {
        if (!std::isfinite(x)) {
            reportNonFinite(physicsSettings(), "height sample", gameObject());
            return;
        }
    }
    width = w;
    depth = d;
    cellSize = cell;
    heights = std::move(h);
    ++heightsVersion_;
}

}  // namespace platform
