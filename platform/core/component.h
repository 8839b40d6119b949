#pragma once
// The unit of behaviour: a C++ class deriving from Component, with lifecycle hooks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/core/message.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Collider;
struct Collision;
class TypeInfo;

/// Which per-frame hooks a class overrides; the scene skips the rest.
enum HookBits : uint32_t { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4, kHookOnGUI = 8, kHookVisibility = 16,
                         kHookCollision = 32, kHookTrigger = 64 };

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *go_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    /// Takes effect at once; enabling an unstarted component lets it start.
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    const TypeInfo* typeInfo() const { return type_; }

    // Lifecycle hooks. Declare overrides public.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnJointBreak(float breakForce) {}
    virtual void OnParticleCollision(GameObject& other) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    /// After a clone copied the described fields from `original` (extra state to copy).
    virtual void OnCloned(const Component& original) {}

    /// Runs synchronously to the first wait; lives until it ends, this component is destroyed
    /// or its object deactivated. Disabling does not stop it.
    RoutineHandle StartCoroutine(Routine routine);
    /// A routine registered by name for this class, with no argument or one number.
    RoutineHandle StartCoroutine(std::string_view name);
    RoutineHandle StartCoroutine(std::string_view name, float arg);
    void StopAllCoroutines();
    /// Calls the named method after `seconds` of game time, even on an inactive object.
    void Invoke(std::string_view method, float seconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    void BroadcastMessage(std::string_view name, const MessageArg& arg = {}) const;
    void SendMessage(std::string_view name, const MessageArg& arg = {}) const;

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    template <class T> friend class TypeBuilder;
    GameObject* go_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t order_ = 0;
    size_t sceneSlot_ = 0;  // index in the scene's component list, kept by the scene
    uint32_t hooks_ = ~0u;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
};

namespace detail {
template <class T>
constexpr uint32_t hookBits() {
    uint32_t bits = 0;
    if constexpr (!requires { &T::Update; } || !std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kHookUpdate;
    if constexpr (!requires { &T::FixedUpdate; } || !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kHookFixedUpdate;
    if constexpr (!requires { &T::LateUpdate; } || !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kHookLateUpdate;
    if constexpr (!requires { &T::OnGUI; } || !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) bits |= kHookOnGUI;
    if constexpr (!requires { &T::OnBecameVisible; } ||
                  !std::is_same_v<decltype(&T::OnBecameVisible), void (Component::*)()> ||
                  !requires { &T::OnBecameInvisible; } ||
                  !std::is_same_v<decltype(&T::OnBecameInvisible), void (Component::*)()>)
        bits |= kHookVisibility;
    if constexpr (!requires { &T::OnCollisionEnter; } ||
                  !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)> ||
                  !requires { &T::OnCollisionStay; } ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)> ||
                  !requires { &T::OnCollisionExit; } ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)>)
        bits |= kHookCollision;
    if constexpr (!requires { &T::OnTriggerEnter; } ||
                  !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
                  !requires { &T::OnTriggerStay; } ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> ||
                  !requires { &T::OnTriggerExit; } ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        bits |= kHookTrigger;
    return bits;
}
/// A registered class's place in registration order, and how many there are (registry.cpp).
uint32_t typeIndex(const TypeInfo& type);
size_t typeCount();

inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
/// Where T sits in a component of registered class `type` (`c` is one of them), or kNotA: learned
/// once per class from one dynamic_cast, since the library's cast compares type names level by level,
/// which a scene-wide search would pay on every component. The table has a slot for every registered
/// class from its first use, so learning allocates nothing.
template <class T>
std::ptrdiff_t castOffset(const TypeInfo& type, Component* c) {
    constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;
    static std::vector<std::ptrdiff_t> offsets;  // base offset of T in each class, by type index
    const size_t i = typeIndex(type);
    if (i >= offsets.size()) offsets.resize(std::max(typeCount(), i + 1), kUnknown);
    std::ptrdiff_t& at = offsets[i];
    if (at == kUnknown) {
        T* t = dynamic_cast<T*>(c);
        at = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
    }
    return at;
}
template <class T>
T* castAt(Component* c, std::ptrdiff_t at) {
    return at == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + at);
}
/// `dynamic_cast<T*>(c)` for the searches, through the table of `castOffset`.
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const TypeInfo* type = c ? c->typeInfo() : nullptr;
        if (!type) return dynamic_cast<T*>(c);
        return castAt<T>(c, castOffset<T>(*type, c));
    }
}

}  // namespace detail

}  // namespace platform
