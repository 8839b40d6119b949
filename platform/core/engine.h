#pragma once
// The engine: one live scene, the template store, time, routines and the frame schedule.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/routine_scheduler.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace platform {

struct EngineOptions {
    bool headless = true;        ///< no window, no GL, no sound device
    bool mute = false;           ///< audio off
    int width = 1280;            ///< window or offscreen size, px
    int height = 720;            ///< window or offscreen size, px
    bool fullscreen = false;
    std::string dataDir;         ///< user data folder; empty = the default
    uint64_t seed = 0x5eed;      ///< seed of the global random generator
    int inputTypeOverride = -1;  ///< control scheme forced from the command line; -1 none
    bool interactive = false;    ///< a person plays (a window, no input script): first-run questions may be asked
};

class Engine;

/// A subsystem hooked into the frame at fixed stages (physics, navigation, rendering, audio, input).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void PollInput(Engine&) {}                 ///< F0
    virtual void PhysicsStep(Scene&, float dt) {}      ///< F2, after the fixed hooks; raises contact hooks
    virtual void Navigation(Scene&, float dt) {}       ///< F5
    virtual void Animate(Scene&, float dt) {}          ///< F7
    virtual void Visibility(Scene&) {}                 ///< F8
    virtual void Render(Scene&) {}                     ///< F9, before the GUI pass
    virtual void Present(Scene&) {}                    ///< F9, after the GUI pass
    virtual void Audio(Scene&) {}                      ///< F10
    virtual void SceneSwitched(Scene&) {}              ///< after a new scene was built
};

/// Observes whole frames (the trace writer).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void FrameEnded(Engine&) = 0;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();
    /// Unique per engine made in this process (an address can be reused, this cannot).
    uint64_t serial() const { return serial_; }
    const EngineOptions& options() const { return options_; }

    Scene& scene() { return *scene_; }
    /// Scenes built so far; a reload of the same scene counts too.
    long sceneLoads() const { return sceneLoads_; }
    Scene* activeScene() const { return scene_.get(); }
    /// Where loaded templates live; nothing in it runs.
    Scene& templates() { return *templates_; }
    RoutineScheduler& routines() { return routines_; }

    /// One frame of `realDt` seconds (clamped to the maximum frame time).
    void Frame(float realDt);
    /// Frames of `frameDt` until `seconds` of unscaled time passed.
    void RunFor(float seconds, float frameDt = 1.0f / 60.0f);

    void AddModule(std::unique_ptr<EngineModule> m);
    template <class T>
    T* module() const {
        for (auto& m : modules_) if (auto t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    /// Modules that make themselves for every engine (physics, null backends), in `order`.
    using ModuleFactory = std::function<std::unique_ptr<EngineModule>(Engine&)>;
    static void RegisterModule(int order, ModuleFactory factory);

    /// At the end of this frame: a fresh scene named `name`, persistent objects moved over, `build` fills it.
    void RequestSceneSwitch(std::string name, int buildIndex, std::function<bool(Scene&)> build);
    bool sceneSwitchPending() const { return static_cast<bool>(pendingBuild_); }

    void AddObserver(FrameObserver* o) { observers_.push_back(o); }
    void RemoveObserver(FrameObserver* o);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void runFixedSteps();
    void switchScene();
    EngineOptions options_;
    uint64_t serial_ = 0;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> templates_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<FrameObserver*> observers_;
    double fixedAccumulator_ = 0;
    std::function<bool(Scene&)> pendingBuild_;
    std::string pendingName_;
    int pendingIndex_ = -1;
    long sceneLoads_ = 0;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace platform
