/*
 * Records a run as its starting settings, input events and changes of frame time and screen size,
 * and plays such a recording back. The frame loop asks FrameTime for the length of the coming
 * frame, the engine runs it, and FrameEnded then hashes the battle's state once a second. While
 * recording, the hashes are stored as checkpoints; while replaying, Check compares them with the
 * stored ones and Verdict reports the outcome. The frame counter ties it together: it indexes
 * frame times, screen changes and checkpoints alike.
 */
#include "app/replay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "kit/battle/Battle_State_Hash.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/input/input_module.h"
#include "platform/render/render_module.h"
#include "platform/render/screen.h"
#include "platform/store/data_folder.h"

namespace app {

namespace fs = std::filesystem;

ReplaySession::ReplaySession() = default;

ReplaySession::~ReplaySession() = default;

void ReplaySession::StartRecording(platform::Engine& engine, platform::InputRecording header) {
    run_ = std::move(header);
    run_.frames = 0;
    run_.events.clear();
    run_.checkpoints.clear();
    // Starting from the header's values lets FrameTime note just the changes from them.
    frameDt_ = run_.frameDt;
    screenWidth_ = run_.screenWidth;
    screenHeight_ = run_.screenHeight;
    recorder_ = std::make_unique<platform::InputRecorder>();
    // The input module gets a plain pointer while the session keeps ownership, so it must be given
    // null before the session is destroyed.
    if (auto* input = engine.module<platform::InputModule>()) input->Record(recorder_.get());
    startTime_ = platform::Time::unscaledTime();
}

void ReplaySession::StartReplay(platform::Engine& engine, platform::InputRecording recording) {
    run_ = std::move(recording);
    replaying_ = true;
    frameDt_ = run_.frameDt;
    if (auto* input = engine.module<platform::InputModule>()) input->PlayRecording(std::move(run_.events));
    // A moved-from vector may hold anything, so it is cleared to a known state.
    run_.events.clear();
    startTime_ = platform::Time::unscaledTime();
}

// Must be called exactly once before each frame, since it also advances frame_.
float ReplaySession::FrameTime(float measured) {
    if (replaying_) {
        // An entry holds from its frame until the next entry. With a starting time of 0.02 and one
        // entry (120, 0.04), frames 0 to 119 take 0.02 s and frame 120 onwards 0.04 s.
        while (nextTime_ < run_.frameTimes.size() && run_.frameTimes[nextTime_].first <= frame_)
            frameDt_ = run_.frameTimes[nextTime_++].second;
        while (nextScreen_ < run_.screens.size() && run_.screens[nextScreen_].frame <= frame_) {
            const auto& s = run_.screens[nextScreen_++];
            // There may be no engine or render module; the screen size the game reads is set
            // either way.
            if (auto* render = platform::Engine::current() ? platform::RenderModule::Of(*platform::Engine::current()) : nullptr)
                render->Resize(s.width, s.height);
            platform::RenderScreen::SetSize(s.width, s.height);
        }
        ++frame_;
        return frameDt_;
    }
    if (recorder_) {
        // The exact comparison is wanted: any difference, however small, must be replayed, while a
        // steady run adds no entries.
        if (measured != frameDt_) {
            run_.frameTimes.emplace_back(frame_, measured);
            frameDt_ = measured;
        }
        const int w = platform::RenderScreen::width(), h = platform::RenderScreen::height();
        if (w != screenWidth_ || h != screenHeight_) {
            run_.screens.push_back({frame_, w, h});
            screenWidth_ = w;
            screenHeight_ = h;
        }
        // Unlike run_.frameTimes, this keeps one entry per frame, so SaveLastMinute can add up
        // times backwards.
        frameTimes_.push_back(measured);
    }
    ++frame_;
    return measured;
}

void ReplaySession::FrameEnded(platform::Engine& engine) {
    if (recorder_) run_.frames = frame_;
    // A second is hashed on the first frame that reaches it; a recording and its replay take the
    // same frame times, so they hash on the same frames.
    const double elapsed = platform::Time::unscaledTime() - startTime_;
    // The small allowance absorbs rounding in the summed time: an elapsed 0.9999995 already counts
    // as second 1.
    if (elapsed + 1e-6 < second_ + 1) return;
    // A long frame can pass several seconds. Going from 1.9 to 4.3 hashes second 4 alone, and
    // seconds 2 and 3 get no checkpoint.
    second_ = static_cast<int>(elapsed + 1e-6);
    const auto hash = Varnak::Ostrak::Battle_State_Hash::Of(engine.scene());
    platform::StateCheckpoint c;
    c.second = second_;
    // FrameTime has already counted this frame, so its own index is one less.
    c.frame = frame_ - 1;
    c.world = Varnak::Ostrak::Battle_State_Hash::Text(hash.world);
    c.store = Varnak::Ostrak::Battle_State_Hash::Text(hash.store);
    for (const auto& [name, h] : hash.tanks) c.tanks.emplace_back(name, Varnak::Ostrak::Battle_State_Hash::Text(h));
    if (platform::Trace::enabled()) {
        nlohmann::json tanks = nlohmann::json::object();
        for (const auto& [name, h] : c.tanks) tanks[name] = h;
        platform::Trace::Event({{"kind", "state_hash"}, {"second", c.second}, {"world", c.world}, {"store", c.store},
                                {"tanks", std::move(tanks)}});
    }
    if (replaying_) Check(c);
    else if (recorder_ && !recorder_->full()) run_.checkpoints.push_back(std::move(c));
}

void ReplaySession::Check(const platform::StateCheckpoint& now) {
    while (nextCheck_ < run_.checkpoints.size() && run_.checkpoints[nextCheck_].second < now.second) ++nextCheck_;
    // A second missing from the recording is passed over without counting as compared. With
    // recorded seconds 1, 2 and 4, second 3 returns here and the entry for 4 stays waiting.
    if (nextCheck_ >= run_.checkpoints.size() || run_.checkpoints[nextCheck_].second != now.second) return;
    const platform::StateCheckpoint& then = run_.checkpoints[nextCheck_++];
    ++compared_;
    // The first difference is kept, as later ones may just follow from it.
    if (!divergence_.empty()) return;
    std::string what;
    // Plain pairs, not structured bindings: clang 14 (the fuzz build) cannot capture a binding.
    for (const auto& tank : then.tanks) {
        const std::string& name = tank.first;
        // Tanks are matched by name, so their order in the two lists does not matter.
        auto it = std::find_if(now.tanks.begin(), now.tanks.end(), [&](const auto& t) { return t.first == name; });
        if (it == now.tanks.end()) what = "tank '" + name + "' is missing";
        else if (it->second != tank.second) what = "tank '" + name + "' differs";
        if (!what.empty()) break;
    }
    if (what.empty())
        for (const auto& tank : now.tanks) {
            const std::string& name = tank.first;
            if (std::none_of(then.tanks.begin(), then.tanks.end(), [&](const auto& t) { return t.first == name; })) {
                what = "tank '" + name + "' was not in the recording";
                break;
            }
        }
    if (what.empty() && now.world != then.world) what = "a body outside the tanks differs";
    if (what.empty() && now.store != then.store) what = "the stored values differ";
    if (!what.empty())
        divergence_ = "diverges at second " + std::to_string(now.second) + " (frame " + std::to_string(now.frame) + "): " + what;
}

int ReplaySession::Verdict() const {
    if (!divergence_.empty()) {
        std::printf("replay '%s' %s\n", run_.file.c_str(), divergence_.c_str());
        return 3;
    }
    if (compared_ == 0) std::printf("replay '%s' ran %lld frames; it holds no state hashes to compare\n", run_.file.c_str(),
                                    static_cast<long long>(frame_));
    else std::printf("replay '%s': all %d state hashes equal the recording's\n", run_.file.c_str(), compared_);
    return 0;
}

bool ReplaySession::Save(const std::string& file, int64_t viewFrom, std::string* error) const {
    if (!recorder_) return false;
    // The events live in the recorder until now, so they are joined to a copy. The run can go on
    // and be saved again.
    platform::InputRecording out = run_;
    out.viewFrom = std::clamp<int64_t>(viewFrom, 0, out.frames);
    // Events of a frame that has not run yet (device input since the last frame) stay out.
    for (const platform::RecordedInput& e : recorder_->events())
        if (e.frame < out.frames) out.events.push_back(e);
    const std::string temp = file + ".part";
    {
        // The text goes to a side file first, so a failed write leaves an existing recording as it
        // was. The block closes the stream before the rename.
        std::ofstream stream(temp, std::ios::trunc | std::ios::binary);
        stream << platform::InputRecordingText(out);
        if (!stream) {
            if (error) *error = "cannot write '" + file + "'";
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        // The message is built before the cleanup below reuses ec.
        if (error) *error = "cannot write '" + file + "': " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::string ReplaySession::SaveLastMinute() const {
    if (!recorder_) return {};
    if (recorder_->full()) {
        platform::Log::Warning("replay not saved: this run is too long to record in full");
        return {};
    }
    int64_t from = static_cast<int64_t>(frameTimes_.size());
    // Steps back until a minute is covered or the run's start is reached. With 200 frames of 0.5 s
    // it takes 120 steps and gives frame 80; with 100 such frames it gives 0. The mark sets where
    // viewing starts, and the whole run is still saved.
    for (double seconds = 0; from > 0 && seconds < kLastMinute;) seconds += frameTimes_[--from];
    const fs::path folder = platform::DataFolder() / "replays";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The name comes from the clock alone.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path file = folder / (std::string("replay-") + stamp + ".json");
    // A second save within the same second gets "-2", the next "-3", so an earlier replay is not
    // overwritten; the limit on n ends the search.
    for (int n = 2; fs::exists(file, ec) && n < 1000; ++n) file = folder / (std::string("replay-") + stamp + "-" + std::to_string(n) + ".json");
    std::string error;
    if (!Save(file.string(), from, &error)) {
        platform::Log::Warning("replay not saved: " + error);
        return {};
    }
    platform::Log::Line("replay saved: " + file.string());
    return file.string();
}

}  // namespace app
