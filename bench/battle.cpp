// Whole-game headless frames, as `ostrak --headless` runs them (1/60 s frames): a battle of N AI tanks
// driving their patrols across the Skirmish arena (simulated seconds per wall second), the Range and
// Drive as a player starts them, and heap allocations per steady frame of each (every malloc of the
// process). Also a scene's load to its first frame. Pin it to one core as the budgets are stated:
// taskset -c 2 build/bench/bench_battle
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/ai/AI_Settings_CS.h"
#include "game/Progress_Keys.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/data_folder.h"
#include "platform/store/store.h"
#include "support/alloc_counter.h"
#include "support/mission_store.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void report(benchmark::State& state, uint64_t allocs) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}

bool load(benchmark::State& state, Engine& engine, const char* scene) {
    if (!SceneManager::LoadNow(scene)) {
        state.SkipWithError((std::string(scene) + " does not load").c_str());
        return false;
    }
    engine.Frame(kFrame);  // the switch happens at the frame's end
    return true;
}

// From the load call to the end of the scene's first frame; the first iteration builds what later loads
// find made (generated meshes and terrain are shared by equal parameters), so it is reported apart.
// These run first, before any other benchmark made those things. Generated assets and navigation tiles
// are read from the disk cache as it stands: XDG_CACHE_HOME=<empty folder> gives the cold first load,
// a second run the warm one.
void SceneLoad(benchmark::State& state, const char* name) {
    Log::SetEcho(false);
    Engine engine;
    double first = -1, total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!SceneManager::LoadNow(name)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        engine.Frame(kFrame);  // switch
        engine.Frame(kFrame);  // first frame of the scene
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (first < 0) first = s;
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["first_load_s"] = first;
    state.counters["mean_load_s"] = total / static_cast<double>(state.iterations());
}
void LoadRange(benchmark::State& state) { SceneLoad(state, "Range"); }
void LoadDrive(benchmark::State& state) { SceneLoad(state, "Drive"); }
void LoadSkirmish(benchmark::State& state) { SceneLoad(state, "Skirmish"); }
BENCHMARK(LoadRange)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadDrive)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSkirmish)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A mission level as a player starts it: the level and the starting tank chosen through the store, on a
// throw-away data folder. Level 3 plays on the desert, level 9 on the countryside.
void LoadLevel(benchmark::State& state) {
    bench::MissionStore store(state, static_cast<int>(state.range(0)));
    if (store.ok()) SceneLoad(state, "DorGamePlay");
}
BENCHMARK(LoadLevel)->Arg(3)->Arg(9)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// N tanks of one side on the Skirmish arena, each on one of its six patrols: nobody fires, so every frame
// after the start is a steady one (the AI plans, steers and aims; the tanks drive).
void Battle(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    if (!load(state, engine, "Skirmish")) return;
    Scene& scene = engine.scene();
    for (const char* side : {"Blue", "Red"})
        for (int i = 1; i <= 3; ++i)
            if (GameObject* own = scene.Find(std::string(side) + "_" + std::to_string(i))) DestroyImmediate(own);
    GameObject* proto = LoadTemplate("templates/tanks/medium_ai");
    if (!proto) {
        state.SkipWithError("the AI tank does not load");
        return;
    }
    // Nobody watches this battle (no camera, listener or player's tank): every hull solves as a far one.
    if (platform::Transform* hull = proto->transform().Find("MainBody"))
        if (auto* settings = hull->gameObject().GetComponent<Varnak::Ostrak::MainBody_Setting_CS>()) settings->Far_Unwatched = true;
    const char* packs[] = {"Blue_West", "Blue_Centre", "Blue_East", "Red_West", "Red_Centre", "Red_East"};
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        // Two base lines, 16 m apart in a row and 14 m between rows.
        bool north = i % 2 == 1;
        int k = i / 2;
        Vector3 at(-120.0f + 16.0f * static_cast<float>(k % 15), 0.0f, (north ? 175.0f : -175.0f) - (north ? 14.0f : -14.0f) * static_cast<float>(k / 15));
        GameObject* tank = Instantiate(*proto, at, Quaternion::Euler(0, north ? 180.0f : 0.0f, 0));
        tank->setName("Tank_" + std::to_string(i + 1));
        if (auto* id = tank->GetComponent<Varnak::Ostrak::ID_Settings_CS>()) {
            id->Tank_ID = i + 1;
            id->Relationship = 0;
        }
        if (auto* ai = tank->GetComponent<Varnak::Ostrak::AI_Settings_CS>()) {
            ai->WayPoint_Pack = scene.Find(packs[i % 6]);
            ai->Tank_Name = tank->name();
        }
    }
    for (int i = 0; i < 180; ++i) engine.Frame(kFrame);  // started, under way
    // A tank that stays stuck places a navigation obstacle that stays (a new object, so allocations):
    // counted apart, as it is an event and not a steady frame.
    const size_t obstacles = scene.FindObjectsOfType<NavMeshObstacle>().size();
    bench::AllocationScope allocs;
    for (auto _ : state) engine.Frame(kFrame);
    report(state, allocs.count());
    state.counters["stuck_escapes"] = static_cast<double>(scene.FindObjectsOfType<NavMeshObstacle>().size() - obstacles);
}
BENCHMARK(Battle)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A scene as the game starts it, after three seconds: the player's tank idles, the rest stands or patrols.
void SceneFrames(benchmark::State& state, const char* name) {
    Log::SetEcho(false);
    Engine engine;
    if (!load(state, engine, name)) return;
    for (int i = 0; i < 180; ++i) engine.Frame(kFrame);
    bench::AllocationScope allocs;
    for (auto _ : state) engine.Frame(kFrame);
    report(state, allocs.count());
}
void RangeFrames(benchmark::State& state) { SceneFrames(state, "Range"); }
void DriveFrames(benchmark::State& state) { SceneFrames(state, "Drive"); }
BENCHMARK(RangeFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DriveFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
