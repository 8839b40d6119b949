/*
 * Copies a tree of objects in two passes. The first walk builds the objects with their transforms
 * and components and records which copy stands for which original; the second fills the described
 * fields and re-points references through that record. Two passes are needed because a field may
 * refer to something later in the tree. `OnCloned` comes last, and a scene batch stays open
 * throughout.
 */
#include "platform/core/clone.h"

#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace platform {

namespace {
class TreeMap : public CloneContext {
public:
    std::unordered_map<Object*, Object*> map;
    Object* Map(Object* original) const override {
        auto it = map.find(original);
        // An object with no copy maps to itself, which is what keeps references out of the tree
        // unchanged.
        return it == map.end() ? original : it->second;
    }
};

// Copies the tree in creation order (depth first, siblings in order) without recursion, so a
// deep tree cannot exhaust the call stack.
GameObject* copyObjects(Scene& scene, const GameObject& srcRoot, Transform* rootParent, TreeMap& m,
                        std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject* root = nullptr;
    std::vector<std::pair<const GameObject*, Transform*>> todo{{&srcRoot, rootParent}};
    while (!todo.empty()) {
        auto [src, parent] = todo.back();
        todo.pop_back();
        GameObject* dst = scene.CreateGameObject(src->name(), nullptr);
        if (!root) root = dst;
        dst->setTag(src->tag());
        dst->setLayer(src->layer());
        if (!src->activeSelf()) dst->SetActive(false);
        if (parent) dst->transform().SetParent(parent, false);
        dst->transform().setLocalPosition(src->transform().localPosition());
        dst->transform().setLocalRotation(src->transform().localRotation());
        dst->transform().setLocalScale(src->transform().localScale());
        m.map[const_cast<GameObject*>(src)] = dst;
        for (auto& c : src->components()) {
            const TypeInfo* t = c->typeInfo();
            // A skipped component gets no map entry, so references to it in the copy still name
            // the original.
            if (!t || !t->create) {
                Log::Warning("'" + src->name() + "': a component of an undescribed type was not copied");
                continue;
            }
            Component* nc = dst->AddComponent(t->create(), t, t->hooks);
            nc->setEnabled(c->enabled());
            m.map[c.get()] = nc;
            comps.emplace_back(c.get(), nc);
        }
        const auto& children = src->transform().children();
        // Pushed in reverse because the stack pops from the back: for children A, B it holds B, A,
        // and A's whole subtree is made before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.emplace_back(&(*it)->gameObject(), &dst->transform());
    }
    return root;
}
}  // namespace

GameObject* CloneInto(Scene& scene, const GameObject& original, Transform* parent) {
    Scene::Batch batch(scene);
    TreeMap m;
    std::vector<std::pair<const Component*, Component*>> comps;
    GameObject* root = copyObjects(scene, original, parent, m, comps);
    for (auto& pair : comps) {
        Component* from = const_cast<Component*>(pair.first);
        Component* to = pair.second;
        const TypeInfo* t = to->typeInfo();
        t->forEachField([&](const TypeInfo& owner, const TypeInfo::Field& f) {
            // The copy first puts the original's references into the new field, and remap then
            // re-points them there; the other order would undo the remap.
            f.copy(owner.self(from), owner.self(to));
            f.remap(owner.self(to), m);
        });
    }
    for (auto& [from, to] : comps) to->OnCloned(*from);
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    Scene* s = parent ? &parent->gameObject().scene() : Scene::active();
    if (!s) return nullptr;
    return CloneInto(*s, original, parent);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    Scene* s = parent ? &parent->gameObject().scene() : Scene::active();
    if (!s) return nullptr;
    GameObject* root;
    {
        // The pose replaces the copied root position and rotation before this outer batch closes;
        // the copied scale stays.
        Scene::Batch batch(*s);
        root = CloneInto(*s, original, parent);
        root->transform().SetPositionAndRotation(position, rotation);
    }
    return root;
}

}  // namespace platform
