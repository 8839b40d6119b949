// Rendering a battle offscreen at 1280×720: the Range as it was before the terrain (a flat ground box,
// hard shadows, no anti-aliasing), the Range as it ships (terrain, village, soft shadows, FXAA), the
// same with ten tanks and mission level 9 as a player starts it, in one run so their ratios hold on
// any machine. Run on two cores of software GL as the budget is stated:
//   taskset -c 2,3 env LP_NUM_THREADS=2 build/bench/bench_battle_render
// Besides time, one frame's pipeline statistics where the driver has them (fragment-shader
// invocations and primitives, counted by the driver): they do not move with the machine's load.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/alloc_counter.h"
#include "support/mission_store.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "support/offscreen_gl.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/gl_window.h"
#include "platform/render/light.h"
#include "platform/render/render_module.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/data_folder.h"
#include "platform/store/store.h"
#include "game/Progress_Keys.h"
#include "kit/chassis/MainBody_Setting_CS.h"

using namespace platform;

namespace {

// The flat ground the Range had before it stood on terrain.
constexpr const char* kFlatGround = R"({"objects": [{"name": "Flat_Ground", "position": [0, -0.5, 300], "components": [
    {"type": "BoxCollider", "size": [400, 1, 1400]},
    {"type": "MeshFilter", "mesh": {"shape": "box", "size": [400, 1, 1400]}},
    {"type": "MeshRenderer", "materials": [{"shader": "Standard", "color": [0.36, 0.42, 0.28]}]}]}]})";

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Fragment-shader invocations and primitives of one frame, from the driver's counters; false without them.
bool FrameStatistics(Engine& engine, RenderModule& render, double& fragments, double& primitives) {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return false;
    GLuint q[2];
    glGenQueries(2, q);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, q[0]);
    glBeginQuery(GL_CLIPPING_INPUT_PRIMITIVES_ARB, q[1]);
    engine.Frame(1.0f / 60.0f);
    render.Finish();
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_CLIPPING_INPUT_PRIMITIVES_ARB);
    GLuint64 v[2] = {};
    for (int i = 0; i < 2; ++i) glGetQueryObjectui64v(q[i], GL_QUERY_RESULT, &v[i]);
    glDeleteQueries(2, q);
    fragments = static_cast<double>(v[0]);
    primitives = static_cast<double>(v[1]);
    return true;
}

// Steady frames of whatever the engine shows, with the counters every case reports.
void MeasureFrames(benchmark::State& state, Engine& engine, RenderModule& render) {
    for (int i = 0; i < 90; ++i) engine.Frame(1.0f / 60.0f);
    render.Finish();
    bench::AllocationScope allocs;
    // CPU time counts llvmpipe's threads too, and is steadier than wall time on a shared machine;
    // the main thread's own share is what the render threads cannot take over.
    std::clock_t cpu0 = std::clock();
    double main0 = ThreadSeconds();
    auto wall0 = std::chrono::steady_clock::now();
    double shadowDraws = 0;  // the sun's map is drawn on some frames only
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        render.Finish();
        shadowDraws += render.stats().shadowDrawCalls;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    double mainThread = ThreadSeconds() - main0;
    double n = static_cast<double>(state.iterations());
    state.counters["fps"] = n / wall;
    state.counters["ms/frame"] = 1000 * wall / n;
    state.counters["cpu ms/frame"] = 1000 * cpu / n;
    state.counters["main ms/frame"] = 1000 * mainThread / n;
    state.counters["allocs/frame"] = static_cast<double>(allocs.count()) / n;
    state.counters["draw calls"] = render.stats().drawCalls;
    state.counters["shadow draws/frame"] = shadowDraws / n;
    state.counters["triangles"] = render.stats().triangles;
    state.counters["renderers seen"] = render.stats().visibleRenderers;
    double fragments = 0, primitives = 0;
    if (FrameStatistics(engine, render, fragments, primitives)) {
        state.counters["fragments"] = fragments;
        state.counters["primitives"] = primitives;
    }
    render.UseNull();
}

enum class Look { Before, Range, Battle };

void RangeFrames(benchmark::State& state, Look look) {
    auto window = bench::OpenOffscreenWindow(state);
    if (!window) return;
    std::string error;
    Engine engine(bench::OffscreenEngineOptions());
    RenderModule* render = RenderModule::Of(engine);
    if (!render->UseGl(1280, 720, &error) || !SceneManager::LoadNow("Range")) {
        state.SkipWithError(("the Range cannot be drawn: " + error).c_str());
        return;
    }
    engine.Frame(1.0f / 60.0f);  // the scene switch happens at the frame's end
    Scene& scene = engine.scene();
    if (look == Look::Before) {
        for (const char* name : {"Ground", "Village"})
            if (GameObject* go = scene.Find(name)) DestroyImmediate(go);
        LoadSceneText(kFlatGround, "flat ground", scene);
        for (Light* l : scene.FindObjectsOfType<Light>())
            if (l->type == LightType::Directional) l->shadows = LightShadows::Hard;
        render->setAntialiasing(false);
    } else if (look == Look::Battle) {
        // Six more tanks in view beyond the player's, to ten.
        GameObject* proto = LoadTemplate("templates/tanks/medium");
        for (int i = 0; proto && i < 6; ++i)
            Instantiate(*proto, {-24.0f + 9.0f * static_cast<float>(i), 0.0f, 40.0f + 12.0f * static_cast<float>(i % 3)},
                        Quaternion::Euler(0, 20.0f * static_cast<float>(i), 0));
    }
    MeasureFrames(state, engine, *render);
}

// Mission level 9 as a player starts it (the level and the starting tank chosen through the store, on a
// throw-away data folder), seen from the player's tank four seconds in; the "tanks" counter says how many are out.
void Level(benchmark::State& state) {
    auto window = bench::OpenOffscreenWindow(state);
    if (!window) return;
    bench::MissionStore store(state, 9);
    if (!store.ok()) return;
    {
        std::string error;
        Engine engine(bench::OffscreenEngineOptions());
        RenderModule* render = RenderModule::Of(engine);
        if (!render->UseGl(1280, 720, &error) || !SceneManager::LoadNow("DorGamePlay")) {
            state.SkipWithError(("the level cannot be drawn: " + error).c_str());
        } else {
            for (int i = 0; i < 240; ++i) engine.Frame(1.0f / 60.0f);  // loaded, spawned, under way
            state.counters["tanks"] = static_cast<double>(engine.scene().FindObjectsOfType<Varnak::Ostrak::MainBody_Setting_CS>().size());
            MeasureFrames(state, engine, *render);
        }
    }
}

void RangeBefore(benchmark::State& state) { RangeFrames(state, Look::Before); }
void Range(benchmark::State& state) { RangeFrames(state, Look::Range); }
void RangeBattle(benchmark::State& state) { RangeFrames(state, Look::Battle); }
BENCHMARK(RangeBefore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(Range)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(RangeBattle)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(Level)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
