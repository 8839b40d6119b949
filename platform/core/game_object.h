#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    /// 0..31; other values are refused with a warning.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activation runs creation and enable hooks inside the call; start is deferred.
    void SetActive(bool on);
    /// Survives scene switches (top-level objects only).
    void DontDestroyOnLoad();
    bool persistent() const { return persistent_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    /// Constructs T with its defaults; Awake and OnEnable run inside the call on an active object.
    template <class T>
    T* AddComponent();
    /// Adds an already constructed component (the registry's factories use this).
    Component* AddComponent(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) if (auto t = detail::componentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_) if (auto t = detail::componentCast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const { std::vector<T*> v; GetComponents(v); return v; }
    /// Self first, then ancestors; inactive objects skipped.
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInParent() const;
    /// Self first, depth-first in sibling order; inactive objects skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> v; GetComponentsInChildren(v, includeInactive); return v;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Hooks (`HookBits`) some component added to this object overrides; removals do not clear them.
    uint32_t componentHooks() const { return componentHooks_; }

    /// Every component of this object and its active descendants with a receiver of that name.
    void BroadcastMessage(std::string_view name, const MessageArg& arg = {}) const;
    /// The same for this object only.
    void SendMessage(std::string_view name, const MessageArg& arg = {}) const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void refreshActiveInHierarchy();
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool batched_ = false;  // listed in the open batch of its scene
    size_t sceneSlot_ = 0;  // index in the scene's object list, kept by the scene
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentHooks_ = 0;
};

/// Removes at the end of the frame; still readable and findable until then. Twice is harmless.
void Destroy(Object* o);
inline void Destroy(const Ref<Object>& o) { Destroy(o.get()); }
/// Removes after `seconds` of game time.
void Destroy(Object* o, float seconds);
/// Removes now, with bodies and routines; handles read null on return.
void DestroyImmediate(Object* o);

// ---- template bodies ----

template <class T>
T* GameObject::AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AddComponent(std::move(c), nullptr, detail::hookBits<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject().activeInHierarchy()) continue;
        if (auto c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent() const {
    std::vector<T*> v;
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().activeInHierarchy()) t->gameObject().GetComponents(v);
    return v;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto c = GetComponent<T>()) return c;
    for (Transform* ch : transform_.children())
        if (auto c = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* ch : transform_.children()) ch->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T> T* Component::GetComponent() const { return go_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return go_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInParent() const { return go_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInParent() const { return go_->GetComponentsInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return go_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return go_->GetComponentsInChildren<T>(inc);
}

}  // namespace platform
