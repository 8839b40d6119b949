/*
 * Keeps each object's local pose as the source of truth and derives the world pose from it on
 * demand. Writes only bump a version; the next world read climbs to the root and rebuilds the
 * levels whose version or parent stamp no longer matches. World setters convert into the parent's
 * space and end in the local setters, which refuse non-finite values. Re-parenting also keeps the
 * scene's root list, structure version and active state in step with the hierarchy.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

namespace {
bool finite(const Vector3& v) { return v.isFinite(); }
// Divides per axis, and an axis with zero scale gives 0: (6, 4, 5) by (2, 0, 1) is (3, 0, 5).
Vector3 safeDiv(const Vector3& a, const Vector3& s) {
    auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {d(a.x, s.x), d(a.y, s.y), d(a.z, s.z)};
}
}  // namespace

// Children are not told; they notice through the parent's stamp when their own world pose is next
// read.
void Transform::touch() { ++version_; }

uint64_t Transform::refreshWorld() const {
    // Stamps are unique over the program, so a re-parented chain never matches an old cache by chance.
    static uint64_t lastStamp = 0;
    // The parent must be refreshed first, because its cached members are read directly below. A
    // root uses 0, which no built cache ever carries as its stamp.
    uint64_t parentStamp = parent_ ? parent_->refreshWorld() : 0;
    if (worldStamp_ != 0 && builtVersion_ == version_ && builtParentStamp_ == parentStamp) return worldStamp_;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        world_ = parent_->world_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        worldUnitScale_ = parent_->worldUnitScale_ && localScale_ == Vector3::one();
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldUnitScale_ = localScale_ == Vector3::one();
    }
    builtVersion_ = version_;
    builtParentStamp_ = parentStamp;
    // A fresh stamp passes the change down: a child built against parent stamp 5 sees 7 after the
    // parent is rebuilt, and so rebuilds itself as well.
    worldStamp_ = ++lastStamp;
    return worldStamp_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    refreshWorld();
    return world_;
}

void Transform::setLocalPosition(const Vector3& p) {
    if (!finite(p)) { Log::Warning("non-finite position refused on '" + go_->name() + "'"); return; }
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(const Quaternion& q) {
    if (!q.isFinite()) { Log::Warning("non-finite rotation refused on '" + go_->name() + "'"); return; }
    // Normalized on every write, so repeated Rotate calls do not let the length drift.
    localRotation_ = q.normalized();
    touch();
}

void Transform::setLocalScale(const Vector3& s) {
    if (!finite(s)) { Log::Warning("non-finite scale refused on '" + go_->name() + "'"); return; }
    localScale_ = s;
    touch();
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    refreshWorld();
    return {world_.at(0, 3), world_.at(1, 3), world_.at(2, 3)};
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    refreshWorld();
    return worldRotation_;
}

void Transform::setPosition(const Vector3& p) {
    setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quaternion& q) {
    // The world rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (!parent_) {
        setLocalPosition(p);
        setLocalRotation(q);
        return;
    }
    // One look up the chain for both: the point's inverse brings the parent's world cache up to date.
    const Vector3 local = parent_->InverseTransformPoint(p);
    const Quaternion parentRotation = parent_->worldRotation_;
    setLocalPosition(local);
    setLocalRotation(parentRotation.inverse() * q);
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    refreshWorld();
    return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    refreshWorld();
    // Without scale the cached world pose inverts directly; a scaled chain divides level by level
    // so that a zero scale reads as 0 instead of a singular matrix.
    if (worldUnitScale_) return worldRotation_.inverse() * (p - Vector3(world_.at(0, 3), world_.at(1, 3), world_.at(2, 3)));
    // The parent undoes its part first, from the root down. With an unrotated root at x = 10 and
    // scale 2, and a child at x = 1, world x = 16 becomes 3 in the root and 2 in the child.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return safeDiv(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return localToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    // As for points, but no position is subtracted, since a vector has only direction and length.
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    return safeDiv(localRotation_.inverse() * inParent, localScale_);
}

void Transform::Translate(const Vector3& d, Space space) {
    // A Self move is turned by the rotation but not scaled, so its length is in world units even
    // under a scaled parent.
    setPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes; the World case multiplies the
    // world rotation on the left to turn about the world's axes.
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // The limit is on the squared length, so targets closer than about 1e-6 give no usable
    // direction.
    if (d.sqrMagnitude() < 1e-12f || !d.isFinite()) return;
    setRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == this) return;
    if (p && p->IsChildOf(*this)) { Log::Error("'" + go_->name() + "' cannot become a child of its own descendant"); return; }
    if (p && &p->go_->scene() != &go_->scene()) { Log::Error("cannot parent '" + go_->name() + "' across scenes"); return; }
    // The world pose has to be read before parent_ changes, since it is derived from the old
    // chain.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Scene& scene = go_->scene();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        auto& r = scene.roots_;
        r.erase(std::remove(r.begin(), r.end(), go_), r.end());
    }
    parent_ = p;
    // Always appended, so passing the current parent again moves this transform to the end of its
    // siblings.
    if (p) p->children_.push_back(this);
    else scene.roots_.push_back(go_);
    if (worldPositionStays) {
        // parent_ is already the new one, so these setters convert the saved world pose into its
        // space.
        setPosition(wp);
        setRotation(wr);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 3 becomes a local 2; a zero parent axis gives
        // 0.
        setLocalScale(safeDiv(ws, ps));
    }
    // When the world pose is not kept, no setter has run, and this is what makes version() show
    // the move.
    touch();
    scene.bumpStructure();
    // Read on both sides of the refresh, so the subtree is switched only if the move really
    // changed its active state.
    bool wasActive = go_->activeInHierarchy();
    go_->refreshActiveInHierarchy();
    bool nowActive = go_->activeInHierarchy();
    if (wasActive != nowActive) {
        if (nowActive) scene.activateSubtree(*go_);
        else scene.deactivateSubtree(*go_);
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->go_->name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never leaves this transform and gives null, not the transform itself.
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_) if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
    for (size_t i = 0; i < list.size(); ++i) if (list[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts positions after removal: moving A to 1 in [A, B, C] gives [B, A, C], and 9
    // is clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    go_->scene().bumpStructure();
}

}  // namespace platform
