// Tracks on ten medium tanks driving on the DriveTest ground.
// - StaticTrackPlacement: the per-frame work of the link-by-link tracks (belt slide, every piece's
//   placement and mesh switch, the rollers), headless; "share_of_step" is its time over that of a
//   whole frame of one fixed step with the same tanks, the two taking turns in the same run, and
//   "allocs/frame" its heap allocations (the goal is none).
// - TracksRender/near, /far, /bare: a frame drawn offscreen at 1280×720 with every tank showing its
//   link-by-link track, its scroll tracks, or no track at all; the level of detail is forced by the
//   threshold, so the three see the same scene from the same camera.
//   Run as the render budget is stated: taskset -c 0,1 env LP_NUM_THREADS=2 build/bench/bench_tracks
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Track_Piece_CS.h"
#include "kit/tracks/Static_Wheel_CS.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "kit/tracks/Track_LOD_Control_CS.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/loader.h"
#include "platform/render/camera.h"
#include "platform/render/render_module.h"
#include "platform/scene/scene_manager.h"
#include "support/alloc_counter.h"
#include "support/offscreen_gl.h"

namespace ost = Varnak::Ostrak;

namespace {

constexpr float kStep = 0.02f;
constexpr int kTanks = 10;

enum class Look { Near, Far, Bare };

/// Ten medium tanks in two rows in front of the scene camera, driving slowly ahead.
bool tenTanks(platform::Engine& engine, Look look) {
    platform::Time::setFixedDeltaTime(kStep);
    if (!platform::SceneManager::LoadNow("DriveTest")) return false;
    engine.Frame(kStep);
    platform::Scene& scene = engine.scene();
    if (platform::GameObject* own = scene.Find("MediumTank")) platform::DestroyImmediate(own);
    ost::Layer_Settings_CS::Layers_Collision_Settings();
    platform::GameObject* proto = platform::LoadTemplate("templates/tanks/medium");
    platform::Camera* camera = platform::Camera::main();
    if (!proto || !camera) return false;
    camera->transform().setPosition(platform::Vector3(0.0f, 14.0f, -30.0f));
    camera->transform().setRotation(platform::Quaternion::Euler(20.0f, 0.0f, 0.0f));
    for (int i = 0; i < kTanks; ++i) {
        const platform::Vector3 at(-16.0f + 8.0f * static_cast<float>(i % 5), 0.0f, 8.0f + 12.0f * static_cast<float>(i / 5));
        platform::GameObject* tank = platform::Instantiate(*proto, at, platform::Quaternion::identity());
        platform::GameObject& hull = tank->transform().Find("MainBody")->gameObject();
        if (look == Look::Bare) {
            for (const char* part : {"Static_Track", "Scroll_Track_L", "Scroll_Track_R", "Track_Colliders"})
                if (platform::Transform* t = hull.transform().Find(part)) platform::DestroyImmediate(&t->gameObject());
            if (auto* lod = hull.GetComponent<ost::Track_LOD_Control_CS>()) platform::DestroyImmediate(lod);
        } else if (auto* lod = hull.GetComponent<ost::Track_LOD_Control_CS>()) {
            lod->Threshold = look == Look::Near ? 1e6f : 0.0f;
        }
        auto* drive = hull.GetComponent<ost::Drive_Control_CS>();
        drive->L_Input_Rate = -0.3f;
        drive->R_Input_Rate = 0.3f;
        drive->Stop_Flag = false;
    }
    engine.RunFor(2.0f, kStep);
    return true;
}

/// The components whose per-frame work places the link-by-link tracks, in the engine's order: each
/// track places its pieces and swaps their meshes in its own late update.
struct Placement {
    std::vector<ost::Static_Track_Parent_CS*> parents;
    size_t pieces;
    std::vector<ost::Static_Wheel_Parent_CS*> rollerGroups;
    std::vector<ost::Static_Wheel_CS*> rollers;

    explicit Placement(platform::Scene& scene)
        : parents(scene.FindObjectsOfType<ost::Static_Track_Parent_CS>()),
          pieces(scene.FindObjectsOfType<ost::Static_Track_Piece_CS>().size()),
          rollerGroups(scene.FindObjectsOfType<ost::Static_Wheel_Parent_CS>()),
          rollers(scene.FindObjectsOfType<ost::Static_Wheel_CS>()) {}
    void run() {
        for (auto* c : parents) c->Update();
        for (auto* c : parents) c->LateUpdate();
        for (auto* c : rollerGroups) c->LateUpdate();
        for (auto* c : rollers) c->LateUpdate();
    }
};

void StaticTrackPlacement(benchmark::State& state) {
    platform::Log::SetEcho(false);
    platform::Engine engine;
    if (!tenTanks(engine, Look::Near)) {
        state.SkipWithError("DriveTest or the medium tank does not load");
        return;
    }
    Placement placement(engine.scene());
    if (placement.pieces == 0 || placement.parents.empty() || !placement.parents.front()->Is_Visible) {
        state.SkipWithError("the tracks are not shown");
        return;
    }
    placement.run();  // the first run may swap meshes
    // Frames and placements take turns, so a busy moment of the machine weighs on both alike.
    using Clock = std::chrono::steady_clock;
    double frames = 0.0, placed = 0.0;
    bench::AllocationScope allocs;
    uint64_t frameAllocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const uint64_t before = allocs.count();
        const auto f0 = Clock::now();
        engine.Frame(kStep);
        frames += std::chrono::duration<double>(Clock::now() - f0).count();
        frameAllocs += allocs.count() - before;
        state.ResumeTiming();
        const auto p0 = Clock::now();
        placement.run();
        placed += std::chrono::duration<double>(Clock::now() - p0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["share_of_step"] = placed / frames;
    state.counters["frame_ms"] = 1000.0 * frames / n;
    state.counters["allocs/frame"] = static_cast<double>(allocs.count() - frameAllocs) / n;
    state.counters["pieces"] = static_cast<double>(placement.pieces);
}
BENCHMARK(StaticTrackPlacement)->Unit(benchmark::kMicrosecond);

void TracksRender(benchmark::State& state, Look look) {
    platform::Log::SetEcho(false);
    auto window = bench::OpenOffscreenWindow(state);
    if (!window) return;
    std::string error;
    platform::Engine engine(bench::OffscreenEngineOptions());
    platform::RenderModule* render = platform::RenderModule::Of(engine);
    if (!render->UseGl(bench::kFrameWidth, bench::kFrameHeight, &error) || !tenTanks(engine, look)) {
        state.SkipWithError(("the tanks cannot be drawn: " + error).c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) engine.Frame(kStep);
    render->Finish();
    bench::AllocationScope allocs;
    for (auto _ : state) {
        engine.Frame(kStep);
        render->Finish();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(allocs.count()) / n;
    state.counters["draw calls"] = render->stats().drawCalls;
    state.counters["triangles"] = render->stats().triangles;
    render->UseNull();
}
BENCHMARK_CAPTURE(TracksRender, near, Look::Near)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(TracksRender, far, Look::Far)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(TracksRender, bare, Look::Bare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
