#pragma once
// A scene: its objects in creation order, the component lists the frame walks, and per-scene services.
#include <algorithm>
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"

namespace platform {

class Scene {
public:
    /// A scene with `runsHooks` false is a template store: its objects never run and are never found.
    explicit Scene(std::string name, bool runsHooks = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    void setBuildIndex(int i) { buildIndex_ = i; }
    bool runsHooks() const { return runsHooks_; }

    /// The scene of the running engine.
    static Scene* active();

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    /// While a batch is open, new objects and components run no hooks; closing it runs creation
    /// and enable hooks of everything made in it, so a whole tree exists before any Awake.
    class Batch {
    public:
        explicit Batch(Scene& s);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    private:
        Scene& s_;
    };
    bool staging() const { return batchDepth_ > 0; }
    /// An object touched inside the open batch (made, activated or given a component) is woken at its close.
    void noteBatched(GameObject& go);

    const std::vector<GameObject*>& roots() const { return roots_; }

    /// First / all components of type T on active objects, in creation order (disabled included).
    template <class T>
    T* FindObjectOfType() const {
        return FindObjectOfType<T>([](const T*) { return true; });
    }
    /// First component of type T on an active object for which `pred(T*)` holds, in creation order.
    template <class T, class Pred>
    T* FindObjectOfType(Pred&& pred) const {
        T* found = nullptr;
        size_t at = SIZE_MAX;
        forEachOfType<T>([&](size_t slot, T* t) {
            if (slot >= at) return false;
            if (!pred(t)) return true;
            found = t;
            at = slot;
            return false;
        });
        return found;
    }
    /// `f(T*)` for every T on an active object, in creation order, without building a list: what is
    /// made during the walk is not visited, what is destroyed at once is skipped.
    template <class T, class F>
    void ForEachObjectOfType(F&& f) const {
        // Usually one class is a T: its slots are the walk. Otherwise every component, for the order.
        const size_t k = onlyClassOf<T>();
        const bool one = k != SIZE_MAX;
        const size_t n = one ? classSlots_[k].slots.size() : components_.size();
        for (size_t i = 0; i < n; ++i) {  // indexed: f may add components, classes and slots
            if (!one && i >= components_.size()) break;
            if (Component* c = components_[one ? classSlots_[k].slots[i] : i]; c && c->gameObject().activeInHierarchy())
                if (auto t = detail::componentCast<T>(c)) f(t);
        }
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> v;
        if constexpr (std::is_base_of_v<Component, T>) {
            forEachOfType<T>([&](size_t, T* t) {
                v.push_back(t);
                return true;
            });
            // Class by class: back into creation order.
            auto bySlot = [](const T* a, const T* b) {
                return static_cast<const Component*>(a)->sceneSlot_ < static_cast<const Component*>(b)->sceneSlot_;
            };
            if (!std::is_sorted(v.begin(), v.end(), bySlot)) std::sort(v.begin(), v.end(), bySlot);
        } else {
            for (Component* c : components_)
                if (c && c->gameObject().activeInHierarchy())
                    if (auto t = dynamic_cast<T*>(c)) v.push_back(t);
        }
        return v;
    }
    /// Active object by name, or by a path "Root/Child"; first in creation order.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    /// Per-scene state of an engine module, made on first use and destroyed after the objects.
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            auto p = std::make_shared<T>(*this);
            it = services_.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(p, p.get())).first;
            serviceOrder_.push_back(it->second);
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* findService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    /// Every component alive in creation order (slots of removed ones are null until compaction).
    const std::vector<Component*>& components() const { return components_; }
    /// Bumped by every re-parenting and layer change, for modules that cache the structure.
    uint64_t structureVersion() const { return structureVersion_; }
    void bumpStructure() { ++structureVersion_; }
    /// Bumped whenever a component with a visibility hook joins the scene (an object's hooks only grow
    /// then), for the headless visibility pass that keeps the renderers of such objects.
    uint64_t visibilityHookVersion() const { return visibilityHookVersion_; }

    // Frame steps, run by the engine.
    void FlushStarts();
    void RunHook(uint32_t bit);
    void ProcessDestroys(bool all);
    void AddDelayedDestroy(Object* o, double dueTime);
    void RequestDestroy(Object* o);
    void DestroyNow(Object* o);

private:
    friend class GameObject;
    friend class Component;
    friend class Engine;
    friend class Transform;
    void registerComponent(Component* c);
    void activateSubtree(GameObject& go);
    void deactivateSubtree(GameObject& go);
    void runEnable(Component& c);
    void runDisable(Component& c);
    void destroyObjectNow(GameObject& go);
    void destroyChildlessNow(GameObject& go);
    void renumber();
    void destroyComponentNow(Component& c);
    void compact();
    void adopt(std::vector<std::unique_ptr<GameObject>> tree);
    void listHooks(Component* c);
    void listClass(Component* c);

    /// Calls `visit(slot, t)` for each component of type T on an active object, class by class and
    /// within a class in creation order, until it returns false for that class. Only the classes that
    /// are a T are walked: a search costs the classes in the scene plus the matches, not every component.
    /// The one class slot whose components are a T, or SIZE_MAX when there are several (or T is Component).
    template <class T>
    size_t onlyClassOf() const {
        if constexpr (std::is_same_v<T, Component>) {
            return SIZE_MAX;
        } else {
            size_t only = SIZE_MAX;
            for (size_t k = 0; k < classSlots_.size(); ++k) {
                const ClassSlots& cls = classSlots_[k];
                bool isA = false;
                for (size_t slot : cls.slots) {
                    Component* c = components_[slot];
                    if (!c) continue;
                    if (!cls.type) {
                        if (!dynamic_cast<T*>(c)) continue;
                        isA = true;
                    } else {
                        isA = detail::castOffset<T>(*cls.type, c) != detail::kNotA;
                    }
                    break;
                }
                if (!isA) continue;
                if (only != SIZE_MAX || !cls.type) return SIZE_MAX;  // several, or mixed unregistered classes
                only = k;
            }
            // None at all: the unregistered slot, which then holds no T (or the empty full walk).
            return only != SIZE_MAX ? only : classSlots_.empty() ? SIZE_MAX : 0;
        }
    }

    template <class T, class Visit>
    void forEachOfType(Visit&& visit) const {
        for (const ClassSlots& cls : classSlots_) {
            std::ptrdiff_t at = detail::kNotA;
            bool known = false;
            for (size_t slot : cls.slots) {
                Component* c = components_[slot];
                if (!c) continue;
                T* t = nullptr;
                if constexpr (std::is_same_v<T, Component>) {
                    t = c;
                } else if (!cls.type) {
                    t = dynamic_cast<T*>(c);
                } else {
                    if (!known) {
                        at = detail::castOffset<T>(*cls.type, c);
                        known = true;
                        if (at == detail::kNotA) break;
                    }
                    t = detail::castAt<T>(c, at);
                }
                if (!t || !c->gameObject().activeInHierarchy()) continue;
                if (!visit(slot, t)) break;
            }
        }
    }
    std::vector<std::unique_ptr<GameObject>> release(GameObject& root);

    std::string name_;
    int buildIndex_ = -1;
    bool runsHooks_;
    int batchDepth_ = 0;
    std::vector<GameObject*> batchMade_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    // Per frame hook (update, fixed update, late update, GUI): the slots in components_ of the
    // components that override it, ascending, so a frame walks only those. Rebuilt at compaction.
    std::array<std::vector<size_t>, 4> hookSlots_;
    // Per registered class by type index (first: every unregistered one), the slots of its components, ascending.
    struct ClassSlots {
        const TypeInfo* type = nullptr;
        std::vector<size_t> slots;
    };
    std::vector<ClassSlots> classSlots_;
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Object>> pendingDestroy_;
    struct Delayed { Ref<Object> target; double due; };
    std::vector<Delayed> delayedDestroy_;
    bool needsCompact_ = false;
    uint64_t structureVersion_ = 0;
    uint64_t visibilityHookVersion_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
};

}  // namespace platform
