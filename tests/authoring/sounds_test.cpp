/*
 * Checks sound output at three levels: the bytes of a WAV file, the finished clips, and the
 * filtering and level conversion in the synth helpers. The clip tests walk one shared table that
 * gives each generator its expected length and whether it loops, so a new row is covered by the
 * length, seed and settings tests at once, and by either the seam or the fade checks. Instead of
 * comparing against stored recordings, they measure the samples: RMS for loudness, steps between
 * neighbours for clicks, and sign changes for pitch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "authoring/sounds/clips.h"
#include "authoring/sounds/synth.h"
#include "authoring/sounds/wav.h"
#include "platform/core/log.h"
#include "rejections.h"

namespace {

using authoring::Pcm;
namespace snd = authoring::sounds;

// Reads little-endian, so 01 02 00 00 gives 513. The top byte is widened to unsigned before the
// shift because a value of 128 or more shifted by 24 would not fit in an int.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
std::string tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

TEST(Wav, header_describes_mono_16_bit_pcm_of_the_right_length) {
    // The middle case has no samples and must still give a complete 44-byte header.
    for (const auto& [rate, count] : {std::pair{22050, 7}, std::pair{44100, 0}, std::pair{8000, 1000}}) {
        Pcm pcm{rate, std::vector<int16_t>(count, 0)};
        if (count > 1) {
            pcm.samples[1] = -2;
        }
        const std::vector<uint8_t> wav = authoring::to_wav(pcm);
        // Fatal, because the reads below index the bytes without a bounds check.
        ASSERT_EQ(wav.size(), 44u + 2u * count);
        EXPECT_EQ(tag(wav, 0), "RIFF");
        // The RIFF size leaves out its own first eight bytes: 7 samples make a file of 58 bytes
        // and a field of 50.
        EXPECT_EQ(u32(wav, 4), wav.size() - 8);
        EXPECT_EQ(tag(wav, 8), "WAVE");
        EXPECT_EQ(tag(wav, 12), "fmt ");
        EXPECT_EQ(u32(wav, 16), 16u);
        EXPECT_EQ(u16(wav, 20), 1);  // integer PCM
        EXPECT_EQ(u16(wav, 22), 1);  // mono
        EXPECT_EQ(u32(wav, 24), static_cast<uint32_t>(rate));
        // Bytes per second: 22050 samples of two bytes each give 44100.
        EXPECT_EQ(u32(wav, 28), static_cast<uint32_t>(rate) * 2);
        EXPECT_EQ(u16(wav, 32), 2);
        EXPECT_EQ(u16(wav, 34), 16);
        EXPECT_EQ(tag(wav, 36), "data");
        EXPECT_EQ(u32(wav, 40), 2u * count);
        if (count > 1) {
            // Sample 1 sits at 44 + 2 = 46.
            EXPECT_EQ(u16(wav, 46), 0xFFFE);  // little-endian two's complement
        }
    }
}

TEST(Wav, bad_clips_and_unwritable_files_are_reported) {
    EXPECT_THROW(authoring::to_wav(Pcm{0, {1, 2}}), std::invalid_argument);
    EXPECT_THROW(authoring::to_wav(Pcm{-44100, {}}), std::invalid_argument);
    // Bad clips make to_wav throw, whereas write_wav returns false and logs the path. The capture
    // has to exist before the calls whose messages it checks.
    platform::LogCapture log;
    EXPECT_FALSE(authoring::write_wav(Pcm{0, {}}, testing::TempDir() + "/bad_rate.wav"));
    EXPECT_FALSE(authoring::write_wav(Pcm{22050, {1}}, "/nonexistent-folder/a.wav"));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "/nonexistent-folder/a.wav"));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "bad_rate.wav"));
    EXPECT_TRUE(authoring::write_wav(snd::ui_click(), testing::TempDir() + "/click.wav"));
}

// One row of the clip table. The loop flag decides which end checks apply and whether other
// durations are tried.
struct ClipCase {
    std::string name;
    std::function<Pcm(const snd::ClipSettings&)> make;
    float seconds;  ///< own length
    bool loop;
};

std::vector<ClipCase> clips() {
    return {{"engine", snd::engine_loop, 1.0f, true},          {"tracks", snd::track_rattle_loop, 1.0f, true},
            {"turret motor", snd::turret_motor_loop, 1.0f, true}, {"cannon", snd::cannon_shot, 1.6f, false},
            {"impact", snd::shell_impact, 0.7f, false},         {"ricochet", snd::ricochet, 0.9f, false},
            {"explosion", snd::explosion, 2.5f, false},         {"ui click", snd::ui_click, 0.05f, false},
            {"gear click", snd::gear_click, 0.15f, false},      {"hull thump", snd::hull_thump, 0.6f, false},
            {"music", snd::music_loop, 16.0f, true}};
}

// Covers samples from up to but not including to, and gives 0 for an empty range. Samples 3 and -4
// give sqrt(25 / 2), about 3.54. Squares are summed in double, since a few loud ones would
// overflow an int.
float rms(const Pcm& p, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(p.samples[i]) * p.samples[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Root mean square of the step from one sample to the next.
float step_rms(const Pcm& p) {
    double sum = 0.0;
    // Needs at least two samples, or there is no step to average. Samples 0, 3, -1 have steps 3
    // and -4, so the result is about 3.54.
    for (size_t i = 1; i < p.samples.size(); ++i) {
        const double d = p.samples[i] - p.samples[i - 1];
        sum += d * d;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(p.samples.size() - 1)));
}

TEST(Clips, every_clip_is_audible_below_full_scale_and_of_its_length) {
    for (const ClipCase& c : clips()) {
        for (int rate : {22050, 44100}) {
            SCOPED_TRACE(c.name + " at " + std::to_string(rate));
            const Pcm p = c.make({.sampleRate = rate});
            EXPECT_EQ(p.sampleRate, rate);
            // Rounding to whole samples may move the length by one sample at most.
            EXPECT_NEAR(p.duration(), c.seconds, 1.0f / rate);
            const auto [lo, hi] = std::minmax_element(p.samples.begin(), p.samples.end());
            // With -32768 ruled out, the negative side reaches no further than the positive one,
            // 32767.
            EXPECT_GT(*lo, -32768);
            // The peak must pass 8191, a quarter of full scale; the RMS check below then rules out
            // a clip that is one spike in near silence.
            EXPECT_GT(std::max(-*lo, static_cast<int>(*hi)), 32767 / 4);
            EXPECT_GT(rms(p, 0, p.samples.size()), 300.0f);
        }
    }
}

TEST(Clips, the_seed_decides_the_clip) {
    for (const ClipCase& c : clips()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.make({.seed = 5}).samples, c.make({.seed = 5}).samples);
        // Even the clips that sound tonal must draw on the seed somewhere, or this fails for them.
        EXPECT_NE(c.make({.seed = 5}).samples, c.make({.seed = 6}).samples);
    }
}

TEST(Clips, loops_join_without_a_click_and_one_shots_start_and_end_in_silence) {
    for (const ClipCase& c : clips()) {
        // A duration of 0 asks for the clip's own length. One-shots are checked only at that
        // length, while loops must also close at 0.5 s and at 1.37 s, which is not a whole number
        // of seconds.
        for (float duration : {0.0f, 0.5f, 1.37f}) {
            if (!c.loop && duration != 0.0f) continue;
            SCOPED_TRACE(c.name + " for " + std::to_string(duration));
            const Pcm p = c.make({.duration = duration});
            if (duration > 0.0f) {
                EXPECT_NEAR(p.duration(), duration, 1e-3f);
            }
            if (c.loop) {
                // The jump from the last sample back to the first is an ordinary step of the waveform.
                const float seam = std::fabs(static_cast<float>(p.samples.front()) - p.samples.back());
                EXPECT_LE(seam, 3.0f * step_rms(p));
                // And the loudness does not fall away toward either end.
                const size_t tenth = p.samples.size() / 10;
                EXPECT_GT(rms(p, 0, tenth), 0.5f * rms(p, 0, p.samples.size()));
                EXPECT_GT(rms(p, p.samples.size() - tenth, p.samples.size()), 0.5f * rms(p, 0, p.samples.size()));
            } else {
                // 330 is about one percent of full scale.
                EXPECT_LE(std::abs(p.samples.front()), 330);
                EXPECT_LE(std::abs(p.samples.back()), 330);
            }
        }
    }
}

TEST(Clips, one_shots_fade_away_after_their_attack) {
    for (const ClipCase& c : clips()) {
        if (c.loop) continue;
        SCOPED_TRACE(c.name);
        const Pcm p = c.make({});
        const size_t fifth = p.samples.size() / 5;
        // The last stretch starts at four fifths and takes in any samples left over by the integer
        // division.
        EXPECT_GT(rms(p, 0, fifth), 3.0f * rms(p, 4 * fifth, p.samples.size()));
    }
}

// Zero crossings per second between two fractions of the clip.
float crossing_rate(const Pcm& p, float from, float to) {
    const auto a = static_cast<size_t>(from * p.samples.size()), b = static_cast<size_t>(to * p.samples.size());
    int crossings = 0;
    // Zero counts as positive, so 1, 0, -1 is one crossing. A pure tone crosses twice per cycle,
    // which makes the 900 limit below equal to a tone of about 450 Hz.
    for (size_t i = a + 1; i < b; ++i) crossings += (p.samples[i - 1] < 0) != (p.samples[i] < 0);
    return crossings / ((to - from) * p.duration());
}

TEST(Clips, each_sound_has_the_character_of_its_source) {
    // The whine of a ricochet falls in pitch; an engine and a blast are dominated by low frequencies;
    // a click is bright.
    const Pcm r = snd::ricochet();
    EXPECT_GT(crossing_rate(r, 0.1f, 0.2f), 1.5f * crossing_rate(r, 0.7f, 0.8f));
    EXPECT_LT(crossing_rate(snd::engine_loop(), 0.0f, 1.0f), 900.0f);
    // The first 30 percent is left out so that the opening of the blast does not count.
    EXPECT_LT(crossing_rate(snd::explosion(), 0.3f, 1.0f), 900.0f);
    EXPECT_GT(crossing_rate(snd::ui_click(), 0.0f, 0.5f), 2000.0f);
    // A hull settling is a thud, well below the clank of a gear lever.
    EXPECT_LT(crossing_rate(snd::hull_thump(), 0.0f, 0.5f), 0.5f * crossing_rate(snd::gear_click(), 0.0f, 0.5f));
}

TEST(Clips, bad_settings_are_rejected_naming_the_field) {
    for (const ClipCase& c : clips()) {
        SCOPED_TRACE(c.name);
        // The inner lambda copies the generator and the settings because it runs later, inside
        // expect_rejections, when the parameter s no longer exists.
        const auto with = [&c](snd::ClipSettings s) { return [make = c.make, s] { make(s); }; };
        // NAN needs a case of its own because it compares false with both ends of a range.
        authoring_test::expect_rejections({{"sampleRate", with({.sampleRate = 100})},
                                           {"duration", with({.duration = 20})},
                                           {"duration", with({.duration = -1})},
                                           {"duration", with({.duration = NAN})}});
    }
}

TEST(Synth, looped_filtering_leaves_no_seam_and_plain_filtering_starts_from_silence) {
    platform::Random random(3);
    snd::Signal base = snd::white_noise(4000, random);
    snd::Signal looped = base, plain = base;
    snd::apply_looped(looped, snd::Biquad::lowpass(200.0f, 0.7f, 22050));
    snd::apply(plain, snd::Biquad::lowpass(200.0f, 0.7f, 22050));
    // Filtering the loop twice over gives the same steady result as the looped pass.
    snd::Signal twice = base;
    // The first copy lets the filter settle and the second is compared, so looped[0] is matched
    // with twice[4000].
    twice.insert(twice.end(), base.begin(), base.end());
    snd::apply(twice, snd::Biquad::lowpass(200.0f, 0.7f, 22050));
    for (size_t i = 0; i < base.size(); ++i) ASSERT_NEAR(looped[i], twice[base.size() + i], 1e-4f);
    EXPECT_LT(std::fabs(plain[0]), std::fabs(base[0]) + 1e-6f);
    // Silence has a peak of zero, so scaling to the requested peak must not divide by it.
    const Pcm silent = snd::to_pcm(snd::Signal(100, 0.0f), 22050, 0.9f);
    EXPECT_TRUE(std::all_of(silent.samples.begin(), silent.samples.end(), [](int16_t s) { return s == 0; }));
    // The largest finite size, 2, is scaled to 32767: 0.5 becomes 8191.75 and rounds to 8192, 1
    // becomes 16383.5 and rounds to 16384, and NAN turns into 0 without upsetting the peak.
    const Pcm loud = snd::to_pcm({0.5f, -2.0f, NAN, 1.0f}, 22050, 1.0f);
    EXPECT_EQ(loud.samples, (std::vector<int16_t>{8192, -32767, 0, 16384}));
}

}  // namespace
