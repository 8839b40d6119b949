#pragma once
// A scene: its objects in creation order, the component lists the frame walks, and per-scene services.
#include <any>
#include <array>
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
        for (Component* c : components_)
            if (c && c->gameObject().activeInHierarchy())
                if (auto t = detail::componentCast<T>(c)) return t;
        return nullptr;
    }
    /// First component of type T on an active object for which `pred(T*)` holds, in creation order.
    template <class T, class Pred>
    T* FindObjectOfType(Pred&& pred) const {
        for (Component* c : components_)
            if (c && c->gameObject().activeInHierarchy())
                if (auto t = detail::componentCast<T>(c); t && pred(t)) return t;
        return nullptr;
    }
    /// `f(T*)` for every T on an active object, in creation order, without building a list: what is
    /// made during the walk is not visited, what is destroyed at once is skipped.
    template <class T, class F>
    void ForEachObjectOfType(F&& f) const {
        const size_t n = components_.size();
        for (size_t i = 0; i < n && i < components_.size(); ++i)
            if (Component* c = components_[i]; c && c->gameObject().activeInHierarchy())
                if (auto t = detail::componentCast<T>(c)) f(t);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> v;
        for (Component* c : components_)
            if (c && c->gameObject().activeInHierarchy())
                if (auto t = detail::componentCast<T>(c)) v.push_back(t);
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
    std::vector<Component*> pendingStart_;
    std::vector<Ref<Object>> pendingDestroy_;
    struct Delayed { Ref<Object> target; double due; };
    std::vector<Delayed> delayedDestroy_;
    bool needsCompact_ = false;
    uint64_t structureVersion_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
};

}  // namespace platform
