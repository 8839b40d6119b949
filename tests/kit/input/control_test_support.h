#pragma once
// Shared by the player-control tests: an engine with a throw-away store, input written as a
// script would write it, and small tank trees built in code.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/store/store.h"
#include "platform/store/temp_folder.h"

namespace ostrak_test {

/// One engine, its scene and a fresh global store in a temporary folder.
class ControlWorld {
public:
    explicit ControlWorld(platform::EngineOptions options = {}) : engine(options) {
        platform::Store::OpenGlobal(folder.path());
        platform::Store::global().DeleteAll();
    }
    ~ControlWorld() { platform::Store::global().DeleteAll(); }

    platform::Scene& scene() { return engine.scene(); }
    platform::GameObject* Make(const std::string& name, platform::GameObject* parent = nullptr) {
        return scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    void Frame(float dt = 1.0f / 60.0f) { engine.Frame(dt); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    TempFolder folder{"ostrak-control"};
    platform::Engine engine;
};

inline platform::InputState& input() { return platform::InputState::Get(); }
inline void SetAxis(std::string_view name, float value) { input().SetAxis(name, value); }
inline int StoredInt(std::string_view key) { return platform::Store::global().GetInt(key); }
/// Errors other than the one line each for a class still to be built ("... is not a registered component").
inline int UnexpectedErrors(const platform::LogCapture& log) {
    int n = 0;
    for (const platform::LogEntry& e : log.entries())
        n += e.level == platform::LogLevel::Error && e.text.find("is not a registered component") == std::string::npos;
    return n;
}

}  // namespace ostrak_test
