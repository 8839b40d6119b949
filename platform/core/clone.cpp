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
        return it == map.end() ? original : it->second;
    }
};

GameObject* copyObjects(Scene& scene, const GameObject& src, Transform* parent, TreeMap& m,
                        std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject* dst = scene.CreateGameObject(src.name(), nullptr);
    dst->setTag(src.tag());
    dst->setLayer(src.layer());
    if (!src.activeSelf()) dst->SetActive(false);
    if (parent) dst->transform().SetParent(parent, false);
    dst->transform().setLocalPosition(src.transform().localPosition());
    dst->transform().setLocalRotation(src.transform().localRotation());
    dst->transform().setLocalScale(src.transform().localScale());
    m.map[const_cast<GameObject*>(&src)] = dst;
    for (auto& c : src.components()) {
        const TypeInfo* t = c->typeInfo();
        if (!t || !t->create) {
            Log::Warning("'" + src.name() + "': a component of an undescribed type was not copied");
            continue;
        }
        Component* nc = dst->AddComponent(t->create(), t, t->hooks);
        nc->setEnabled(c->enabled());
        m.map[c.get()] = nc;
        comps.emplace_back(c.get(), nc);
    }
    for (Transform* ch : src.transform().children()) copyObjects(scene, ch->gameObject(), &dst->transform(), m, comps);
    return dst;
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
        Scene::Batch batch(*s);
        root = CloneInto(*s, original, parent);
        root->transform().SetPositionAndRotation(position, rotation);
    }
    return root;
}

}  // namespace platform
