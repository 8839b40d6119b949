#include "authoring/sounds/clips.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "authoring/sounds/synth.h"
#include "platform/math/vector.h"

namespace authoring::sounds {

namespace {

constexpr float kTwoPi = 2.0f * platform::kPi;
constexpr float kLoopPeak = 0.6f;     // loops play for long stretches under everything else
constexpr float kOneShotPeak = 0.9f;  // a little headroom below full scale

struct Clip {
    int rate;
    size_t n;
    float seconds;
    platform::Random random;
};

Clip begin(const char* what, const ClipSettings& s, float ownLength) {
    if (s.sampleRate < 8000 || s.sampleRate > 96000) {
        throw std::invalid_argument(std::string(what) + ": sampleRate must lie in [8000, 96000], got " +
                                    std::to_string(s.sampleRate));
    }
    if (s.duration != 0.0f && !(s.duration >= 0.05f && s.duration <= 10.0f)) {
        throw std::invalid_argument(std::string(what) + ": duration must be 0 or lie in [0.05, 10] seconds, got " +
                                    std::to_string(s.duration));
    }
    const float seconds = s.duration > 0.0f ? s.duration : ownLength;
    const size_t n = sample_count(seconds, s.sampleRate);
    return {s.sampleRate, n, static_cast<float>(n) / static_cast<float>(s.sampleRate), platform::Random(s.seed)};
}

// A frequency near `hz` that fits a whole number of cycles into the loop, so the loop has no seam.
float loop_frequency(float hz, float seconds) { return std::max(1.0f, std::round(hz * seconds)) / seconds; }

float time_of(size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }

// A ringing strike: damped sine at hz with the given decay time constant (seconds).
Signal ring(float hz, float decay, float length, int rate, float phase = 0.0f) {
    Signal s(sample_count(length, rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i, rate);
        s[i] = std::sin(kTwoPi * hz * t + phase) * std::exp(-t / decay);
    }
    return s;
}

// Noise with an exponential decay after a short linear attack.
Signal burst(platform::Random& random, float attack, float decay, float length, int rate) {
    Signal s = white_noise(sample_count(length, rate), random);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = time_of(i, rate);
        const float env = (attack > 0.0f && t < attack ? t / attack : 1.0f) * std::exp(-t / decay);
        s[i] *= env;
    }
    return s;
}

Signal filtered_burst(platform::Random& random, const Biquad& filter, float attack, float decay, float length,
                      int rate) {
    Signal s = burst(random, attack, decay, length, rate);
    apply(s, filter);
    return s;
}

// Steady filtered noise over the whole loop, seamless like everything else in it.
void add_looped_noise(Signal& into, platform::Random& random, const Biquad& filter, float gain) {
    Signal noise = white_noise(into.size(), random);
    apply_looped(noise, filter);
    for (size_t i = 0; i < into.size(); ++i) into[i] += gain * noise[i];
}

// A low sine whose pitch drops from (low + drop) to low with time constant dropTime, fading with `decay`.
Signal falling_tone(size_t n, int rate, float low, float drop, float dropTime, float decay) {
    Signal s(n);
    float phase = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float t = time_of(i, rate);
        phase += kTwoPi * (low + drop * std::exp(-t / dropTime)) / rate;
        s[i] = std::sin(phase) * std::exp(-t / decay) * std::min(1.0f, t / 0.002f);
    }
    return s;
}

void add_at(Signal& into, float seconds, const Signal& event, int rate, float gain) {
    const size_t start = sample_count(seconds, rate);
    for (size_t i = 0; i < event.size() && start + i < into.size(); ++i) into[start + i] += gain * event[i];
}

Pcm finish_one_shot(Signal& s, const Clip& c, float peak = kOneShotPeak) {
    // Fades of a few milliseconds stop the clip from starting or ending on a step.
    fade(s, 0.0008f, std::min(0.03f, c.seconds * 0.2f), c.rate);
    return to_pcm(s, c.rate, peak);
}

}  // namespace

Pcm engine_loop(const ClipSettings& settings) {
    Clip c = begin("engine_loop", settings, 1.0f);
    Signal s(c.n, 0.0f);
    // Firing rate of an idling twelve-cylinder diesel; an even count keeps the half-order rock looping too.
    const float firing = 2.0f * loop_frequency(16.0f, c.seconds);
    const auto firings = static_cast<int>(std::lround(firing * c.seconds));
    Signal pulses(c.n, 0.0f);
    for (int k = 0; k < firings; ++k) {
        // Cylinders are not quite equal: a little jitter in time and strength.
        const float when = (static_cast<float>(k) + c.random.Range(-0.06f, 0.06f)) / firing;
        const float strength = c.random.Range(0.8f, 1.15f);
        const size_t start = static_cast<size_t>(std::lround((when < 0 ? when + c.seconds : when) * c.rate)) % c.n;
        Signal pulse = burst(c.random, 0.001f, 0.007f, 0.03f, c.rate);
        Signal thump = ring(firing * 1.5f, 0.012f, 0.04f, c.rate);
        for (size_t i = 0; i < pulse.size(); ++i) pulse[i] = 0.5f * pulse[i] + thump[i];
        add_wrapped(pulses, start, pulse, strength);
    }
    apply_looped(pulses, Biquad::lowpass(380.0f, 0.8f, c.rate));
    for (size_t i = 0; i < c.n; ++i) s[i] += pulses[i];
    // Harmonic rumble of the firing rate and the half order of the crankshaft.
    for (int m = 1; m <= 6; ++m) {
        const float phase = c.random.Range(0.0f, kTwoPi);
        for (size_t i = 0; i < c.n; ++i) {
            s[i] += 0.25f / m * std::sin(kTwoPi * firing * m * time_of(i, c.rate) + phase);
        }
    }
    for (size_t i = 0; i < c.n; ++i) s[i] += 0.15f * std::sin(kTwoPi * firing * 0.5f * time_of(i, c.rate));
    // Mechanical clatter rides on the pulses.
    Signal clatter = white_noise(c.n, c.random);
    apply_looped(clatter, Biquad::bandpass(1100.0f, 0.9f, c.rate));
    for (size_t i = 0; i < c.n; ++i) s[i] += 0.35f * clatter[i] * std::fabs(pulses[i]);
    return to_pcm(s, c.rate, kLoopPeak);
}

Pcm track_rattle_loop(const ClipSettings& settings) {
    Clip c = begin("track_rattle_loop", settings, 1.0f);
    Signal s(c.n, 0.0f);
    const auto clanks = static_cast<int>(std::max(1l, std::lround(14.0f * c.seconds)));
    for (int k = 0; k < clanks; ++k) {
        const float when = (static_cast<float>(k) + c.random.Range(0.0f, 0.35f)) * c.seconds / clanks;
        const size_t start = static_cast<size_t>(std::lround(when * c.rate)) % c.n;
        const float gain = c.random.Range(0.5f, 1.0f);
        // Steel links ring at a few inharmonic modes.
        for (float mode : {690.0f, 1230.0f, 2270.0f}) {
            add_wrapped(s, start, ring(mode * c.random.Range(0.9f, 1.1f), c.random.Range(0.008f, 0.02f), 0.08f,
                                       c.rate, c.random.Range(0.0f, kTwoPi)),
                        gain * 0.3f);
        }
        const Signal knock =
            filtered_burst(c.random, Biquad::highpass(900.0f, 0.7f, c.rate), 0.0f, 0.003f, 0.02f, c.rate);
        add_wrapped(s, start, knock, gain * 0.6f);
    }
    add_looped_noise(s, c.random, Biquad::lowpass(140.0f, 0.7f, c.rate), 1.5f);
    return to_pcm(s, c.rate, kLoopPeak);
}

Pcm turret_motor_loop(const ClipSettings& settings) {
    Clip c = begin("turret_motor_loop", settings, 1.0f);
    Signal s(c.n, 0.0f);
    const float motor = loop_frequency(110.0f, c.seconds);
    const float gears = loop_frequency(1340.0f, c.seconds);
    const float wobble = loop_frequency(11.0f, c.seconds);
    for (size_t i = 0; i < c.n; ++i) {
        const float t = time_of(i, c.rate);
        float v = 0.0f;
        for (int m = 1; m <= 4; ++m) v += 0.3f / m * std::sin(kTwoPi * motor * m * t);
        v += 0.22f * (1.0f + 0.3f * std::sin(kTwoPi * wobble * t)) * std::sin(kTwoPi * gears * t);
        v += 0.06f * std::sin(kTwoPi * gears * 2.0f * t);
        s[i] = v;
    }
    add_looped_noise(s, c.random, Biquad::bandpass(2600.0f, 1.5f, c.rate), 0.25f);
    return to_pcm(s, c.rate, kLoopPeak);
}

Pcm cannon_shot(const ClipSettings& settings) {
    Clip c = begin("cannon_shot", settings, 1.6f);
    Signal s(c.n, 0.0f);
    Signal crack = burst(c.random, 0.0f, 0.004f, 0.03f, c.rate);
    add_at(s, 0.0f, crack, c.rate, 1.2f);
    // The boom: its pitch drops as the blast expands.
    add_at(s, 0.0f, falling_tone(c.n, c.rate, 38.0f, 90.0f, 0.07f, 0.32f), c.rate, 1.1f);
    add_at(s, 0.0f, filtered_burst(c.random, Biquad::lowpass(900.0f, 0.7f, c.rate), 0.002f, 0.22f, c.seconds, c.rate),
           c.rate, 1.6f);
    add_at(s, 0.0f, filtered_burst(c.random, Biquad::lowpass(160.0f, 0.7f, c.rate), 0.05f, 0.6f, c.seconds, c.rate),
           c.rate, 2.5f);
    saturate(s, 1.8f);
    return finish_one_shot(s, c);
}

Pcm shell_impact(const ClipSettings& settings) {
    Clip c = begin("shell_impact", settings, 0.7f);
    Signal s(c.n, 0.0f);
    add_at(s, 0.0f, falling_tone(c.n, c.rate, 45.0f, 40.0f, 0.05f, 0.08f), c.rate, 1.0f);
    add_at(s, 0.0f, filtered_burst(c.random, Biquad::bandpass(1500.0f, 0.8f, c.rate), 0.0f, 0.03f, 0.2f, c.rate),
           c.rate, 2.0f);
    add_at(s, 0.0f, filtered_burst(c.random, Biquad::lowpass(600.0f, 0.7f, c.rate), 0.005f, 0.15f, c.seconds, c.rate),
           c.rate, 0.9f);
    // Debris falling back: sparse clicks that thin out.
    for (int k = 0; k < 18; ++k) {
        const float when = 0.05f + 0.45f * c.random.value() * c.random.value();
        const Signal click =
            filtered_burst(c.random, Biquad::highpass(1800.0f, 0.7f, c.rate), 0.0f, 0.002f, 0.012f, c.rate);
        add_at(s, when, click, c.rate, c.random.Range(0.1f, 0.35f) * (1.0f - when));
    }
    return finish_one_shot(s, c);
}

Pcm ricochet(const ClipSettings& settings) {
    Clip c = begin("ricochet", settings, 0.9f);
    Signal s(c.n, 0.0f);
    add_at(s, 0.0f, ring(2870.0f, 0.03f, 0.2f, c.rate), c.rate, 0.5f);
    add_at(s, 0.0f, ring(4130.0f, 0.02f, 0.2f, c.rate), c.rate, 0.3f);
    Signal strike = burst(c.random, 0.0f, 0.003f, 0.02f, c.rate);
    add_at(s, 0.0f, strike, c.rate, 0.6f);
    // The shell tumbling away: a whistle falling in pitch, with a slow warble.
    float phase = 0.0f;
    const float start = c.random.Range(2900.0f, 3400.0f), end = c.random.Range(800.0f, 1000.0f);
    Signal air = white_noise(c.n, c.random);
    apply(air, Biquad::bandpass(1800.0f, 1.2f, c.rate));
    for (size_t i = 0; i < c.n; ++i) {
        const float t = time_of(i, c.rate);
        const float k = std::min(1.0f, t / c.seconds);
        const float hz = start * std::pow(end / start, k) * (1.0f + 0.015f * std::sin(kTwoPi * 7.0f * t));
        phase += kTwoPi * hz / c.rate;
        const float env = std::min(1.0f, t / 0.02f) * std::exp(-t / 0.3f);
        s[i] += env * (0.5f * std::sin(phase) + 0.25f * air[i]);
    }
    return finish_one_shot(s, c);
}

Pcm explosion(const ClipSettings& settings) {
    Clip c = begin("explosion", settings, 2.5f);
    Signal s(c.n, 0.0f);
    Signal noise = white_noise(c.n, c.random);
    // The roar darkens as it goes: a low-pass whose cutoff slides down.
    OnePole first, second;
    for (size_t i = 0; i < c.n; ++i) {
        const float t = time_of(i, c.rate);
        const float cutoff = 180.0f + 2400.0f * std::exp(-t / 0.25f);
        first.set_cutoff(cutoff, c.rate);
        second.set_cutoff(cutoff, c.rate);
        const float env = std::min(1.0f, t / 0.004f) * std::exp(-t / 0.55f);
        s[i] += 3.0f * env * second.process(first.process(noise[i]));
        s[i] += 0.8f * std::sin(kTwoPi * 34.0f * t) * std::exp(-t / 0.8f) * std::min(1.0f, t / 0.01f);
    }
    add_at(s, 0.0f, burst(c.random, 0.0f, 0.006f, 0.04f, c.rate), c.rate, 1.0f);
    // Crackle of burning debris, thinning out.
    for (int k = 0; k < 60; ++k) {
        const float when = 0.08f + 1.6f * c.random.value() * c.random.value();
        const Biquad tone = Biquad::bandpass(c.random.Range(900.0f, 2600.0f), 1.0f, c.rate);
        const Signal pop = filtered_burst(c.random, tone, 0.0f, 0.003f, 0.015f, c.rate);
        add_at(s, when, pop, c.rate, c.random.Range(0.2f, 0.6f) * std::exp(-when / 1.0f));
    }
    saturate(s, 1.5f);
    return finish_one_shot(s, c);
}

Pcm ui_click(const ClipSettings& settings) {
    Clip c = begin("ui_click", settings, 0.05f);
    Signal s(c.n, 0.0f);
    add_at(s, 0.0f, ring(1900.0f, 0.006f, c.seconds, c.rate), c.rate, 1.0f);
    add_at(s, 0.0f, filtered_burst(c.random, Biquad::highpass(3000.0f, 0.7f, c.rate), 0.0f, 0.0015f, 0.01f, c.rate),
           c.rate, 0.5f);
    return finish_one_shot(s, c, 0.7f);
}

Pcm gear_click(const ClipSettings& settings) {
    Clip c = begin("gear_click", settings, 0.15f);
    Signal s(c.n, 0.0f);
    // Lever leaves one gate and drops into the next: two clicks, the second heavier.
    for (const auto& [when, gain] : {std::pair{0.0f, 0.6f}, std::pair{0.045f, 1.0f}}) {
        const Signal click =
            filtered_burst(c.random, Biquad::bandpass(2500.0f, 1.2f, c.rate), 0.0f, 0.004f, 0.03f, c.rate);
        add_at(s, when, click, c.rate, 1.5f * gain);
        add_at(s, when, ring(880.0f, 0.015f, 0.06f, c.rate), c.rate, 0.5f * gain);
        add_at(s, when, ring(120.0f, 0.03f, 0.1f, c.rate), c.rate, 0.6f * gain);
    }
    return finish_one_shot(s, c, 0.8f);
}

Pcm hull_thump(const ClipSettings& settings) {
    Clip c = begin("hull_thump", settings, 0.6f);
    Signal s(c.n, 0.0f);
    // Tons of steel settling on the springs: a low thud whose pitch sags as it dies away.
    add_at(s, 0.0f, falling_tone(c.n, c.rate, 42.0f, 30.0f, 0.04f, 0.12f), c.rate, 1.0f);
    add_at(s, 0.0f, filtered_burst(c.random, Biquad::lowpass(220.0f, 0.7f, c.rate), 0.003f, 0.08f, 0.4f, c.rate),
           c.rate, 1.4f);
    // The hull plates and the loose gear on them ring briefly at a few inharmonic modes.
    for (float mode : {310.0f, 520.0f, 870.0f}) {
        add_at(s, 0.004f, ring(mode * c.random.Range(0.95f, 1.05f), c.random.Range(0.02f, 0.05f), 0.25f, c.rate,
                               c.random.Range(0.0f, kTwoPi)),
               c.rate, 0.18f);
    }
    // Track links slapping the wheels a moment later.
    for (int k = 0; k < 5; ++k) {
        const float when = 0.02f + 0.12f * c.random.value();
        const Signal knock =
            filtered_burst(c.random, Biquad::bandpass(1400.0f, 1.0f, c.rate), 0.0f, 0.004f, 0.02f, c.rate);
        add_at(s, when, knock, c.rate, c.random.Range(0.15f, 0.3f));
    }
    saturate(s, 1.3f);
    return finish_one_shot(s, c);
}

Pcm music_loop(const ClipSettings& settings) {
    Clip c = begin("music_loop", settings, 16.0f);
    Signal s(c.n, 0.0f);
    // Four bars, one chord each (A minor, F, C, G), every voice a pair of slightly detuned sines.
    // Each chord swells over two bars centred on its own, so neighbours cross-fade and the sum of
    // the swells stays level; the swells wrap past the end, so the loop has no seam.
    static constexpr float kChords[4][4] = {{110.00f, 130.81f, 164.81f, 220.00f},
                                            {87.31f, 110.00f, 130.81f, 174.61f},
                                            {65.41f, 130.81f, 164.81f, 196.00f},
                                            {98.00f, 123.47f, 146.83f, 196.00f}};
    const float bar = c.seconds / 4.0f;
    const size_t length = sample_count(2.0f * bar, c.rate);
    for (int k = 0; k < 4; ++k) {
        Signal chord(length, 0.0f);
        for (const float hz : kChords[k]) {
            for (const float detune : {-0.35f, 0.35f}) {
                const float phase = c.random.Range(0.0f, kTwoPi);
                for (size_t i = 0; i < length; ++i)
                    chord[i] += std::sin(kTwoPi * (hz + detune) * time_of(i, c.rate) + phase);
            }
        }
        for (size_t i = 0; i < length; ++i) {
            const float swell = std::sin(platform::kPi * static_cast<float>(i) / static_cast<float>(length));
            chord[i] *= swell * swell;
        }
        const float start = static_cast<float>(k) * bar - 0.5f * bar;
        add_wrapped(s, static_cast<size_t>(std::lround((start < 0 ? start + c.seconds : start) * c.rate)) % c.n, chord, 0.12f);
    }
    // A soft low drum on the first and third beat of every bar.
    for (int beat = 0; beat < 8; ++beat) {
        Signal drum = ring(55.0f, 0.25f, 1.2f, c.rate);
        const size_t at = static_cast<size_t>(std::lround(static_cast<float>(beat) * 0.5f * bar * c.rate)) % c.n;
        add_wrapped(s, at, drum, beat % 2 == 0 ? 0.5f : 0.3f);
    }
    apply_looped(s, Biquad::lowpass(1600.0f, 0.7f, c.rate));
    return to_pcm(s, c.rate, kLoopPeak);
}

}  // namespace authoring::sounds
