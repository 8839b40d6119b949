/*
 * Holds a scene's objects and drives the lifecycle of their components: Awake and OnEnable on
 * activation, Start from FlushStarts, the frame hooks from RunHook, OnDisable and OnDestroy on
 * removal. Objects and components sit in vectors and remember their index there, and the hook and
 * class lists store those indices in ascending order. Removal nulls a slot, and compact later
 * closes the gaps and renumbers, so hooks may destroy things while a list is being walked. Destroy
 * requests mark and queue their target, and ProcessDestroys carries them out.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// Removes one entry, looking from the back first: teardown goes last to first, so this is O(1)
// there and a scene of many objects unloads in linear time.
template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    if (!list.empty() && list.back() == item) {
        list.pop_back();
        return;
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == item) {
            // The base of a reverse iterator lies one element behind it, so stepping once more
            // gives the forward iterator to the same item.
            list.erase(std::next(it).base());
            return;
        }
    }
}

}  // namespace

Scene::Scene(std::string name, bool runsHooks) : name_(std::move(name)), runsHooks_(runsHooks) {}

Scene::~Scene() {
    pendingStart_.clear();  // nothing here starts any more
    // Objects go first: their components unregister from the services in OnDisable / OnDestroy.
    while (!roots_.empty()) destroyObjectNow(*roots_.back());
    objects_.clear();
    components_.clear();
    for (auto& slots : hookSlots_) slots.clear();
    classSlots_.clear();
    // Released in reverse order and only after the objects, whose hooks still use the services.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) it->reset();
    services_.clear();
}

Scene* Scene::active() {
    Engine* e = Engine::current();
    return e ? e->activeScene() : nullptr;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = go.get();
    // Read before push_back, so it equals the index the object is about to get.
    raw->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(go));
    roots_.push_back(raw);
    if (parent) raw->transform().SetParent(parent, false);
    raw->refreshActiveInHierarchy();
    if (staging()) noteBatched(*raw);
    bumpStructure();
    return raw;
}

// The flag keeps an object from being noted twice, and tells destroyChildlessNow to take it out of
// batchMade_ so that no dangling pointer stays there.
void Scene::noteBatched(GameObject& go) {
    if (go.batched_) return;
    go.batched_ = true;
    batchMade_.push_back(&go);
}

Scene::Batch::Batch(Scene& s) : s_(s) { ++s_.batchDepth_; }

Scene::Batch::~Batch() {
    // Batches nest; only the end of the outermost one wakes the objects.
    if (--s_.batchDepth_ > 0) return;
    std::vector<GameObject*> made;
    // Swapped out, because a hook below may open a batch of its own, which then collects into an
    // empty list.
    made.swap(s_.batchMade_);
    for (GameObject* go : made) go->batched_ = false;
    if (!s_.runsHooks_) return;
    // Every object of the batch exists before the first Awake; awakes first, then enables.
    std::vector<Component*> toAwake;
    for (GameObject* go : made) {
        if (!go->activeInHierarchy() || go->isDestroying()) continue;
        for (auto& c : go->components_) if (!c->awoken_) toAwake.push_back(c.get());
    }
    // Taken before the first hook runs: an Awake may destroy components further down the list, and
    // their refs then read null.
    std::vector<Ref<Component>> refs(toAwake.begin(), toAwake.end());
    for (auto& r : refs) {
        Component* c = r.get();
        // The state is tested again, since an earlier Awake may have awoken, deactivated or doomed
        // this component after it was gathered.
        if (!c || c->awoken_ || c->isDestroying() || !c->gameObject().activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
    }
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->isDestroying() || !c->awoken_) continue;
        if (c->enabled_ && c->gameObject().activeInHierarchy() && !c->enableCalled_) s_.runEnable(*c);
    }
}

void Scene::registerComponent(Component* c) {
    static uint64_t order = 0;
    c->order_ = ++order;
    // Must be set before listHooks and listClass, which copy it into their lists.
    c->sceneSlot_ = components_.size();
    components_.push_back(c);
    listHooks(c);
    listClass(c);
    if (c->hooks_ & kHookVisibility) ++visibilityHookVersion_;
}

namespace {
// The position here is also the index into hookSlots_; listHooks and RunHook both rely on it.
constexpr uint32_t kFrameHooks[4] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookOnGUI};
}  // namespace

void Scene::listHooks(Component* c) {
    // A component with both kHookUpdate and kHookLateUpdate is entered in lists 0 and 2.
    for (size_t k = 0; k < 4; ++k)
        if (c->hooks_ & kFrameHooks[k]) hookSlots_[k].push_back(c->sceneSlot_);
}

void Scene::listClass(Component* c) {
    // Slot 0 holds the unregistered classes, slot i + 1 the class of type index i.
    const size_t i = c->type_ ? detail::typeIndex(*c->type_) + 1 : 0;
    // Grows at once to fit all types known so far. With 10 types and type index 4, i is 5 and the
    // vector gets max(11, 6) = 11 lists.
    if (i >= classSlots_.size()) classSlots_.resize(std::max(detail::typeCount() + 1, i + 1));
    classSlots_[i].type = c->type_;
    classSlots_[i].slots.push_back(c->sceneSlot_);
}

void Scene::runEnable(Component& c) {
    if (c.enableCalled_) return;
    // Set before the hook, so that enabling again from within OnEnable does not call it a second
    // time.
    c.enableCalled_ = true;
    c.OnEnable();
    // A component switched off and on before its first Start is still queued, so startQueued_
    // keeps it from being added twice.
    if (!c.started_ && !c.startQueued_ && !c.isDestroying()) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
}

// OnDisable runs only to close an earlier OnEnable; the flag pairs the two.
void Scene::runDisable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

namespace {
// The lists of a subtree walk, kept between walks so that showing or hiding a part of a tank (a track's
// level of detail) allocates nothing; a hook the walk runs may walk another subtree, so each level of
// nesting has lists of its own.
class SubtreeLists {
public:
    SubtreeLists() : level_(take()), components(level_.components), stack(level_.stack) {}
    // Clearing keeps the capacity for the next walk. Lists must end in the reverse order of their
    // creation, which scoping gives, because the depth alone selects the level.
    ~SubtreeLists() {
        components.clear();
        stack.clear();
        --depth();
    }
    SubtreeLists(const SubtreeLists&) = delete;
    SubtreeLists& operator=(const SubtreeLists&) = delete;

private:
    struct Level {
        std::vector<Ref<Component>> components;
        std::vector<GameObject*> stack;
    };
    static size_t& depth() {
        thread_local size_t d = 0;
        return d;
    }
    static Level& take() {
        // Held by pointer, because a nested walk may grow this vector while outer walks still
        // refer to their own levels.
        thread_local std::vector<std::unique_ptr<Level>> levels;
        size_t& d = depth();
        if (d == levels.size()) levels.push_back(std::make_unique<Level>());
        return *levels[d++];
    }
    // Declared ahead of the two references below: members are initialised in declaration order,
    // and both bind to this one.
    Level& level_;

public:
    std::vector<Ref<Component>>& components;
    std::vector<GameObject*>& stack;
};
}  // namespace

// Gathers the active part of the subtree, parents first, then runs the Awakes and after them the
// OnEnables, in the same two passes as the end of a batch.
void Scene::activateSubtree(GameObject& root) {
    if (!runsHooks_ || staging()) {
        if (staging()) {
            // Objects made earlier become active inside a batch: treat them as part of it.
            std::vector<GameObject*> stack{&root};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                noteBatched(*g);
                for (Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
            }
        }
        return;
    }
    SubtreeLists lists;
    std::vector<Ref<Component>>& list = lists.components;
    std::vector<GameObject*>& stack = lists.stack;
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Children of an inactive object are inactive in the hierarchy too, so they are not even
        // pushed.
        if (!g->activeInHierarchy()) continue;
        for (auto& c : g->components_) list.emplace_back(c.get());
        auto& ch = g->transform().children();
        // Pushed in reverse so that the first child is popped first: with children A and B the
        // order is root, A, everything below A, then B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (auto& r : list) {
        Component* c = r.get();
        if (!c || c->awoken_ || c->isDestroying() || !c->gameObject().activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
    }
    for (auto& r : list) {
        Component* c = r.get();
        // awoken_ is required because the loop above may have skipped this component; it must not
        // get OnEnable without Awake.
        if (c && c->awoken_ && !c->isDestroying() && c->enabled_ && c->gameObject().activeInHierarchy()) runEnable(*c);
    }
}

// Visits the whole subtree, inactive objects included. Components that never got OnEnable still
// have their routines stopped but get no OnDisable.
void Scene::deactivateSubtree(GameObject& root) {
    if (!runsHooks_) return;
    SubtreeLists lists;
    std::vector<Ref<Component>>& list = lists.components;
    std::vector<GameObject*>& stack = lists.stack;
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) list.emplace_back(c.get());
        for (Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
    }
    Engine* e = Engine::current();
    for (auto& r : list) {
        Component* c = r.get();
        if (!c) continue;
        if (e) e->routines().StopAll(*c);  // deactivation ends routines for good
        // The hierarchy is tested again because an earlier OnDisable may have switched the object
        // back on.
        if (c->enableCalled_ && !c->gameObject().activeInHierarchy()) runDisable(*c);
    }
}

void Scene::FlushStarts() {
    if (!runsHooks_) return;
    // The size is read anew each round, so components that a Start enables are started in the same
    // flush. Null entries are left by destroyComponentNow and release.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // Cleared before the tests below; otherwise a component skipped as inactive could not be
        // queued again by runEnable.
        c->startQueued_ = false;
        if (c->started_ || c->isDestroying()) continue;
        if (!c->isActiveAndEnabled()) continue;  // requeued by its next enable
        // Set ahead of the call, so an enable from within Start does not queue the component
        // again.
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void Scene::RunHook(uint32_t bit) {
    size_t k = 0;
    while (k < 3 && kFrameHooks[k] != bit) ++k;
    // The loop stops at 3 without comparing that entry, so this test separates kHookOnGUI from a
    // bit that has no list.
    if (kFrameHooks[k] != bit) return;
    // Components made during the pass wait for the next one; removed ones leave a null slot.
    const std::vector<size_t>& slots = hookSlots_[k];
    size_t n = slots.size();
    // Walked by index, since a hook that adds components may reallocate both vectors.
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[slots[i]];
        if (!c || !(c->hooks_ & bit) || !c->started_ || !c->enabled_ || c->isDestroying() ||
            !c->gameObject().activeInHierarchy())
            continue;
        switch (bit) {
            case kHookUpdate: c->Update(); break;
            case kHookFixedUpdate: c->FixedUpdate(); break;
            case kHookLateUpdate: c->LateUpdate(); break;
            case kHookOnGUI: c->OnGUI(); break;
            default: break;
        }
    }
}

// Marks at once but destroys nothing yet. The flag makes a repeated request a no-op.
void Scene::RequestDestroy(Object* o) {
    if (!o || o->destroying_) return;
    o->destroying_ = true;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        // The subtree gets no further hooks either.
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->destroying_ = true;
            for (auto& c : g->components_) c->destroying_ = true;
            for (Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
        }
    }
    // Only the root is queued, as destroyObjectNow takes the subtree with it. If the target is
    // destroyed by other means first, the ref reads null and DestroyNow ignores it.
    pendingDestroy_.emplace_back(o);
}

void Scene::AddDelayedDestroy(Object* o, double due) { delayedDestroy_.push_back({Ref<Object>(o), due}); }

void Scene::DestroyNow(Object* o) {
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) destroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(o)) destroyComponentNow(*c);
}

void Scene::destroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    // The hooks below may destroy this very component. The ref then reads null, which is the only
    // sign that c must not be touched any more.
    Ref<Component> keep(&c);
    if (Engine* e = Engine::current()) {
        e->routines().StopAll(c);
        e->routines().CancelInvoke(c);
    }
    c.destroying_ = true;
    // OnDestroy answers Awake: a component that never awoke gets neither hook.
    if (runsHooks_ && c.awoken_) {
        if (c.enableCalled_) runDisable(c);
        c.OnDestroy();
    }
    if (!keep) return;  // removed by its own hooks
    if (c.sceneSlot_ < components_.size() && components_[c.sceneSlot_] == &c) {
        // Nulled rather than erased, so that a RunHook in progress keeps its indices.
        components_[c.sceneSlot_] = nullptr;
        needsCompact_ = true;
    }
    // The queue holds plain pointers; one left behind would have FlushStarts read a freed
    // component.
    if (c.startQueued_ && !c.started_)
        for (auto& slot : pendingStart_) if (slot == &c) slot = nullptr;
    auto& list = go.components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // Taken out of the list before it is freed, so the list is already consistent when the
            // destructor runs. life_ is reset first, so weak holders see the component as gone by
            // then.
            std::unique_ptr<Component> dead = std::move(*it);
            list.erase(it);
            dead->life_.reset();
            break;
        }
    }
}

void Scene::destroyObjectNow(GameObject& root) {
    // Children first, last to first, so nothing reads a half-removed parent; walked with a stack
    // rather than recursion so that a deep tree cannot exhaust the call stack.
    std::vector<Ref<GameObject>> stack;
    stack.emplace_back(&root);
    root.destroying_ = true;
    while (!stack.empty()) {
        GameObject* go = stack.back().get();
        if (!go) {  // removed by a hook meanwhile
            stack.pop_back();
            continue;
        }
        // Read afresh on each round, because hooks may add or remove children. For a root with
        // children A and B, B is pushed and destroyed, the root comes up again with only A left,
        // then A goes and finally the root.
        const auto& children = go->transform().children();
        if (!children.empty()) {
            GameObject& last = children.back()->gameObject();
            last.destroying_ = true;
            stack.emplace_back(&last);
            continue;
        }
        stack.pop_back();
        destroyChildlessNow(*go);
    }
}

void Scene::destroyChildlessNow(GameObject& go) {
    Ref<GameObject> keep(&go);
    go.destroying_ = true;
    while (!go.components_.empty()) {
        // Taken from the back each time instead of iterating, since an OnDestroy may remove
        // further components of the same object.
        Component* c = go.components_.back().get();
        destroyComponentNow(*c);
        // A hook has already destroyed the object, and go is dangling.
        if (!keep) return;
    }
    Transform& t = go.transform();
    if (t.parent_) {
        EraseOne(t.parent_->children_, &t);
        t.parent_ = nullptr;
    } else {
        EraseOne(roots_, &go);
    }
    // An open batch would otherwise visit a freed object when it ends.
    if (go.batched_) EraseOne(batchMade_, &go);
    bumpStructure();
    // This frees the object, so it comes after all the unlinking above; go and t are invalid from
    // here on. The empty slot stays until compact.
    if (go.sceneSlot_ < objects_.size() && objects_[go.sceneSlot_].get() == &go) {
        objects_[go.sceneSlot_]->life_.reset();
        objects_[go.sceneSlot_].reset();
        needsCompact_ = true;
    }
}

void Scene::ProcessDestroys(bool) {
    const double now = Time::state().time;
    for (auto& d : delayedDestroy_) {
        if (d.target && d.due <= now) {
            // Goes into pendingDestroy_, so a delayed destroy that has come due is carried out
            // within this same call.
            RequestDestroy(d.target.get());
            d.target.reset();
        }
    }
    // Also drops entries whose target was destroyed earlier in some other way.
    std::erase_if(delayedDestroy_, [](const Delayed& d) { return !d.target; });
    // Destroys requested by OnDestroy hooks run in the same pass.
    while (!pendingDestroy_.empty()) {
        // Swapped into a local list, because the hooks run by DestroyNow may append to
        // pendingDestroy_.
        std::vector<Ref<Object>> list;
        list.swap(pendingDestroy_);
        for (auto& r : list) DestroyNow(r.get());
    }
    compact();
}

void Scene::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(components_, nullptr);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
    // Has to follow the erasing directly: until then the entries behind a gap record outdated
    // slots.
    renumber();
}

namespace {
// After the removed entries were erased, everything before the first of them still sits at the slot it
// records, and the gap only grows along the list: a binary search finds where renumbering starts, so
// removing what was made last (shells, effects) touches only the tail of tens of thousands of entries.
template <class List, class SlotOf>
size_t firstMoved(const List& list, SlotOf slotOf) {
    // With recorded slots 0, 1, 3, 4, position 2 holds 3 and position 1 holds 1, so the result is
    // 2. If nothing moved, the result is the list's size.
    size_t lo = 0, hi = list.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (slotOf(list[mid]) == mid) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}
}  // namespace

void Scene::renumber() {
    const size_t fromObject = firstMoved(objects_, [](const std::unique_ptr<GameObject>& g) { return g->sceneSlot_; });
    const size_t from = firstMoved(components_, [](const Component* c) { return c->sceneSlot_; });
    for (size_t i = fromObject; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
    for (size_t i = from; i < components_.size(); ++i) components_[i]->sceneSlot_ = i;
    // The lists hold ascending slots: those below `from` are unchanged, the rest are listed again.
    auto keepBelow = [from](std::vector<size_t>& slots) {
        // The first removed component sat at slot `from` itself, so the cut drops its entry along
        // with the outdated ones. With `from` = 2, a list of 0, 1, 2, 4 becomes 0, 1.
        slots.erase(std::lower_bound(slots.begin(), slots.end(), from), slots.end());
    };
    for (auto& slots : hookSlots_) keepBelow(slots);
    for (ClassSlots& cls : classSlots_) keepBelow(cls.slots);
    // Going upwards keeps the lists ascending, which the binary search above needs the next time.
    for (size_t i = from; i < components_.size(); ++i) {
        listHooks(components_[i]);
        listClass(components_[i]);
    }
}

// A leading slash is ignored. In a path with several parts the first must name an active root and
// Transform::Find resolves the rest; roots sharing that name are tried in turn until one leads to
// an active object.
GameObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name() != first || !r->activeInHierarchy()) continue;
            Transform* t = r->transform().Find(path.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    // A single name is looked up among all objects, not just the roots. Removed objects leave null
    // slots until the next compact, hence the test of o.
    for (auto& o : objects_)
        if (o && o->activeInHierarchy() && o->name() == path) return o.get();
    return nullptr;
}

// With several matches, the one that comes first in objects_ wins.
GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> v;
    for (auto& o : objects_)
        if (o && o->activeInHierarchy() && o->tag() == tag) v.push_back(o.get());
    return v;
}

// Hands over the ownership of a whole subtree without running any hook. Only the owning pointers
// move, so the addresses of objects and components stay valid.
std::vector<std::unique_ptr<GameObject>> Scene::release(GameObject& root) {
    std::vector<std::unique_ptr<GameObject>> out;
    // The root goes in first, because adopt takes the front element as the root.
    for (auto& slot : objects_) if (slot.get() == &root) { out.push_back(std::move(slot)); needsCompact_ = true; break; }
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
    // The subtree's other objects move with it.
    std::vector<GameObject*> stack;
    for (Transform* ch : root.transform().children()) stack.push_back(&ch->gameObject());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& slot : objects_) if (slot.get() == g) { out.push_back(std::move(slot)); break; }
        for (Transform* ch : g->transform().children()) stack.push_back(&ch->gameObject());
    }
    for (auto& g : out)
        for (auto& c : g->components_) {
            // Both lists hold plain pointers to components that now leave this scene. startQueued_
            // stays set, and adopt uses it to queue them again.
            for (auto& slot : components_) if (slot == c.get()) slot = nullptr;
            for (auto& slot : pendingStart_) if (slot == c.get()) slot = nullptr;  // the new scene starts it
        }
    compact();
    return out;
}

// Counterpart of release. It lists the components anew but calls no hooks and leaves order_ as it
// was, unlike registerComponent.
void Scene::adopt(std::vector<std::unique_ptr<GameObject>> all) {
    if (all.empty()) return;
    GameObject* r = all.front().get();
    for (auto& g : all) {
        g->scene_ = this;
        for (auto& c : g->components_) {
            // Slots from the former scene mean nothing here, so each is replaced before listHooks
            // and listClass record it.
            c->sceneSlot_ = components_.size();
            components_.push_back(c.get());
            listHooks(c.get());
            listClass(c.get());
            if (c->hooks_ & kHookVisibility) ++visibilityHookVersion_;
            if (c->startQueued_ && !c->started_) pendingStart_.push_back(c.get());
        }
        g->sceneSlot_ = objects_.size();
        objects_.push_back(std::move(g));
    }
    // Only the front object becomes a root; the others remain attached below it through their
    // transforms.
    roots_.push_back(r);
    bumpStructure();
}

}  // namespace platform
