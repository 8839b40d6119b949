/*
 * Carries out the state changes of a scene object and the delivery of named messages to its
 * components. The flags and the component list are kept here, while waking, enabling, sleeping and
 * removal are passed to the owning scene. A delivery first copies its receivers into a pooled
 * buffer as weak handles and then calls them one by one, so a handler can add or remove
 * components, or send further messages, while it runs.
 */
#include "platform/core/game_object.h"

#include <deque>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
GameObject::~GameObject() = default;

// A refused or unchanged layer returns before the structure bump, so the scene hears of real
// changes only.
void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) { Log::Warning("layer " + std::to_string(layer) + " refused on '" + name_ + "'"); return; }
    if (layer_ == layer) return;
    layer_ = layer;
    scene_->bumpStructure();
}

// Recomputes the cached flag for this object and then its whole subtree. The order matters,
// because each child reads the flag its parent has just stored: under an inactive parent, a child
// whose own flag is on still gets false.
void GameObject::refreshActiveInHierarchy() {
    Transform* p = transform_.parent();
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    for (Transform* c : transform_.children()) c->gameObject().refreshActiveInHierarchy();
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy_;
    activeSelf_ = on;
    refreshActiveInHierarchy();
    // Under an inactive parent the object's own flag has changed but its effective state has not,
    // so no hooks run. The new flag takes effect when the parent is activated and refreshes its
    // subtree.
    if (was == activeInHierarchy_) return;
    scene_->bumpStructure();
    if (activeInHierarchy_) scene_->activateSubtree(*this);
    else scene_->deactivateSubtree(*this);
}

// Only top-level objects persist, so one with a parent is detached before it is marked.
void GameObject::DontDestroyOnLoad() {
    if (transform_.parent()) transform_.SetParent(nullptr, true);
    persistent_ = true;
}

// Takes ownership of the component and links it to this object before any hook can run. The
// template overload passes a null type, which is then looked up by the component's dynamic class.
// It stays null for an unregistered class, and message delivery skips such a component.
Component* GameObject::AddComponent(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks) {
    Component* raw = c.get();
    raw->go_ = this;
    raw->type_ = type ? type : TypeRegistry::Find(std::type_index(typeid(*raw)));
    raw->hooks_ = hooks;
    componentHooks_ |= hooks;
    components_.push_back(std::move(c));
    scene_->registerComponent(raw);
    if (scene_->staging()) scene_->noteBatched(*this);  // woken when the batch closes
    if (scene_->runsHooks() && !scene_->staging() && activeInHierarchy_) {
        // Set before the call, so code reached from Awake already sees the component as awoken.
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have requested removal, disabled the component or deactivated the object, so
        // all three are read again before enabling.
        if (!raw->isDestroying() && raw->enabled_ && activeInHierarchy_) scene_->runEnable(*raw);
    }
    return raw;
}

namespace {
// One receiver of a delivery. The handle tells whether it was removed at once, the flag whether
// its removal was already requested before the delivery began.
struct Receiver {
    Ref<Component> component;
    bool wasDestroying;
};

// Reused snapshot buffers, one per nesting depth, so broadcasts allocate nothing once warm.
struct SnapshotPool {
    std::deque<std::vector<Receiver>> buffers;  // a deque: nested deliveries keep their buffers in place
    size_t depth = 0;
};
SnapshotPool& pool() {
    static SnapshotPool p;
    return p;
}
// Borrows the buffer of the current nesting depth and gives it back on scope exit. A broadcast
// sent from a handler during an outer one at depth 0 uses buffer 1, leaving the list being walked
// untouched.
struct Snapshot {
    std::vector<Receiver>& list;
    Snapshot() : list(acquire()) {}
    ~Snapshot() {
        list.clear();  // drop the handles now, not when the buffer is next reused
        --pool().depth;
    }
    static std::vector<Receiver>& acquire() {
        auto& p = pool();
        if (p.buffers.size() <= p.depth) p.buffers.resize(p.depth + 1);
        auto& b = p.buffers[p.depth++];
        b.clear();
        return b;
    }
};

// Lists an object's own components first, then its children depth-first. An inactive object ends
// its branch, so nothing below it is visited.
void collect(const GameObject& go, std::vector<Receiver>& out, bool recurse) {
    if (!go.activeInHierarchy()) return;
    for (auto& c : go.components()) out.push_back({Ref<Component>(c.get()), c->isDestroying()});
    if (recurse)
        for (Transform* ch : go.transform().children()) collect(ch->gameObject(), out, true);
}

void deliver(std::vector<Receiver>& list, std::string_view name, const MessageArg& arg) {
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].component.get();
        // A receiver removed by an earlier one during this delivery hears nothing more.
        if (!c || (c->isDestroying() && !list[i].wasDestroying)) continue;
        const TypeInfo* t = c->typeInfo();
        if (!t) continue;
        const TypeInfo::Handler* h = t->findMessage(name);
        if (!h) continue;
        // A handler that returns false did not accept the argument; this is logged and the
        // remaining receivers are still called.
        if (!(*h)(*c, arg))
            Log::Error("message '" + std::string(name) + "' to '" + t->name + "' on '" + c->name() +
                       "' carries an argument of the wrong kind");
    }
}
}  // namespace

void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg) const {
    Snapshot s;
    collect(*this, s.list, true);
    deliver(s.list, name, arg);
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg) const {
    Snapshot s;
    collect(*this, s.list, false);
    deliver(s.list, name, arg);
}

// The request goes to the scene that holds the object, found through the owner for a component.
// Null and other kinds of object are ignored.
void Destroy(Object* o) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) go->scene().RequestDestroy(o);
    else if (auto* c = dynamic_cast<Component*>(o)) c->gameObject().scene().RequestDestroy(o);
}

void Destroy(Object* o, float seconds) {
    if (!o) return;
    Scene* s = nullptr;
    if (auto* go = dynamic_cast<GameObject*>(o)) s = &go->scene();
    else if (auto* c = dynamic_cast<Component*>(o)) s = &c->gameObject().scene();
    // A negative delay counts as zero: at game time 10, a delay of 2.5 gives 12.5 and a delay of
    // -1 gives 10.
    if (s) s->AddDelayedDestroy(o, Time::state().time + (seconds > 0 ? seconds : 0));
}

void DestroyImmediate(Object* o) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) go->scene().DestroyNow(o);
    else if (auto* c = dynamic_cast<Component*>(o)) c->gameObject().scene().DestroyNow(o);
}

}  // namespace platform
