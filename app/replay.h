#pragma once
// Recording a run (--record, and the last minute that F9 saves in a window) and playing one back
// (--replay), with a hash of the battle's state every second: in the recording, in the trace, and
// checked against the recording while it plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_recording.h"

namespace app {

class ReplaySession : public platform::FrameObserver {
public:
    static constexpr double kLastMinute = 60;  ///< s of play an F9 replay is marked to show

    ReplaySession();
    ~ReplaySession() override;
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    /// Keeps the run's input from the next frame on; `header` names the scene, seed, frame time,
    /// scheme, screen and the store's values at the start.
    void StartRecording(platform::Engine& engine, platform::InputRecording header);
    /// Plays `recording` from the next frame on and checks its hashes.
    void StartReplay(platform::Engine& engine, platform::InputRecording recording);
    bool recording() const { return static_cast<bool>(recorder_); }
    bool replaying() const { return replaying_; }

    /// The time the coming frame takes: the recorded one when replaying, else `measured` (noted
    /// when recording). Screen size changes are noted or replayed here too.
    float FrameTime(float measured);
    /// Replaying: every recorded frame has run.
    bool finished() const { return replaying_ && frame_ >= run_.frames; }
    /// Replaying: the frame from which the recording is worth watching (F9 files: the last minute).
    int64_t viewFrom() const { return replaying_ ? run_.viewFrom : 0; }
    int64_t frame() const { return frame_; }

    void FrameEnded(platform::Engine& engine) override;

    /// Writes the whole run recorded so far to `file` (temporary file, then renamed).
    bool Save(const std::string& file, int64_t viewFrom = 0, std::string* error = nullptr) const;
    /// F9: the run so far into the data folder's replays/, marked to show its last minute. Returns
    /// the file written, or "" (the reason logged).
    std::string SaveLastMinute() const;
    /// Replaying: says on the terminal whether every state hash matched the recording's. 0 when
    /// they did, 3 when the replay parted from it.
    int Verdict() const;

private:
    void Check(const platform::StateCheckpoint& now);

    platform::InputRecording run_;  // the header, and when replaying everything
    std::unique_ptr<platform::InputRecorder> recorder_;
    bool replaying_ = false;
    int64_t frame_ = 0;             // frames begun
    std::vector<float> frameTimes_; // every frame's time, recording
    size_t nextTime_ = 0, nextScreen_ = 0, nextCheck_ = 0;
    float frameDt_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    double startTime_ = 0;
    int second_ = 0;                // last second hashed
    int compared_ = 0;
    std::string divergence_;        // the first, in words; empty while none
};

}  // namespace app
