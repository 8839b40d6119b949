// The AI on the Skirmish: building its navmesh (cold, and from the disk cache), planning a path
// across it, and the battle's fixed step with all six brains against the same six tanks driven
// without brains or navigation, with heap allocations per steady step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/ai/AI_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Drive_Control_Input_00_Base_CS.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/scene/scene_manager.h"
#include "support/alloc_counter.h"

namespace {

constexpr float kStep = 0.02f;

/// A private cache folder for the run, emptied first.
std::string FreshCache(const char* name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (std::string("ostrak-bench-") + name);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    return dir.string();
}

bool LoadSkirmish(benchmark::State& state) {
    platform::Log::SetEcho(false);
    platform::Time::setFixedDeltaTime(kStep);
    if (platform::SceneManager::LoadNow("Skirmish")) return true;
    state.SkipWithError("Skirmish does not load");
    return false;
}

void NavmeshBuild(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    const std::string dir = FreshCache("navbuild");
    platform::Engine engine;
    if (!LoadSkirmish(state)) return;
    platform::NavMesh* nav = platform::NavMesh::Of(&engine.scene());
    nav->EnsureBuilt();  // the scene's own build; it also fills the cache
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
        state.ResumeTiming();
        nav->RequestBuild();
        nav->EnsureBuilt();
    }
    state.counters["from_cache"] = nav->stats().fromCache ? 1 : 0;
    state.counters["tiles"] = nav->stats().tiles;
    state.counters["polygons"] = nav->stats().polygons;
    state.counters["triangles"] = nav->stats().triangles;
}
// Wall time: the build runs on a worker thread.
BENCHMARK(NavmeshBuild)->Arg(0)->Arg(1)->ArgName("cached")->UseRealTime()->Unit(benchmark::kMillisecond);

void PathQuery(benchmark::State& state) {
    FreshCache("path");
    platform::Engine engine;
    if (!LoadSkirmish(state)) return;
    platform::GameObject* go = engine.scene().CreateGameObject("Bench_Agent");
    go->transform().setPosition(platform::Vector3(-150, 0, -170));
    auto* agent = go->AddComponent<platform::NavMeshAgent>();
    // Corner to corner through the town, and back.
    const platform::Vector3 goals[] = {{160, 0, 170}, {-150, 0, -170}};
    int i = 0;
    bench::AllocationScope allocs;
    for (auto _ : state) benchmark::DoNotOptimize(agent->SetDestination(goals[i++ & 1]));
    state.counters["corners"] = agent->cornerCount();
    state.counters["allocs_per_query"] = static_cast<double>(allocs.count()) / static_cast<double>(state.iterations());
}
BENCHMARK(PathQuery)->Unit(benchmark::kMicrosecond);

/// The battle per fixed step. brains 0: the tanks with the brains and agents removed, each driving
/// a fixed wide circle; 1: six brains on the navmesh that see, chase and aim but hold fire (no shells
/// to pay for); 2: the full battle with shells, hits and wrecks.
void SkirmishStep(benchmark::State& state) {
    const bool brains = state.range(0) != 0;
    const bool fire = state.range(0) == 2;
    FreshCache("step");
    platform::Engine engine;
    if (!LoadSkirmish(state)) return;
    if (!fire)
        for (auto* s : engine.scene().FindObjectsOfType<Varnak::Ostrak::AI_Settings_CS>()) s->OpenFire_Distance = 0;
    engine.Frame(kStep);
    if (!brains) {
        for (Varnak::Ostrak::AI_CS* ai : engine.scene().FindObjectsOfType<Varnak::Ostrak::AI_CS>())
            platform::DestroyImmediate(&ai->gameObject());
        for (platform::NavMeshAgent* a : engine.scene().FindObjectsOfType<platform::NavMeshAgent>())
            platform::DestroyImmediate(&a->gameObject());
        for (auto* in : engine.scene().FindObjectsOfType<Varnak::Ostrak::Drive_Control_Input_00_Base_CS>())
            platform::DestroyImmediate(in);
        for (auto* d : engine.scene().FindObjectsOfType<Varnak::Ostrak::Drive_Control_CS>()) {
            d->Stop_Flag = false;
            d->L_Input_Rate = -0.8f;
            d->R_Input_Rate = 0.6f;
        }
    }
    // Under way, targets being offered; shells and wrecks come and go in both variants.
    engine.RunFor(5.0f, kStep);
    bench::AllocationScope allocs;
    for (auto _ : state) engine.Frame(kStep);
    state.counters["allocs_per_step"] = static_cast<double>(allocs.count()) / static_cast<double>(state.iterations());
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStep, benchmark::Counter::kIsRate);
}
BENCHMARK(SkirmishStep)->Arg(0)->Arg(1)->Arg(2)->ArgName("brains")->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
