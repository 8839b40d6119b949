#pragma once
// The input layer's place in the frame: at the start (F0) it plays the input script, samples the
// devices, lets the UI route pointers and touches, then resolves the named axes and buttons.
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input_recording.h"
#include "platform/input/input_script.h"

namespace platform {

class InputModule : public EngineModule {
public:
    /// Makes a fresh input state: nothing held, default bindings, cursor free and visible.
    InputModule();
    void PollInput(Engine& engine) override;
    /// Plays `script` from now on, replacing any script playing.
    void Play(InputScript script);
    bool scriptFinished() const { return !player_ || player_->finished(); }
    /// Events of the playing script that could not be carried out.
    int scriptFailures() const { return player_ ? player_->failures() : 0; }

    /// Records every later frame's input into `recorder` (null: stops); it must outlive the recording.
    void Record(InputRecorder* recorder) { recorder_ = recorder; }
    /// Plays a recording's events from the next frame on, and mutes the devices and scripts.
    void PlayRecording(std::vector<RecordedInput> events);

private:
    std::unique_ptr<InputScriptPlayer> player_;
    std::unique_ptr<InputRecordingPlayer> replay_;
    InputRecorder* recorder_ = nullptr;
};

/// Loads the script file and plays it in `engine`; logs the loader's error and returns false on bad input.
bool PlayInputScript(Engine& engine, const std::string& path);

}  // namespace platform
