/*
 * Runs the game loop: Frame advances the clock, then drives scene hooks, routines and modules
 * through a fixed order of stages. Timing is shared through Time::state(), which Frame and
 * runFixedSteps update before the hooks that read it. A scene switch is only recorded when
 * requested; switchScene carries it out near the end of Frame, so all stages of a frame work on
 * one scene.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/math/random.h"

namespace platform {

namespace {
// Engines nest: the constructor saves the earlier pointer and the destructor restores it, so they
// must be destroyed in reverse order of creation.
Engine* g_engine = nullptr;
struct Factory { int order; Engine::ModuleFactory make; };
// A function-local static is created on first use, so registration from other files' static
// initialisers does not depend on their order.
std::vector<Factory>& factories() {
    static std::vector<Factory> f;
    return f;
}
}  // namespace

Engine* Engine::current() { return g_engine; }

void Engine::RegisterModule(int order, ModuleFactory factory) {
    auto& f = factories();
    f.push_back({order, std::move(factory)});
    // Stable, so modules of equal order keep their registration order. Only engines constructed
    // later see the new factory.
    std::stable_sort(f.begin(), f.end(), [](const Factory& a, const Factory& b) { return a.order < b.order; });
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    static uint64_t engines = 0;
    serial_ = ++engines;
    previous_ = g_engine;
    g_engine = this;
    Time::state() = TimeState{};
    Random::global().Seed(options_.seed);
    templates_ = std::make_unique<Scene>("templates", false);
    scene_ = std::make_unique<Scene>("Untitled");
    // Factories run once both scenes exist, and may return null to add no module.
    for (auto& f : factories())
        if (auto m = f.make(*this)) modules_.push_back(std::move(m));
}

Engine::~Engine() {
    routines_.Clear();
    // Scenes go before modules, and g_engine is restored last, so objects being destroyed can
    // still reach both.
    scene_.reset();
    templates_.reset();
    modules_.clear();
    g_engine = previous_;
}

void Engine::AddModule(std::unique_ptr<EngineModule> m) { modules_.push_back(std::move(m)); }

void Engine::RemoveObserver(FrameObserver* o) { std::erase(observers_, o); }

// A later request in the same frame replaces the earlier one.
void Engine::RequestSceneSwitch(std::string name, int buildIndex, std::function<bool(Scene&)> build) {
    pendingName_ = std::move(name);
    pendingIndex_ = buildIndex;
    pendingBuild_ = std::move(build);
}

void Engine::runFixedSteps() {
    TimeState& t = Time::state();
    fixedAccumulator_ += t.deltaTime;
    // Guard against a spiral of death after a long hitch: at most the clamp's worth of steps.
    int maxSteps = std::max(1, static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime)) + 1);
    int steps = 0;
    while (fixedAccumulator_ >= t.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        ++steps;
        t.inFixedStep = true;
        // Advanced before the hooks, so they see the time at the end of their step.
        t.fixedTime += t.fixedDeltaTime;
        scene_->FlushStarts();
        scene_->RunHook(kHookFixedUpdate);
        for (auto& m : modules_) m->PhysicsStep(*scene_, t.fixedDeltaTime);
        t.inFixedStep = false;
        routines_.ResumeFixed();
    }
    // Drops the backlog once the cap is hit. With a maximum of 0.25 s, steps of 0.125 s and a
    // scaled delta of 1 s, 3 steps run and the remaining 0.625 s is cut to 0.125 s.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, static_cast<double>(t.fixedDeltaTime));
}

void Engine::Frame(float realDt) {
    TimeState& t = Time::state();
    // The negated comparison also catches NaN; such input becomes a frame of zero length.
    if (!(realDt >= 0.0f) || !std::isfinite(realDt)) realDt = 0.0f;
    float dt = std::min(realDt, t.maximumDeltaTime);
    t.frameCount += 1;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.realtime += realDt;
    // At a time scale of 0 nothing is added to the fixed steps, while Update hooks still run.
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;

    for (auto& m : modules_) m->PollInput(*this);                       // F0
    scene_->FlushStarts();                                               // F1
    runFixedSteps();                                                     // F2
    scene_->FlushStarts();                                               // F3
    scene_->RunHook(kHookUpdate);
    routines_.ResumeFrame();                                             // F4
    for (auto& m : modules_) m->Navigation(*scene_, t.deltaTime);        // F5
    scene_->FlushStarts();                                               // F6
    scene_->RunHook(kHookLateUpdate);
    for (auto& m : modules_) m->Animate(*scene_, t.deltaTime);           // F7
    for (auto& m : modules_) m->Visibility(*scene_);                     // F8
    for (auto& m : modules_) m->Render(*scene_);                         // F9
    scene_->RunHook(kHookOnGUI);
    for (auto& m : modules_) m->Present(*scene_);
    for (auto& m : modules_) m->Audio(*scene_);                          // F10
    scene_->ProcessDestroys(false);                                      // F11
    // Before the observers, so FrameEnded already sees the new scene.
    if (pendingBuild_) switchScene();
    for (FrameObserver* o : observers_) o->FrameEnded(*this);
}

void Engine::RunFor(float seconds, float frameDt) {
    if (!(frameDt > 0.0f)) frameDt = 1.0f / 60.0f;
    // Rounded, so a quotient just under 60 still gives 60 frames.
    int frames = static_cast<int>(std::lround(seconds / frameDt));
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(frameDt);
}

void Engine::switchScene() {
    auto build = std::move(pendingBuild_);
    // A moved-from function has an unspecified state, so it is cleared explicitly. Doing so before
    // the build lets a request made during the switch survive until the next frame.
    pendingBuild_ = nullptr;
    auto next = std::make_unique<Scene>(pendingName_);
    next->setBuildIndex(pendingIndex_);
    // The new scene is built and checked while the old one still stands; its hooks wait in a batch
    // until the old scene is gone, so a broken file leaves the game where it was.
    auto batch = std::make_unique<Scene::Batch>(*next);
    if (!build(*next)) {  // the builder reports its own errors
        while (!next->roots().empty()) next->DestroyNow(next->roots().back());
        batch.reset();
        Log::Error("scene '" + pendingName_ + "' was not loaded; '" + scene_->name() + "' goes on");
        return;
    }
    // Collected first, because releasing objects changes the list of roots being walked. Only
    // roots are considered.
    std::vector<GameObject*> keep;
    for (GameObject* r : scene_->roots()) if (r->persistent()) keep.push_back(r);
    for (GameObject* r : keep) next->adopt(scene_->release(*r));
    {
        std::unique_ptr<Scene> old = std::move(scene_);
        // The new scene is in place before the old one is destroyed, so teardown code asking the
        // engine for its scene gets the new one.
        scene_ = std::move(next);
        old.reset();  // its components' routines end with them; waits of persistent ones stay as they are
    }
    routines_.DropEnded();
    fixedAccumulator_ = 0;
    // Counted before the new objects wake, so their hooks see the new number; a failed build is
    // not counted.
    ++sceneLoads_;
    batch.reset();  // now the new scene's objects wake
    for (auto& m : modules_) m->SceneSwitched(*scene_);
    for (GameObject* r : keep) r->BroadcastMessage("OnSceneLoaded");
}

}  // namespace platform
