// The engine core's hot paths: broadcasts, searches, idle frames, and allocations per frame.
#include <benchmark/benchmark.h>

#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

// Half of the objects that tree() makes carry this component, so a broadcast both calls handlers
// and passes objects that have none.
class Listener : public Component {
public:
    int hits = 0;
    void Pause(bool) { ++hits; }
};
// Ties the message name to the method. The broadcast benchmark sends the same string, so the two
// must change together.
const Register<Listener> listenerType("BenchListener", [](TypeBuilder<Listener>& t) {
    t.message("Pause", &Listener::Pause);
});

class Idle : public Component {
public:
    float acc = 0;
    void Update() override { acc += Time::deltaTime(); }
};
const Register<Idle> idleType("BenchIdle", [](TypeBuilder<Idle>&) {});

// Builds a three-way tree of the given number of objects, root included. Object i hangs under
// all[(i - 1) / 3], which is always made earlier: 1 to 3 go under the root, 4 to 6 under N1. Odd
// indices get a Listener, so 200 objects carry 100.
GameObject* tree(Scene& s, int objects) {
    GameObject* root = s.CreateGameObject("Root");
    std::vector<GameObject*> all{root};
    for (int i = 1; i < objects; ++i) {
        GameObject* parent = all[static_cast<size_t>(i - 1) / 3];
        GameObject* g = s.CreateGameObject("N" + std::to_string(i), &parent->transform());
        if (i % 2) g->AddComponent<Listener>();
        all.push_back(g);
    }
    return root;
}

void BroadcastOver200Objects(benchmark::State& state) {
    Engine engine;
    GameObject* root = tree(engine.scene(), 200);
    root->BroadcastMessage("Pause", true);  // warm the snapshot buffers
    bench::AllocationScope allocs;
    for (auto _ : state) root->BroadcastMessage("Pause", true);
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(allocs.count()) / state.iterations());
}
BENCHMARK(BroadcastOver200Objects);

void SearchDescendants(benchmark::State& state) {
    Engine engine;
    GameObject* root = tree(engine.scene(), 200);
    // tree() adds no Idle, so there is no match at which the search could stop early.
    for (auto _ : state) benchmark::DoNotOptimize(root->GetComponentInChildren<Idle>());
}
BENCHMARK(SearchDescendants);

void SearchSceneWide(benchmark::State& state) {
    Engine engine;
    tree(engine.scene(), 200);
    // Again without a match: the scene holds only the tree and its Listeners.
    for (auto _ : state) benchmark::DoNotOptimize(engine.scene().FindObjectOfType<Idle>());
}
BENCHMARK(SearchSceneWide);

void FrameOf1000IdleComponents(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) engine.scene().CreateGameObject("I")->AddComponent<Idle>();
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);  // starts done, buffers warm
    bench::AllocationScope allocs;
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs.count()) / state.iterations());
}
BENCHMARK(FrameOf1000IdleComponents);

// Unloading a scene of N objects (flat roots and a three-way tree): should grow linearly with N.
void UnloadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        // Half the objects are roots and half sit in the tree, so n must be even for the total to
        // equal it.
        for (int i = 0; i < n / 2; ++i) engine->scene().CreateGameObject("Flat")->AddComponent<Idle>();
        tree(engine->scene(), n / 2);
        engine->Frame(1.0f / 60);
        state.ResumeTiming();
        // Destroying the engine, and the scene with it, is the only timed work.
        engine.reset();
    }
    state.SetComplexityN(n);
}
// The range adds powers of four between its ends, so the sizes are 10000, 16384, 65536 and 160000.
BENCHMARK(UnloadScene)->RangeMultiplier(4)->Range(10000, 160000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
