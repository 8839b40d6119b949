/*
 * Registers the input layer with the engine during static initialization and runs its step of each
 * frame. A recording's events go into the shared InputState first and the script's next, both
 * before BeginFrame, the optional router and EndFrame. The replay player and the recorder are told
 * that a frame was sampled only after EndFrame. PlayInputScript ties loading a script file to the
 * engine's own module.
 */
#include "platform/input/input_module.h"

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {
// Input samples before every other module polls, so their F0 work sees this frame's edges.
constexpr int kInputModuleOrder = -1000;
const bool registered = [] {
    Engine::RegisterModule(kInputModuleOrder, [](Engine&) { return std::make_unique<InputModule>(); });
    return true;
}();
}  // namespace

InputModule::InputModule() {
    InputState& s = InputState::Get();
    s.Reset();
    s.SetBindings(InputBindings::Defaults());
    Cursor::setLockState(CursorLockMode::None);
    Cursor::setVisible(true);
    s.SetLiveInputMuted(false);
}

void InputModule::PollInput(Engine& engine) {
    InputState& s = InputState::Get();
    if (replay_) replay_->Apply(s);
    if (player_) player_->Advance(Time::unscaledTime(), s);
    s.BeginFrame();
    if (auto& route = InputState::router()) route(engine);
    s.EndFrame();
    if (replay_) replay_->FrameSampled();
    if (recorder_) recorder_->FrameSampled();
}

// The mute outlasts the last event: no method here lifts it, only the constructor of a new
// InputModule.
void InputModule::PlayRecording(std::vector<RecordedInput> events) {
    replay_ = std::make_unique<InputRecordingPlayer>(std::move(events));
    InputState::Get().SetLiveInputMuted(true);
}

void InputModule::Play(InputScript script) { player_ = std::make_unique<InputScriptPlayer>(std::move(script)); }

bool PlayInputScript(Engine& engine, const std::string& path) {
    std::string error;
    auto script = LoadInputScript(path, error);
    if (!script) {
        Log::Error(error);
        return false;
    }
    InputModule* m = engine.module<InputModule>();
    if (!m) {
        Log::Error("input script '" + path + "': the engine has no input module");
        return false;
    }
    m->Play(std::move(*script));
    return true;
}

}  // namespace platform
