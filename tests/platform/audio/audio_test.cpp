/*
 * Plays generated tones through an `AudioSource` and checks what the source, the listener and the
 * backend report as an engine is stepped by hand. The fixture tests run once per backend, with the
 * speaker and listener set up before each body. The later tests build their own engine: they cover
 * which listener is active, the volumes that live in static state, WAV parsing of bytes built in
 * memory, and what opening a device writes to the log. Volumes and time scale are set through
 * static calls, so tests that change them put 1 back before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {
namespace {

// Builds a mono ramp that climbs from -10000 to 9000 in steps of 1000 and repeats after 20
// samples. The length is seconds times rate, so 0.5 s at 8000 Hz gives 4000 samples.
std::shared_ptr<AudioClip> tone(float seconds, int rate = 8000) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i % 20) * 1000 - 10000);
    return AudioClip::FromPcm("tone", rate, 1, std::move(s));
}

/// One engine per backend: our null one, and OpenAL (its null driver in CI) when a device opens.
struct AudioFixture : ::testing::TestWithParam<bool> {
    Engine engine;
    AudioSource* source = nullptr;
    void SetUp() override {
        if (GetParam()) {
            auto al = MakeOpenAlBackend();
            // The skip returns from SetUp with `source` still null; googletest then leaves out the
            // test body but still calls TearDown.
            if (!al) GTEST_SKIP() << "no OpenAL device";
            engine.module<AudioModule>()->SetBackend(std::move(al));
        }
        GameObject* ear = engine.scene().CreateGameObject("Ear");
        ear->AddComponent<AudioListener>();
        GameObject* go = engine.scene().CreateGameObject("Speaker");
        // A 3-4-5 triangle: the speaker sits 5 units from the origin, so it is neither on top of
        // the listener nor straight ahead.
        go->transform().setPosition({3, 0, 4});
        source = go->AddComponent<AudioSource>();
        // Each test decides for itself when playing begins.
        source->playOnAwake = false;
        source->clip = tone(0.5f);
    }
    void TearDown() override {
        if (GetParam() && engine.module<AudioModule>()) {
            // Catches backend errors that the source's own state would not show, after each OpenAL
            // test.
            EXPECT_TRUE(engine.module<AudioModule>()->backend().healthy());
        }
    }
    // Steps of 0.02 s bound the timing error, so the tests keep their checks well over one step
    // away from the moment a clip ends.
    void run(float seconds) { engine.RunFor(seconds, 0.02f); }
};

TEST_P(AudioFixture, a_clip_plays_for_its_length_then_stops) {
    source->Play();
    run(0.2f);
    EXPECT_TRUE(source->isPlaying());
    run(0.4f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioFixture, stop_ends_playing_and_one_shots_at_once) {
    source->Play();
    // The 2 s one-shot would far outlast the check. No frame runs after Stop, so the false result
    // has to come from the call itself.
    source->PlayOneShot(tone(2.0f), 0.5f);
    run(0.1f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioFixture, pitch_changes_how_long_a_clip_plays) {
    source->pitch = 2;
    source->Play();
    run(0.3f);
    EXPECT_FALSE(source->isPlaying()) << "0.5 s at double speed lasts 0.25 s";
    // 0.8 s lies between the clip's normal 0.5 s and its 1 s at half speed, so a pitch ignored on
    // this second play would fail.
    source->pitch = 0.5f;
    source->Play();
    run(0.8f);
    EXPECT_TRUE(source->isPlaying()) << "at half speed it lasts 1 s";
}

TEST_P(AudioFixture, a_delay_counts_in_real_time_even_when_the_game_is_paused) {
    // Scale 0 stops game time, so the delay can run out only on real time. The checks are EXPECT,
    // which carry on after a failure, so the scale is still restored at the end.
    Time::setTimeScale(0);
    source->PlayDelayed(0.3f);
    EXPECT_TRUE(source->isPlaying()) << "waiting counts as playing";
    run(0.2f);
    EXPECT_NEAR(source->time(), 0.0f, 1e-6) << "not started yet";
    // This brings the total to 0.4 s, about 0.1 s past the delay and well inside the 0.5 s clip.
    run(0.2f);
    EXPECT_GT(source->time(), 0.0f) << "started after 0.3 s of real time";
    Time::setTimeScale(1);
}

TEST_P(AudioFixture, a_loop_plays_until_stopped) {
    source->loop = true;
    source->Play();
    // Four times the clip's length: the position has to wrap round to stay under 0.5 s.
    run(2.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.5f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioFixture, a_one_shot_keeps_the_source_playing_while_it_lasts) {
    // Play is not called, so the one-shot alone accounts for `isPlaying`: true at 0.1 s, false at
    // 0.5 s, past its 0.3 s.
    source->PlayOneShot(tone(0.3f));
    run(0.1f);
    EXPECT_TRUE(source->isPlaying());
    run(0.4f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioFixture, disabling_the_object_stops_it) {
    // A looping clip does not end by itself, so the stop below can come only from the
    // deactivation, and at once, without a frame.
    source->loop = true;
    source->Play();
    run(0.1f);
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioFixture, bad_numbers_are_clamped_and_never_fail) {
    // Not a number, a negative pitch, an infinite far distance and a negative near one go in
    // together. The source must still play, and on OpenAL TearDown also requires a healthy
    // backend.
    source->volume = NAN;
    source->pitch = -3;
    source->maxDistance = INFINITY;
    source->minDistance = -1;
    source->Play();
    run(0.1f);
    EXPECT_TRUE(source->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioFixture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("openal") : std::string("null"); });

TEST(AudioListenerRule, the_last_enabled_listener_is_heard_and_none_means_silence) {
    Engine engine;
    auto* a = engine.scene().CreateGameObject("A")->AddComponent<AudioListener>();
    auto* b = engine.scene().CreateGameObject("B")->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::active(), b);
    b->setEnabled(false);
    EXPECT_EQ(AudioListener::active(), a);
    b->setEnabled(true);
    EXPECT_EQ(AudioListener::active(), b);
    // Deactivating the object takes its listener out just as disabling the component did above;
    // with both gone there is no active one.
    a->gameObject().SetActive(false);
    b->gameObject().SetActive(false);
    EXPECT_EQ(AudioListener::active(), nullptr);
    LogCapture log;
    auto* s = engine.scene().CreateGameObject("S")->AddComponent<AudioSource>();
    s->clip = tone(1);
    s->Play();
    engine.Frame(0.02f);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "no enabled audio listener"));
}

TEST(AudioListenerRule, master_volume_is_clamped_and_outlives_the_engine) {
    {
        Engine engine;
        // The volume is static, so it is still 0.25 when the next engine starts. 0.25 is exact in
        // binary, which allows the equality check.
        AudioListener::setVolume(0.25f);
    }
    Engine next;
    EXPECT_EQ(AudioListener::volume(), 0.25f);
    AudioListener::setVolume(7);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    // Not a number becomes silence rather than full volume.
    AudioListener::setVolume(NAN);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // The channel test below expects the listener's own volume to be 1.
    AudioListener::setVolume(1);
}

/// Keeps the last gain handed to each voice.
class GainProbe : public AudioBackend {
public:
    // Indexed by voice number; -1 marks a voice that was created but has had no Update yet.
    std::vector<float> gains;
    const char* name() const override { return "probe"; }
    int CreateVoice() override {
        gains.push_back(-1);
        return static_cast<int>(gains.size()) - 1;
    }
    // The slot stays in `gains`, so later voices get new numbers and earlier indexes remain valid.
    void DestroyVoice(int) override {}
    void Start(int, const AudioClip&, float, bool) override {}
    void Stop(int) override {}
    void SetPaused(int, bool) override {}
    void Update(int voice, float gain, float, const Vector3&, bool, float, float) override { gains[static_cast<size_t>(voice)] = gain; }
    void SetListener(const Vector3&, const Vector3&, const Vector3&, float) override {}
};

TEST(AudioChannels, music_and_effects_follow_their_own_volume_under_the_players_master) {
    Engine engine;
    auto probe = std::make_unique<GainProbe>();
    // Taken before the move: the module then owns the probe, and this reference is good for as
    // long as the engine keeps that backend.
    GainProbe& heard = *probe;
    engine.module<AudioModule>()->SetBackend(std::move(probe));
    engine.scene().CreateGameObject("Ear")->AddComponent<AudioListener>();
    auto* music = engine.scene().CreateGameObject("Music")->AddComponent<AudioSource>();
    music->music = true;
    music->volume = 0.8f;
    auto* shot = engine.scene().CreateGameObject("Shot")->AddComponent<AudioSource>();
    // Music is played first because the checks below read voice 0 as the music and voice 1 as the
    // shot.
    for (AudioSource* s : {music, shot}) {
        s->clip = tone(2);
        s->loop = true;
        s->Play();
    }
    struct Case { float master, effects, musicVolume, heardMusic, heardShot; };
    // The gain is source volume times channel times master. In the fourth case the music gives 0.8
    // * 0.5 * 0.5 = 0.2 and the shot 1 * 0.5 * 0.5 = 0.25. In the last, a master that is not a
    // number counts as 0 and silences both.
    const Case cases[] = {{1, 1, 1, 0.8f, 1}, {1, 1, 0.5f, 0.4f, 1}, {1, 0.25f, 1, 0.8f, 0.25f}, {0.5f, 0.5f, 0.5f, 0.2f, 0.25f},
                          {0, 1, 1, 0, 0}, {NAN, 2, -1, 0, 0}};
    for (const Case& c : cases) {
        AudioListener::setChannelVolume(AudioChannel::Master, c.master);
        AudioListener::setChannelVolume(AudioChannel::Effects, c.effects);
        AudioListener::setChannelVolume(AudioChannel::Music, c.musicVolume);
        engine.Frame(0.02f);
        // ASSERT, as the indexing below needs both entries. It also shows that changing volumes
        // creates no further voices.
        ASSERT_EQ(heard.gains.size(), 2u);
        EXPECT_NEAR(heard.gains[0], c.heardMusic, 1e-5f) << c.master << " " << c.effects << " " << c.musicVolume;
        EXPECT_NEAR(heard.gains[1], c.heardShot, 1e-5f) << c.master << " " << c.effects << " " << c.musicVolume;
    }
    EXPECT_EQ(AudioListener::volume(), 1.0f) << "the listener's own volume, which fades use, is apart";
    for (AudioChannel c : {AudioChannel::Master, AudioChannel::Effects, AudioChannel::Music}) AudioListener::setChannelVolume(c, 1);
}

// Builds a WAV file with a 44-byte header from whatever fields it is given, valid or not. Numbers
// are copied in the machine's byte order, which must be little-endian to match the format.
std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> data) {
    std::vector<uint8_t> b;
    auto put = [&](const void* p, size_t n) { b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 4 data bytes
    // give 40.
    put("RIFF", 4); u32(36 + static_cast<uint32_t>(data.size())); put("WAVE", 4);
    put("fmt ", 4); u32(16); u16(format); u16(channels); u32(rate); u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8)); u16(bits);
    put("data", 4); u32(static_cast<uint32_t>(data.size())); put(data.data(), data.size());
    return b;
}

TEST(AudioClipWav, reads_pcm_and_float_and_names_the_file_in_each_refusal) {
    std::string error;
    // Samples are little-endian, so 0x00 0x40 reads as 0x4000 and 0x00 0xC0 as 0xC000, which is
    // -16384.
    auto c16 = AudioClip::FromWav(wav(1, 1, 22050, 16, {0x00, 0x40, 0x00, 0xC0}), "ok.wav", error);
    ASSERT_TRUE(c16) << error;
    EXPECT_EQ(c16->data(), (std::vector<int16_t>{0x4000, static_cast<int16_t>(0xC000)}));
    EXPECT_EQ(c16->frequency(), 22050);
    float one = 1.0f;
    std::vector<uint8_t> fbytes(4);
    std::memcpy(fbytes.data(), &one, 4);
    auto cf = AudioClip::FromWav(wav(3, 1, 8000, 32, fbytes), "f.wav", error);
    ASSERT_TRUE(cf) << error;
    // Full scale must land on the largest 16-bit value; scaling by 32768 without a clamp would
    // overflow.
    EXPECT_EQ(cf->data()[0], 32767);

    struct Case { std::vector<uint8_t> bytes; const char* fragment; };
    // After the first, each case spoils one property of an otherwise readable file, so the
    // fragment shows which check refused it.
    const Case cases[] = {
        {{'n', 'o', 'p', 'e'}, "not a RIFF/WAVE file"},
        {wav(2, 1, 8000, 16, {0, 0}), "format 2"},
        {wav(1, 3, 8000, 16, {0, 0, 0, 0, 0, 0}), "3 channels"},
        {wav(1, 1, 0, 16, {0, 0}), "sample rate 0"},
        {wav(1, 1, 8000, 12, {0, 0}), "12-bit"},
        {wav(1, 1, 8000, 16, {}), "no samples"},
    };
    for (const Case& c : cases) {
        std::string e;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "bad.wav", e));
        EXPECT_NE(e.find("bad.wav"), std::string::npos) << e;
        EXPECT_NE(e.find(c.fragment), std::string::npos) << e;
    }
    std::vector<uint8_t> truncated = wav(1, 1, 8000, 16, {1, 2, 3, 4});
    truncated.resize(truncated.size() - 2);  // the data chunk claims more than the file holds
    // Two of the four data bytes are left, which is one 16-bit sample.
    auto t = AudioClip::FromWav(truncated, "short.wav", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->samples(), 1) << "what is there is read";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Probing a machine without a sound card (as CI is) must cost one line of our own, not the
// sound libraries' driver reports. With a card the device simply opens.
TEST(AudioDevice, opening_without_a_device_says_so_in_one_line) {
    setenv("ALSOFT_DRIVERS", "alsa", 1);  // the real driver, not the null one the tests use
    LogCapture log;
    ::testing::internal::CaptureStderr();
    auto backend = MakeOpenAlBackend();
    // Ends the capture before the checks, so their own failure messages reach the real stderr.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    EXPECT_EQ(err.find("AL lib"), std::string::npos) << err;
    if (!backend) {
        int audioLines = 0;
        // `rfind` from position 0 matches only at the start of the text; the comparison adds 1 for
        // each line with that prefix.
        for (const LogEntry& e : log.entries()) audioLines += e.text.rfind("audio:", 0) == 0;
        EXPECT_EQ(audioLines, 1);
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Line, "playing silently"));
    }
}

}  // namespace
}  // namespace platform
