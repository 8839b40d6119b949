#pragma once
// Parent, ordered children and the local pose of a scene object.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : go_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *go_; }

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& e) { setRotation(Quaternion::Euler(e)); }
    /// Product of the scales up the chain (rotation skew ignored).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return rotation().inverse() * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& d, Space space = Space::Self);
    void Rotate(const Vector3& euler, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
    /// Turns forward toward the point; a zero direction leaves the rotation as it is.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    /// Becomes the last child of `p` (null: top level); keeps the world pose unless told not to.
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child by name, or a path "A/B" through direct children; first match in sibling order.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    /// Bumped on every pose write of this transform (not its parents).
    uint32_t version() const { return version_; }

    /// World matrix with every parent's rotation and scale. Cached: rebuilt only after this transform
    /// or an ancestor was written; the reference holds until the next pose write in the chain.
    const Matrix4x4& localToWorldMatrix() const;
    /// Changes whenever the world pose may have changed (a write here or above); never 0.
    uint64_t worldStamp() const { return refreshWorld(); }

private:
    friend class GameObject;
    friend class Scene;
    void touch();
    /// Brings the world cache up to date along the chain and returns its stamp.
    uint64_t refreshWorld() const;
    GameObject* go_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    uint32_t version_ = 0;

    // World cache: valid while our version and the parent's stamp are the ones it was built from.
    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_{1, 1, 1};
    mutable bool worldUnitScale_ = true;  // every scale up the chain is exactly 1
    mutable uint64_t worldStamp_ = 0;
    mutable uint64_t builtParentStamp_ = 0;
    mutable uint32_t builtVersion_ = 0;
};

}  // namespace platform
