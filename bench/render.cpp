// Rendering: the Sandbox scene with extra triangles and particles offscreen at 1280×720, and the
// CPU visibility pass over 2000 renderers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "support/offscreen_gl.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl_window.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_module.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/render/visibility.h"
#include "platform/core/registry.h"
#include "platform/data/loader.h"
#include "platform/render/asset_generators.h"

#include <nlohmann/json.hpp>

using namespace platform;

namespace {

// A latitude-longitude ball of about `triangles` triangles.
std::shared_ptr<Mesh> Ball(int rings, int segments) {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> idx;
    // Both loops include their upper bound. The last column repeats the positions of the first, so
    // the texture u reaches 1 at the seam instead of jumping back to 0. Ball(10, 25) has 11 * 26 =
    // 286 vertices.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float th = kPi * static_cast<float>(r) / static_cast<float>(rings);
            float ph = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 p{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            // Radius 0.5 makes the ball one unit across, so scaling it by a size vector gives
            // exactly that size.
            v.push_back(p * 0.5f);
            n.push_back(p);
            uv.push_back({static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)});
        }
    // The stride counts the seam column and must match the push order above: with 12 segments,
    // at(1, 0) is 13.
    auto at = [&](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Two triangles per cell, 2 * rings * segments in all. At the poles one of the two
            // collapses to practically no area but still counts.
            idx.insert(idx.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            idx.insert(idx.end(), {at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    return std::make_shared<Mesh>("ball", v, n, uv, idx);
}

// This program links the render layer alone; shapes the authoring generators would make get stand-ins
// of the same size (the terrain with its full triangle count), and textures a flat grey.
void StandInGenerators() {
    auto box = [](const nlohmann::json& j) {
        std::vector<float> s = ParamFloats(j, "stand-in", "size", {1, 1, 1});
        float r = ParamFloat(j, "stand-in", "radius", 0);
        // A size list without exactly three numbers falls back to a unit cube.
        Vector3 size = s.size() == 3 ? Vector3{s[0], s[1], s[2]} : Vector3::one();
        // A positive radius overrides size: radius 0.5 alone gives 1 x 1 x 1, and with height 2 it
        // gives 1 x 2 x 1.
        if (r > 0) size = Vector3{2 * r, ParamFloat(j, "stand-in", "height", 2 * r), 2 * r};
        // Each request builds its own ball, so rescaling the vertices cannot alter a mesh handed
        // out earlier.
        auto m = Ball(8, 12);
        std::vector<Vector3> v = m->vertices();
        for (Vector3& p : v) p = Vector3::Scale(p, size);
        m->setVertices(v);
        return m;
    };
    // Names already registered are left alone, which also makes repeated calls harmless: the
    // benchmark library may enter SandboxOffscreen several times while it settles the iteration
    // count.
    for (const char* name : {"box", "cylinder", "sphere", "road_wheel"})
        if (!AssetGenerators::FindMesh(name)) AssetGenerators::AddMesh(name, box);
    if (!AssetGenerators::FindMesh("terrain"))
        AssetGenerators::AddMesh("terrain", [](const nlohmann::json& j) {
            int w = ParamInt(j, "terrain", "width", 129), d = ParamInt(j, "terrain", "depth", 129);
            float cell = ParamFloat(j, "terrain", "cellSize", 1);
            std::vector<Vector3> v;
            std::vector<Vector2> uv;
            std::vector<uint32_t> idx;
            for (int z = 0; z < d; ++z)
                for (int x = 0; x < w; ++x) {
                    float fx = static_cast<float>(x), fz = static_cast<float>(z);
                    v.push_back({fx * cell, 0.8f * std::sin(fx * 0.2f) * std::cos(fz * 0.17f), fz * cell});
                    uv.push_back({fx / static_cast<float>(w - 1), fz / static_cast<float>(d - 1)});
                }
            // Stops one short of each edge, since a cell needs its next row and column. The
            // default 129 x 129 grid gives 128 * 128 * 2 = 32768 triangles.
            for (int z = 0; z + 1 < d; ++z)
                for (int x = 0; x + 1 < w; ++x) {
                    // Corners of one cell: with w = 129, the first cell has a = 0, b = 1, c = 129,
                    // e = 130.
                    uint32_t a = static_cast<uint32_t>(z * w + x), b = a + 1, c = a + static_cast<uint32_t>(w), e = c + 1;
                    idx.insert(idx.end(), {a, c, e, a, e, b});
                }
            auto m = std::make_shared<Mesh>("terrain", v, std::vector<Vector3>{}, uv, idx);
            m->RecalculateNormals();
            return m;
        });
    for (const char* name : {"terrain", "grid", "camouflage"})
        if (!AssetGenerators::FindTexture(name))
            AssetGenerators::AddTexture(name, [](const nlohmann::json&) {
                // 16 bytes fill 2 x 2 texels at four bytes each.
                return std::make_shared<Texture>("grey", 2, 2, std::vector<uint8_t>(16, 150));
            });
}

// The scene file without the components of layers this program does not link (user interface, audio).
nlohmann::json RenderablePart(nlohmann::json j) {
    // Works on its own copy and recurses only through "objects" and "children"; other keys pass
    // through unchanged. A component survives only if it has a string "type" that the registry
    // knows.
    if (j.is_object()) {
        if (auto c = j.find("components"); c != j.end() && c->is_array()) {
            nlohmann::json kept = nlohmann::json::array();
            for (auto& comp : *c)
                if (comp.is_object() && comp.contains("type") && comp["type"].is_string() &&
                    TypeRegistry::Find(comp["type"].get<std::string>()))
                    kept.push_back(comp);
            *c = kept;
        }
        for (auto& [k, v] : j.items())
            if (k == "objects" || k == "children") v = RenderablePart(v);
    } else if (j.is_array()) {
        for (auto& e : j) e = RenderablePart(e);
    }
    return j;
}

bool LoadSandbox(Scene& scene) {
    std::ifstream in(AssetFile("scenes/Sandbox"));
    // With exceptions turned off, a missing or malformed file yields a discarded value, which
    // becomes a plain false here.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return false;
    return LoadSceneText(RenderablePart(doc).dump(), "Sandbox (render part)", scene);
}

void SandboxOffscreen(benchmark::State& state) {
    StandInGenerators();
    // Declared before the engine, so it is destroyed after it and the window outlives everything
    // that draws into it.
    auto window = bench::OpenOffscreenWindow(state);
    if (!window) return;
    std::string error;
    Engine engine(bench::OffscreenEngineOptions());
    RenderModule* render = RenderModule::Of(engine);
    // The size must agree with kFrameWidth and kFrameHeight, which the window and engine options
    // use. The scene is loaded only once UseGl has succeeded.
    if (!render->UseGl(1280, 720, &error) || !LoadSandbox(engine.scene())) {
        state.SkipWithError(("Sandbox cannot be drawn: " + error).c_str());
        return;
    }
    // 5000 more triangles: ten balls of 500.
    auto ball = Ball(10, 25);
    auto paint = std::make_shared<Material>(Shader::Lit(), Color{0.8f, 0.5f, 0.2f, 1});
    for (int i = 0; i < 10; ++i) {
        GameObject* go = engine.scene().CreateGameObject("Ball");
        go->transform().setPosition({-6.0f + 1.3f * static_cast<float>(i), 0.6f, -1.5f});
        go->AddComponent<MeshFilter>()->sharedMesh = ball;
        go->AddComponent<MeshRenderer>()->setSharedMaterial(paint);
    }
    // 500 more particles, kept alive.
    GameObject* smoke = engine.scene().CreateGameObject("Smoke");
    smoke->transform().setPosition({1, 0.5f, 3});
    smoke->transform().setEulerAngles({-90, 0, 0});
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->maxParticles = 500;
    // At 1000 a second the cap of 500 fills in half a second, within the one second of warm-up
    // frames below.
    ps->rateOverTime = 1000;
    ps->startLifetime = 100;
    ps->startSpeed = 0.3f;
    ps->startSize = 0.5f;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 3;
    ps->blend = ParticleBlend::Alpha;
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    // Completes the warm-up drawing before the clocks start, so it is not charged to the measured
    // frames.
    render->Finish();
    // Process CPU time counts llvmpipe's threads too: steadier than wall time on a busy machine.
    std::clock_t cpu0 = std::clock();
    auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The time step is fixed, so every iteration advances the scene equally however long
        // drawing takes.
        engine.Frame(1.0f / 60.0f);
        render->Finish();
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // This can exceed the wall time: four threads busy through a 10 ms frame count as 40 ms.
    double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    double n = static_cast<double>(state.iterations());
    state.counters["fps"] = n / wall;
    state.counters["ms/frame"] = 1000 * wall / n;
    state.counters["cpu ms/frame"] = 1000 * cpu / n;
    state.counters["triangles"] = render->stats().triangles;
    state.counters["particles"] = render->stats().particles;
    state.counters["draw calls"] = render->stats().drawCalls;
    render->UseNull();
}
// Wall time steers the iteration count, because the main thread's CPU time would miss work done on
// other threads.
BENCHMARK(SandboxOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Calls the pass directly, with neither a window nor engine frames, so nothing is drawn.
void VisibilityPass2000Renderers(benchmark::State& state) {
    Engine engine;
    auto cube = Ball(2, 4);
    auto paint = std::make_shared<Material>();
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = engine.scene().CreateGameObject("R");
        // A grid of 50 columns by 40 rows, 4 units apart, spanning x -100 to 96 and z -80 to 76.
        // Renderer 51 stands at (-96, 0, -76).
        go->transform().setPosition({static_cast<float>(i % 50) * 4 - 100, 0, static_cast<float>(i / 50) * 4 - 80});
        go->AddComponent<MeshFilter>()->sharedMesh = cube;
        go->AddComponent<MeshRenderer>()->setSharedMaterial(paint);
    }
    GameObject* eye = engine.scene().CreateGameObject("Camera");
    eye->setTag("MainCamera");
    auto* cam = eye->AddComponent<Camera>();
    RenderWorld& world = RenderWorld::Of(engine.scene());
    // One pass object serves all iterations, so whatever it keeps carries over from one camera
    // angle to the next.
    VisibilityPass pass;
    float yaw = 0;
    for (auto _ : state) {
        yaw += 3;  // panning, so renderers keep changing state
        cam->transform().setEulerAngles({0, yaw, 0});
        pass.Run(world);
    }
    // Written by hand; keep it equal to the loop bound above.
    state.counters["renderers"] = 2000;
}
BENCHMARK(VisibilityPass2000Renderers)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs the benchmarks registered above; --benchmark_filter selects among
// them.
BENCHMARK_MAIN();
