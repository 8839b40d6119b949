/*
 * Steps an engine frame by frame and checks when components wake, start, update, receive messages
 * and disappear. `Probe` and `Routines` are registered under their names, which lets the tests
 * reach their methods by string. What happened is read from counters on the components and from a
 * journal shared by all tests, which the fixture clears before each one. The same fixture also
 * covers references, parenting, searches, copying of object trees and batches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

// A function-local static is built on first use, so it is ready no matter which static object or
// test asks first.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Counts its callbacks and writes some of them to the journal with the object's name, so tests can
// check both how often and in what order they ran.
class Probe : public Component {
public:
    int Value = 0;
    Ref<GameObject> Partner;
    int starts = 0, updates = 0, fixed = 0, awakes = 0, pauses = 0;
    // -1 until Start copies `Value` here, which shows whether a write made after AddComponent was
    // seen.
    int valueSeenAtStart = -1;
    bool lastPause = false;
    void Awake() override { ++awakes; journal().push_back("awake " + name()); }
    void Start() override { ++starts; valueSeenAtStart = Value; journal().push_back("start " + name()); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    void Pause(bool on) { ++pauses; lastPause = on; }
    void Ping() { journal().push_back("ping " + name()); }
    void Relay() {
        // A handler that sends more messages while it is being delivered.
        for (int i = 0; i < 8; ++i) gameObject().BroadcastMessage("Ping");
        journal().push_back("relay " + name());
    }
    // Walks the children while destroying them, which works because Destroy defers the removal.
    // The last call takes away this component only; its object stays.
    void DestroyOthers() {
        journal().push_back("destroyer " + name());
        for (Transform* c : transform().children()) Destroy(&c->gameObject());
        Destroy(this);
    }
};

// Messages sent by name find just the methods listed here. The counters are not listed as fields,
// so a copy begins with its own at zero.
const Register<Probe> probeType("Probe", [](TypeBuilder<Probe>& t) {
    t.base<Component>();
    t.field("Value", &Probe::Value);
    t.field("Partner", &Probe::Partner);
    t.message("Pause", &Probe::Pause);
    t.message("Ping", &Probe::Ping);
    t.message("DestroyOthers", &Probe::DestroyOthers);
    t.message("Relay", &Probe::Relay);
});

// A registered subclass of Probe, and one the registry does not know.
class Sub_Probe : public Probe {};
// Naming the base lets a search for `Probe` find this class too.
const Register<Sub_Probe> subProbeType("Sub_Probe", [](TypeBuilder<Sub_Probe>& t) { t.base<Probe>(); });
// Left unregistered on purpose: searches for `Probe` must still find it.
class Unlisted_Probe : public Probe {};
// Not a `Probe`, so searches for that type must pass over it.
class Counter_Free_Component : public Component {};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    Engine engine;
    Scene& scene() { return engine.scene(); }
    GameObject* make(const char* name, GameObject* parent = nullptr) {
        return scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
};

}  // namespace

TEST_F(CoreTest, start_is_deferred_after_add_so_fields_written_in_between_are_seen) {
    GameObject* go = make("A");
    Probe* p = go->AddComponent<Probe>();
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->starts, 0);
    p->Value = 7;
    // Start and the first Update fall in the same frame, Start first, so both counters read 1
    // afterwards.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->valueSeenAtStart, 7);
    EXPECT_EQ(p->updates, 1);
}

TEST_F(CoreTest, a_message_reaches_disabled_and_unstarted_components_and_skips_inactive_objects) {
    GameObject* root = make("Root");
    GameObject* child = make("Child", root);
    GameObject* hidden = make("Hidden", root);
    Probe* a = root->AddComponent<Probe>();
    Probe* b = child->AddComponent<Probe>();
    Probe* c = hidden->AddComponent<Probe>();
    hidden->SetActive(false);
    b->setEnabled(false);
    root->BroadcastMessage("Pause", true);
    EXPECT_EQ(a->pauses, 1);
    EXPECT_EQ(b->pauses, 1);  // disabled and not started, still called
    EXPECT_TRUE(b->lastPause);
    EXPECT_EQ(c->pauses, 0);
    // SendMessage stays on the one object: the parent's count does not move.
    child->SendMessage("Pause", false);
    EXPECT_EQ(b->pauses, 2);
    EXPECT_EQ(a->pauses, 1);
    root->BroadcastMessage("Ping", 5);  // a handler without a parameter drops the argument
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping Root"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping Child"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping Hidden"), 0);
    // A message without a receiver is not an error.
    root->BroadcastMessage("Nobody_Listens");
}

TEST_F(CoreTest, a_handler_may_broadcast_while_its_own_message_is_delivered) {
    GameObject* root = make("Root");
    root->AddComponent<Probe>();
    make("Kid", root)->AddComponent<Probe>();
    root->BroadcastMessage("Relay");
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "relay Root"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "relay Kid"), 1);
    // Two relays send 8 broadcasts each. Kid hears the 8 from Root, its parent, and the 8 from
    // itself: 16.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping Kid"), 16);
}

TEST_F(CoreTest, receivers_may_destroy_themselves_and_others_during_a_broadcast) {
    GameObject* root = make("Root");
    root->AddComponent<Probe>();
    GameObject* kid = make("Kid", root);
    kid->AddComponent<Probe>();
    // Root is served first and destroys Kid, so Kid's handler must not run, although Kid still
    // exists until the frame ends.
    root->BroadcastMessage("DestroyOthers");
    // Removal is deferred, but a receiver removed during the delivery hears no more of it.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "destroyer Root"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "destroyer Kid"), 0);
    Ref<GameObject> kidRef(kid);
    EXPECT_TRUE(kidRef);
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(kidRef);
    // Root destroyed its component, not itself, so the object can still be asked.
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
}

TEST_F(CoreTest, deferred_destroy_stays_readable_until_the_end_of_the_frame_and_twice_is_harmless) {
    GameObject* go = make("Doomed");
    Probe* p = go->AddComponent<Probe>();
    Ref<Probe> ref(p);
    engine.Frame(1.0f / 60);
    Destroy(go);
    Destroy(go);
    EXPECT_TRUE(ref);
    EXPECT_EQ(scene().Find("Doomed"), go);
    // Copied while the component still exists; `p` must not be read after the next frame. The
    // value is 1, from the single frame run so far.
    int updates = p->updates;
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene().Find("Doomed"), nullptr);
    EXPECT_EQ(updates, 1);
}

TEST_F(CoreTest, timed_destroy_waits_game_time_and_immediate_destroy_acts_at_once) {
    GameObject* a = make("A");
    GameObject* b = make("B");
    Ref<GameObject> ra(a), rb(b);
    Destroy(a, 0.5f);
    DestroyImmediate(b);
    EXPECT_FALSE(rb);
    // 0.4 s is short of the 0.5 s delay; the 0.2 s below takes the total past it.
    engine.RunFor(0.4f);
    EXPECT_TRUE(ra);
    engine.RunFor(0.2f);
    EXPECT_FALSE(ra);
}

TEST_F(CoreTest, several_fixed_steps_in_one_frame_and_frames_with_none) {
    GameObject* go = make("A");
    Probe* p = go->AddComponent<Probe>();
    engine.Frame(0.05f);  // 0.02 fixed step: two steps, 0.01 carried
    EXPECT_EQ(p->fixed, 2);
    // The carried 0.01 grows to 0.015, still under the 0.02 step, so no fixed update runs.
    engine.Frame(0.005f);
    EXPECT_EQ(p->fixed, 2);
    engine.Frame(0.005f);  // 0.01 + 0.01 reaches a step
    EXPECT_EQ(p->fixed, 3);
    // At scale 0 the frame adds no game time, so even 0.1 s, worth five steps, brings none.
    Time::setTimeScale(0);
    engine.Frame(0.1f);
    EXPECT_EQ(p->fixed, 3);
    Time::setTimeScale(1);
}

namespace {
class Routines : public Component {
public:
    int stage = 0;
    int realStage = 0;
    // `stage` tells which wait the routine has reached: 1 before the timed wait, 2 before the
    // next-frame wait, 3 when finished.
    Routine Steps() {
        stage = 1;
        co_await WaitForSeconds{0.5f};
        stage = 2;
        co_await NextFrame{};
        stage = 3;
    }
    Routine RealSteps() {
        realStage = 1;
        co_await WaitForSecondsRealtime{0.5f};
        realStage = 2;
    }
    // Waits for the whole inner routine, so `stage` passes through 1, 2 and 3 before it becomes
    // 10.
    Routine Nested() {
        co_await Steps();
        stage = 10;
    }
};
const Register<Routines> routinesType("Routines", [](TypeBuilder<Routines>& t) {
    // Starting a routine by name needs this entry; the other two are started by calling them
    // directly.
    t.routine("Steps", &Routines::Steps);
});
}  // namespace

TEST_F(CoreTest, a_routine_runs_synchronously_to_its_first_wait_and_survives_disable) {
    Routines* r = make("R")->AddComponent<Routines>();
    r->StartCoroutine(r->Steps());
    EXPECT_EQ(r->stage, 1);
    // Disabling the component leaves its routines running, unlike deactivating its object.
    r->setEnabled(false);
    engine.RunFor(0.45f);
    EXPECT_EQ(r->stage, 1);
    // Stops at the first frame in which the stage changes, so stage 2 can be seen before the next
    // frame makes it 3. The limit of 20 frames keeps a stuck routine from looping for ever.
    int frames = 0;
    while (r->stage == 1 && frames++ < 20) engine.Frame(1.0f / 60);
    EXPECT_EQ(r->stage, 2);  // a next-frame wait never resumes in the same frame
    engine.Frame(1.0f / 60);
    EXPECT_EQ(r->stage, 3);
}

TEST_F(CoreTest, a_routine_started_by_name_and_a_nested_routine_finish) {
    Routines* r = make("R")->AddComponent<Routines>();
    r->StartCoroutine("Steps");
    EXPECT_EQ(r->stage, 1);
    // Covers the 0.5 s wait and the extra frame after it.
    engine.RunFor(0.6f);
    EXPECT_EQ(r->stage, 3);
    r->StartCoroutine(r->Nested());
    // The inner routine also runs straight to its first wait, which sets the stage back from 3 to
    // 1.
    EXPECT_EQ(r->stage, 1);
    engine.RunFor(0.6f);
    EXPECT_EQ(r->stage, 10);
}

TEST_F(CoreTest, a_routine_dies_with_its_owner_and_with_deactivation) {
    GameObject* go = make("R");
    Routines* r = go->AddComponent<Routines>();
    r->StartCoroutine(r->Steps());
    DestroyImmediate(r);
    engine.RunFor(1.0f);  // must not resume into a dead component
    Routines* q = go->AddComponent<Routines>();
    q->StartCoroutine(q->Steps());
    // Going inactive ends the routine rather than pausing it: after reactivation and a full second
    // the stage is still 1.
    go->SetActive(false);
    go->SetActive(true);
    engine.RunFor(1.0f);
    EXPECT_EQ(q->stage, 1);
}

TEST_F(CoreTest, game_time_waits_freeze_at_time_scale_zero_while_real_time_waits_go_on) {
    Routines* r = make("R")->AddComponent<Routines>();
    r->StartCoroutine(r->Steps());
    r->StartCoroutine(r->RealSteps());
    Time::setTimeScale(0);
    // One second of real time is enough for the 0.5 s real-time wait, while the game-time wait has
    // not moved at all.
    engine.RunFor(1.0f);
    EXPECT_EQ(r->stage, 1);
    EXPECT_EQ(r->realStage, 2);
    Time::setTimeScale(1);
    engine.RunFor(0.6f);
    EXPECT_EQ(r->stage, 3);
}

TEST_F(CoreTest, a_delayed_call_fires_on_an_inactive_object) {
    GameObject* go = make("I");
    go->AddComponent<Probe>();
    // The call goes by the registered message name and, once scheduled, does not depend on the
    // object being active.
    go->GetComponent<Probe>()->Invoke("Ping", 0.2f);
    go->SetActive(false);
    engine.RunFor(0.3f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping I"), 1);
}

TEST_F(CoreTest, refs_read_null_after_destroy_and_convert_to_bases) {
    GameObject* go = make("A");
    Probe* p = go->AddComponent<Probe>();
    Ref<Probe> rp(p);
    // A reference to a base type follows the same component, so it reads null together with the
    // original.
    Ref<Component> rc = rp;
    Ref<Transform> rt(&go->transform());
    EXPECT_EQ(rc.get(), p);
    DestroyImmediate(go);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rt);
}

TEST_F(CoreTest, reparenting_keeps_the_world_pose_and_appends_as_last_child) {
    GameObject* a = make("A");
    a->transform().setPosition({1, 2, 3});
    a->transform().setEulerAngles({0, 90, 0});
    GameObject* b = make("B");
    GameObject* c = make("C");
    b->transform().setPosition({5, 0, 0});
    // C goes in before B although B was created first, so finding B at index 1 shows that order
    // comes from parenting, not creation.
    c->transform().SetParent(&a->transform());
    b->transform().SetParent(&a->transform());
    EXPECT_EQ(a->transform().GetChild(1), &b->transform());
    // The parent is moved and turned by 90 degrees, so B's local position has to be recalculated
    // for its world position to stay at (5, 0, 0).
    EXPECT_NEAR((b->transform().position() - Vector3{5, 0, 0}).magnitude(), 0, 1e-5f);
    EXPECT_EQ(a->transform().Find("B"), &b->transform());
    GameObject* d = make("D", b);
    EXPECT_EQ(a->transform().Find("B/D"), &d->transform());
    EXPECT_EQ(&d->transform().root(), &a->transform());
}

TEST_F(CoreTest, searches_match_subclasses_in_order_and_skip_inactive_objects) {
    GameObject* root = make("Root");
    GameObject* a = make("A", root);
    GameObject* b = make("B", root);
    Probe* pa = a->AddComponent<Probe>();
    Probe* pb = b->AddComponent<Probe>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), pa);
    // Even a search for the base class gives A's probe: Root's own Transform is not returned.
    EXPECT_EQ(root->GetComponentInChildren<Component>(), pa);
    // The search upwards begins with the object itself.
    EXPECT_EQ(b->GetComponentInParent<Probe>(), pb);
    a->SetActive(false);
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), pb);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    // Passing true includes inactive objects, so A's probe counts again.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
}

TEST_F(CoreTest, scene_searches_keep_creation_order_across_classes_removals_and_compaction) {
    Sub_Probe* sub = make("Sub")->AddComponent<Sub_Probe>();
    Probe* first = make("First")->AddComponent<Probe>();
    make("Quiet")->AddComponent<Counter_Free_Component>();
    Unlisted_Probe* unlisted = make("Unlisted")->AddComponent<Unlisted_Probe>();
    Sub_Probe* sub2 = make("Sub2")->AddComponent<Sub_Probe>();
    Probe* last = make("Last")->AddComponent<Probe>();
    unlisted->Value = 7;
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), sub);
    // Three classes come back mixed in creation order, not grouped by class, and the component on
    // Quiet is left out.
    EXPECT_EQ(scene().FindObjectsOfType<Probe>(), (std::vector<Probe*>{sub, first, unlisted, sub2, last}));
    EXPECT_EQ(scene().FindObjectOfType<Probe>([](const Probe* p) { return p->Value == 7; }), unlisted);
    EXPECT_EQ(scene().FindObjectOfType<Sub_Probe>([sub](const Sub_Probe* p) { return p != sub; }), sub2);
    // The removed object must vanish from searches at once, before any frame has tidied the list.
    DestroyImmediate(&sub->gameObject());
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(scene().FindObjectOfType<Probe>(), unlisted);
    engine.Frame(0.02f);  // compaction of the removed slot
    Probe* made = make("Made")->AddComponent<Probe>();
    // First is still inactive and so missing; the new probe comes last even though a slot was
    // freed earlier.
    EXPECT_EQ(scene().FindObjectsOfType<Probe>(), (std::vector<Probe*>{unlisted, sub2, last, made}));
    EXPECT_EQ(scene().FindObjectsOfType<Sub_Probe>(), (std::vector<Sub_Probe*>{sub2}));
    EXPECT_EQ(scene().FindObjectOfType<Unlisted_Probe>(), unlisted);
    // The walk without a list: one class or several, in creation order; what it makes waits.
    for (bool oneClass : {true, false}) {
        std::vector<Probe*> seen;
        auto visit = [&](Probe* p) {
            seen.push_back(p);
            // The one-class walk meets just `sub2`, so nothing is made there. The second walk
            // reaches `last` and makes Late, which that same walk must not visit, so the expected
            // list does not hold it.
            if (p == last) make("Late")->AddComponent<Sub_Probe>();
        };
        if (oneClass) scene().ForEachObjectOfType<Sub_Probe>(visit);
        else scene().ForEachObjectOfType<Probe>(visit);
        std::vector<Probe*> expected = oneClass ? std::vector<Probe*>{sub2} : std::vector<Probe*>{unlisted, sub2, last, made};
        EXPECT_EQ(seen, expected) << (oneClass ? "one class" : "several classes");
    }
}

TEST_F(CoreTest, instantiation_remaps_inner_references_and_keeps_outer_ones) {
    GameObject* outside = make("Outside");
    GameObject* tpl = make("Tank");
    GameObject* body = make("Body", tpl);
    Probe* head = tpl->AddComponent<Probe>();
    head->Value = 3;
    // This points inside the tree being copied, so the copy must point to its own Body; the
    // reference to Outside below must stay as it is.
    head->Partner = Ref<GameObject>(body);
    Probe* tail = body->AddComponent<Probe>();
    tail->Partner = Ref<GameObject>(outside);
    GameObject* copy = Instantiate(*tpl, {10, 0, 0}, Quaternion::identity());
    Probe* ch = copy->GetComponent<Probe>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->Value, 3);
    EXPECT_EQ(ch->Partner.get(), copy->transform().Find("Body")->gameObject().life() ? &copy->transform().Find("Body")->gameObject() : nullptr);
    EXPECT_EQ(copy->transform().Find("Body")->gameObject().GetComponent<Probe>()->Partner.get(), outside);
    // The copy wakes during Instantiate, while Start waits for a frame, and none has run.
    EXPECT_EQ(ch->awakes, 1);
    EXPECT_EQ(ch->starts, 0);
}

TEST_F(CoreTest, every_object_of_an_instantiated_tree_exists_before_the_first_awake) {
    GameObject* tpl = engine.templates().CreateGameObject("T");
    GameObject* kid = engine.templates().CreateGameObject("K", &tpl->transform());
    tpl->AddComponent<Probe>();
    kid->AddComponent<Probe>();
    EXPECT_TRUE(journal().empty());  // templates never run
    journal().clear();
    GameObject* copy = Instantiate(*tpl);
    // One Awake for each copied object, the parent's first.
    ASSERT_EQ(journal().size(), 2u);
    EXPECT_EQ(journal()[0], "awake T");
    EXPECT_NE(copy->transform().Find("K"), nullptr);
    // Just the two copies: components in the template scene are not found from here.
    EXPECT_EQ(scene().FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(CoreTest, a_component_added_inside_a_batch_to_an_older_object_wakes_when_the_batch_closes) {
    GameObject* old = make("Old");
    Probe* p = nullptr;
    {
        // The batch holds back Awake until its scope closes, even for an object that existed
        // before it opened.
        Scene::Batch batch(scene());
        p = old->AddComponent<Probe>();
        EXPECT_EQ(p->awakes, 0);
    }
    EXPECT_EQ(p->awakes, 1);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(p->starts, 1);
}
