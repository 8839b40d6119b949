// Edges of the frame: removal inside deliveries and routines, and what survives a scene switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/describe.h"
#include "platform/core/engine.h"

using namespace platform;

namespace {

std::vector<std::string>& heard() {
    static std::vector<std::string> h;
    return h;
}

// Removes its partner when it hears "Strike", either at once or at the end of the frame.
class Striker : public Component {
public:
    Ref<GameObject> Partner;
    bool Immediate = false;
    void Strike() {
        heard().push_back("strike " + name());
        if (Partner) {
            if (Immediate) DestroyImmediate(Partner.get());
            else Destroy(Partner.get());
        }
    }
};
const Register<Striker> strikerType("Test_Striker", [](TypeBuilder<Striker>& t) {
    t.base<Component>();
    t.message("Strike", &Striker::Strike);
});

class Counter : public Component {
public:
    int starts = 0;
    void Start() override { ++starts; }
    // Counts into a place that outlives the component.
    Routine EveryFrame(int* count) {
        for (;;) {
            co_await NextFrame{};
            ++*count;
        }
    }
    Routine EveryStep(int* count) {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++*count;
        }
    }
};
const Register<Counter> counterType("Test_Counter", [](TypeBuilder<Counter>& t) { t.base<Component>(); });

// Requests the removal of its target from a hook of the frame, before routines run.
class Remover : public Component {
public:
    Ref<Component> Target;
    bool InFixedStep = false;
    void Update() override { if (!InFixedStep && Target) Destroy(Target.get()); }
    void FixedUpdate() override { if (InFixedStep && Target) Destroy(Target.get()); }
};
const Register<Remover> removerType("Test_Remover", [](TypeBuilder<Remover>& t) { t.base<Component>(); });

// Adds a component to its persistent object late in the frame (after the last start pass).
class LateAdder : public Component {
public:
    Counter* added = nullptr;
    void LateUpdate() override {
        if (!added) added = gameObject().AddComponent<Counter>();
    }
};
const Register<LateAdder> lateAdderType("Test_LateAdder", [](TypeBuilder<LateAdder>& t) { t.base<Component>(); });

// Logs its update and late update; on its first update it may remove one object at once and make another.
class Ticker : public Component {
public:
    Ref<GameObject> Doomed;
    bool MakesOne = false;
    void Update() override {
        heard().push_back("update " + name());
        if (Doomed) DestroyImmediate(Doomed.get());
        if (MakesOne) {
            MakesOne = false;
            gameObject().scene().CreateGameObject("Made")->AddComponent<Ticker>();
        }
    }
    void LateUpdate() override { heard().push_back("late " + name()); }
};
const Register<Ticker> tickerType("Test_Ticker", [](TypeBuilder<Ticker>& t) { t.base<Component>(); });

class FrameEdges : public ::testing::Test {
protected:
    void SetUp() override { heard().clear(); }
    void TearDown() override { Time::setTimeScale(1); }
    Engine engine;
    Scene& scene() { return engine.scene(); }
    GameObject* make(const char* name, GameObject* parent = nullptr) {
        return scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    void switchToEmptyScene() {
        engine.RequestSceneSwitch("Next", -1, [](Scene&) { return true; });
    }
};

}  // namespace

TEST_F(FrameEdges, a_receiver_removed_by_an_earlier_one_during_a_broadcast_hears_nothing) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "removed at once" : "removal requested");
        heard().clear();
        GameObject* root = make("Root");
        Striker* first = make("First", root)->AddComponent<Striker>();
        GameObject* second = make("Second", root);
        second->AddComponent<Striker>();
        make("Third", root)->AddComponent<Striker>();
        first->Partner = second;
        first->Immediate = immediate;
        root->BroadcastMessage("Strike");
        EXPECT_EQ(heard(), (std::vector<std::string>{"strike First", "strike Third"}));
        DestroyImmediate(root);
    }
}

TEST_F(FrameEdges, a_receiver_already_being_removed_before_a_broadcast_still_hears_it) {
    GameObject* root = make("Root");
    GameObject* doomed = make("Doomed", root);
    doomed->AddComponent<Striker>();
    Destroy(doomed);
    root->BroadcastMessage("Strike");
    EXPECT_EQ(heard(), (std::vector<std::string>{"strike Doomed"}));
}

TEST_F(FrameEdges, a_routine_whose_owner_is_being_removed_does_not_run_again) {
    for (bool inFixedStep : {false, true}) {
        SCOPED_TRACE(inFixedStep ? "removal requested in a fixed step" : "removal requested in an update");
        int runs = 0;
        Counter* counter = make("Owner")->AddComponent<Counter>();
        counter->StartCoroutine(inFixedStep ? counter->EveryStep(&runs) : counter->EveryFrame(&runs));
        engine.Frame(0.02f);
        engine.Frame(0.02f);
        ASSERT_GT(runs, 0);
        int before = runs;
        Ref<Counter> alive(counter);
        Remover* remover = make("Remover")->AddComponent<Remover>();
        remover->Target = counter;
        remover->InFixedStep = inFixedStep;
        engine.Frame(0.02f);  // the remover starts, then asks for the removal before routines resume
        EXPECT_FALSE(alive);
        EXPECT_EQ(runs, before);
        DestroyImmediate(&remover->gameObject());
    }
}

TEST_F(FrameEdges, a_scene_switch_does_not_resume_routines_waiting_for_a_physics_step) {
    GameObject* keeper = make("Keeper");
    keeper->DontDestroyOnLoad();
    Counter* kept = keeper->AddComponent<Counter>();
    Counter* dropped = make("Dropped")->AddComponent<Counter>();
    int keptSteps = 0, droppedSteps = 0;
    kept->StartCoroutine(kept->EveryStep(&keptSteps));
    dropped->StartCoroutine(dropped->EveryStep(&droppedSteps));
    engine.Frame(0.0f);
    Time::setTimeScale(0);
    switchToEmptyScene();
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_EQ(keptSteps, 0);  // no step ran, so no wait ended
    EXPECT_EQ(droppedSteps, 0);
    EXPECT_EQ(engine.routines().count(), 1u);  // the dropped object's routine died with it
    Time::setTimeScale(1);
    engine.Frame(0.02f);
    EXPECT_EQ(keptSteps, 1);
}

TEST_F(FrameEdges, a_component_added_to_a_persistent_object_in_the_frame_of_a_switch_starts_once) {
    GameObject* keeper = make("Keeper");
    keeper->DontDestroyOnLoad();
    LateAdder* adder = keeper->AddComponent<LateAdder>();
    switchToEmptyScene();
    engine.Frame(0.0f);  // the adder starts and adds in its late update; the switch follows at the frame's end
    ASSERT_NE(adder->added, nullptr);
    EXPECT_EQ(adder->added->starts, 0);
    engine.Frame(0.0f);
    engine.Frame(0.0f);
    EXPECT_EQ(adder->added->starts, 1);
}

namespace {
// Records its enable hooks; one of them hides or shows another subtree from inside its own hook.
class Switcher : public Component {
public:
    Ref<GameObject> Other;
    void OnEnable() override {
        heard().push_back("on " + name());
        if (Other) Other->SetActive(true);
    }
    void OnDisable() override {
        heard().push_back("off " + name());
        if (Other) Other->SetActive(false);
    }
};
const Register<Switcher> switcherType("Test_Switcher", [](TypeBuilder<Switcher>& t) { t.base<Component>(); });
}  // namespace

TEST_F(FrameEdges, a_subtree_shown_or_hidden_from_a_hook_of_another_reaches_every_component_of_both) {
    GameObject* a = make("A");
    Switcher* head = a->AddComponent<Switcher>();
    make("A1", a)->AddComponent<Switcher>();
    make("A2", a)->AddComponent<Switcher>();
    GameObject* b = make("B");
    make("B1", b)->AddComponent<Switcher>();
    make("B2", b)->AddComponent<Switcher>();
    head->Other = b;
    engine.Frame(0.02f);
    for (int round = 0; round < 2; ++round) {  // the second time on the lists the first one left behind
        heard().clear();
        a->SetActive(false);
        EXPECT_EQ(heard(), (std::vector<std::string>{"off A", "off B2", "off B1", "off A2", "off A1"})) << round;
        EXPECT_FALSE(b->activeInHierarchy());
        heard().clear();
        a->SetActive(true);
        EXPECT_EQ(heard(), (std::vector<std::string>{"on A", "on B1", "on B2", "on A1", "on A2"})) << round;
        EXPECT_TRUE(b->activeInHierarchy());
    }
}

TEST_F(FrameEdges, compaction_after_removals_anywhere_keeps_hooks_and_searches_in_creation_order) {
    // Compaction renumbers from the first removed slot on: removals at the start, the middle, the end
    // and several at once, one compaction after another, must leave every list whole and in order.
    const std::vector<std::vector<int>> removals = {{5}, {2}, {0}, {1, 3}, {0, 4}};
    std::vector<Ticker*> alive;
    int made = 0;
    auto add = [&] {
        std::string name = "T" + std::to_string(made++);
        GameObject* go = make(name.c_str());
        go->AddComponent<Counter>();  // a component without frame hooks between them
        alive.push_back(go->AddComponent<Ticker>());
    };
    for (int i = 0; i < 6; ++i) add();
    engine.Frame(0.02f);
    for (const std::vector<int>& round : removals) {
        for (auto it = round.rbegin(); it != round.rend(); ++it) {
            Destroy(&alive[static_cast<size_t>(*it)]->gameObject());
            alive.erase(alive.begin() + *it);
        }
        engine.Frame(0.02f);  // removed at its end, then compacted
        add();
        engine.Frame(0.02f);  // the new one starts
        heard().clear();
        engine.Frame(0.02f);
        std::vector<std::string> expected;
        for (const char* hook : {"update ", "late "})
            for (Ticker* t : alive) expected.push_back(hook + t->name());
        EXPECT_EQ(heard(), expected) << "after removing " << round.size() << " from " << round.front();
        EXPECT_EQ(scene().FindObjectsOfType<Ticker>(), alive);
    }
}

TEST_F(FrameEdges, frame_hooks_run_in_creation_order_past_removals_and_reach_what_was_made_or_moved_in) {
    make("A")->AddComponent<Ticker>();
    make("Quiet")->AddComponent<Counter>();  // no frame hook
    Ticker* b = make("B")->AddComponent<Ticker>();
    GameObject* doomed = make("Doomed");
    doomed->AddComponent<Ticker>();
    GameObject* keeper = make("Keeper");
    keeper->AddComponent<Ticker>();
    keeper->DontDestroyOnLoad();
    b->Doomed = doomed;
    b->MakesOne = true;
    engine.Frame(0.02f);  // starts everything; hooks run from this frame
    EXPECT_EQ(heard(), (std::vector<std::string>{"update A", "update B", "update Keeper", "late A", "late B",
                                                 "late Keeper", "late Made"}));
    heard().clear();
    engine.Frame(0.02f);  // after the frame's compaction
    EXPECT_EQ(heard(), (std::vector<std::string>{"update A", "update B", "update Keeper", "update Made", "late A",
                                                 "late B", "late Keeper", "late Made"}));
    switchToEmptyScene();
    engine.Frame(0.02f);
    heard().clear();
    engine.Frame(0.02f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"update Keeper", "late Keeper"}));
}
