// What a tank sounds like as it drives off, captured at the audio backend: a sink that records
// every voice's clip, gain and pitch per frame, and OpenAL mixing into memory instead of a device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/loader.h"

namespace {

struct Heard {
    float gain = 0, pitch = 0;
};

/// Plays nothing; remembers what each voice was given.
class RecordingBackend : public platform::AudioBackend {
public:
    struct Voice {
        std::string clip;
        std::vector<Heard> frames;
    };
    std::map<int, Voice>& voices;
    explicit RecordingBackend(std::map<int, Voice>& into) : voices(into) {}
    const char* name() const override { return "recorder"; }
    int CreateVoice() override { return next_++; }
    void DestroyVoice(int) override {}
    void Start(int voice, const platform::AudioClip& clip, float, bool) override { voices[voice].clip = clip.name(); }
    void Stop(int) override {}
    void SetPaused(int, bool) override {}
    void Update(int voice, float gain, float pitch, const platform::Vector3&, bool, float, float) override {
        voices[voice].frames.push_back({gain, pitch});
    }
    void SetListener(const platform::Vector3&, const platform::Vector3&, const platform::Vector3&, float) override {}

private:
    int next_ = 0;
};

// A medium tank on flat ground that drives off at full ahead after half a second, watched from behind.
const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Tank", "template": "templates/tanks/medium",
   "overrides": {"MainBody": {"components": [{"type": "Drive_Test_Command_CS",
     "Steps": [{"Time": 0.5, "L_Input_Rate": -1, "R_Input_Rate": 1}]}]}}},
  {"name": "Ear", "position": [0, 4, -12], "components": [{"type": "AudioListener"}]}
]})";

// The same drive with the listener riding behind the tank, so distance does not change the level.
const char* kFollowed = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Tank", "template": "templates/tanks/medium",
   "overrides": {"MainBody": {"components": [{"type": "Drive_Test_Command_CS",
     "Steps": [{"Time": 0.5, "L_Input_Rate": -1, "R_Input_Rate": 1}]}],
     "children": [{"name": "Ear", "position": [0, 4, -12], "components": [{"type": "AudioListener"}]}]}}}
]})";

/// A pure tone, so the mix's frequency shows the pitch the engine note was played at.
std::shared_ptr<platform::AudioClip> Sine(float hz, int rate) {
    std::vector<int16_t> s(static_cast<size_t>(rate));  // one second, a whole number of cycles
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
    return platform::AudioClip::FromPcm("sine", rate, 1, std::move(s));
}

struct Measured {
    float hz = 0, rms = 0;
};
Measured Measure(const std::vector<float>& mix, size_t from, size_t to, int rate) {
    int crossings = 0;
    double sum = 0;
    for (size_t i = from + 1; i < to; ++i) {
        crossings += (mix[i - 1] < 0) != (mix[i] < 0);
        sum += static_cast<double>(mix[i]) * mix[i];
    }
    const float seconds = static_cast<float>(to - from) / static_cast<float>(rate);
    return {crossings / (2.0f * seconds), static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)))};
}

}  // namespace

TEST(EngineCapture, through_openal_the_heard_engine_note_doubles_in_frequency_and_grows_louder_at_speed) {
    platform::LogCapture log;
    platform::Engine engine;
    constexpr int rate = 22050;
    auto made = platform::MakeOpenAlLoopbackBackend(rate);
    if (!made) GTEST_SKIP() << "this OpenAL has no loopback device";
    platform::LoopbackAudioBackend* openal = made.get();
    engine.module<platform::AudioModule>()->SetBackend(std::move(made));
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(platform::LoadSceneText(kFollowed, "engine_heard.json", engine.scene(), &errors)) << errors[0].text();
    // Only the engine is heard, and it plays a 220 Hz tone in place of its loop.
    for (platform::AudioSource* s : engine.scene().FindObjectsOfType<platform::AudioSource>()) s->mute = true;
    platform::AudioSource* note = engine.scene().Find("Tank")->transform().Find("MainBody/Engine_Sound")->gameObject()
                                      .GetComponent<platform::AudioSource>();
    ASSERT_TRUE(note);
    note->mute = false;
    note->clip = Sine(220, rate);
    note->Play();
    constexpr float dt = 1.0f / 50.0f;
    std::vector<float> mix;
    for (int i = 0; i < 300; ++i) {  // 6 s, the mix rendered frame by frame as a device would play it
        engine.Frame(dt);
        const std::vector<float> part = openal->Render(rate / 50);
        mix.insert(mix.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(openal->healthy());
    const Measured idle = Measure(mix, rate / 10, rate * 4 / 10, rate);  // 0.1 to 0.4 s
    const Measured full = Measure(mix, rate * 5, rate * 6, rate);        // 5 to 6 s
    EXPECT_NEAR(idle.hz, 220.0f, 15.0f);
    EXPECT_NEAR(full.hz, 440.0f, 25.0f);
    EXPECT_GT(idle.rms, 0.01f) << "heard at idle";
    EXPECT_NEAR(full.rms / idle.rms, 0.9f / 0.45f, 0.2f);
}

TEST(EngineCapture, the_recorded_engine_note_rises_in_pitch_and_gain_as_the_tank_gathers_speed) {
    platform::LogCapture log;
    platform::Engine engine;
    std::map<int, RecordingBackend::Voice> voices;
    engine.module<platform::AudioModule>()->SetBackend(std::make_unique<RecordingBackend>(voices));
    std::vector<platform::LoadError> errors;
    ASSERT_TRUE(platform::LoadSceneText(kScene, "engine_capture.json", engine.scene(), &errors)) << errors[0].text();
    constexpr float dt = 1.0f / 50.0f;
    for (int i = 0; i < 300; ++i) engine.Frame(dt);  // 6 s

    const std::vector<Heard>* note = nullptr;
    const std::vector<Heard>* tracks = nullptr;
    for (const auto& [id, v] : voices) {
        if (v.clip == "sounds/engine_loop") note = &v.frames;
        if (v.clip == "sounds/track_rattle_loop") tracks = &v.frames;
    }
    ASSERT_TRUE(note) << "the engine note reached the backend";
    ASSERT_TRUE(tracks) << "and the track clatter";
    ASSERT_GT(note->size(), 250u);
    // Idle before the drive command, then a rise that follows the gathering speed.
    const Heard idle = (*note)[20];
    EXPECT_NEAR(idle.pitch, 1.0f, 0.05f);
    EXPECT_NEAR(idle.gain, 0.45f, 0.05f);
    const Heard early = (*note)[75], late = note->back();
    EXPECT_GT(early.pitch, idle.pitch + 0.1f);
    EXPECT_GT(late.pitch, early.pitch + 0.1f);
    EXPECT_GT(late.pitch, 1.5f);
    EXPECT_GT(late.gain, early.gain);
    EXPECT_GT(late.gain, 0.7f);
    // The clatter is silent standing and heard on the move.
    EXPECT_LT((*tracks)[20].gain, 0.05f);
    EXPECT_GT(tracks->back().gain, 0.4f);
    // The turret stayed where it was: its motor stayed silent.
    for (const auto& [id, v] : voices) {
        if (v.clip != "sounds/turret_motor_loop") continue;
        for (const Heard& h : v.frames) ASSERT_EQ(h.gain, 0.0f);
    }

}
