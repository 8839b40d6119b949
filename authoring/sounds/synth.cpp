/*
 * Builds, filters, shapes and mixes float signals and turns them into 16-bit clips. The signal
 * functions work in place, and to_pcm belongs last because it measures the loudest sample and
 * rounds to integers. Filters remember past samples, so apply and apply_looped take a Biquad by
 * value and reset that copy, leaving the caller's filter as it was. Bad frequencies and Q values
 * are pulled into a usable range here rather than refused.
 */
#include "authoring/sounds/synth.h"
#include "platform/math/vector.h"

#include <algorithm>
#include <cmath>

namespace authoring::sounds {

namespace {

// Keeps a corner frequency strictly inside (0, Nyquist) so no coefficient blows up.
float safe_frequency(float hz, int sampleRate) {
    const float nyquist = 0.5f * static_cast<float>(std::max(sampleRate, 1));
    // std::clamp would pass a NaN straight through, so it is replaced first.
    if (!std::isfinite(hz)) hz = nyquist * 0.5f;
    // At 22050 samples per second Nyquist is 11025, so a request for 20000 Hz becomes 10473.75.
    return std::clamp(hz, 1.0f, nyquist * 0.95f);
}

float safe_q(float q) { return std::isfinite(q) ? std::clamp(q, 0.1f, 50.0f) : 0.707f; }

struct Omega {
    float cosw, alpha;
};
Omega omega(float hz, float q, int sampleRate) {
    const float w = 2.0f * platform::kPi * safe_frequency(hz, sampleRate) / static_cast<float>(std::max(sampleRate, 1));
    return {std::cos(w), std::sin(w) / (2.0f * safe_q(q))};
}

}  // namespace

// Divides by a0 so that process can leave it out. The three callers pass 1 + alpha, which stays
// above zero for frequencies between 0 and Nyquist.
Biquad Biquad::normalised(float b0, float b1, float b2, float a0, float a1, float a2) {
    Biquad f;
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = a1 / a0;
    f.a2_ = a2 / a0;
    return f;
}

Biquad Biquad::lowpass(float cutoffHz, float q, int sampleRate) {
    const auto [c, alpha] = omega(cutoffHz, q, sampleRate);
    return normalised((1.0f - c) * 0.5f, 1.0f - c, (1.0f - c) * 0.5f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

Biquad Biquad::highpass(float cutoffHz, float q, int sampleRate) {
    const auto [c, alpha] = omega(cutoffHz, q, sampleRate);
    return normalised((1.0f + c) * 0.5f, -(1.0f + c), (1.0f + c) * 0.5f, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

Biquad Biquad::bandpass(float centreHz, float q, int sampleRate) {
    const auto [c, alpha] = omega(centreHz, q, sampleRate);
    return normalised(alpha, 0.0f, -alpha, 1.0f + alpha, -2.0f * c, 1.0f - alpha);
}

float Biquad::process(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older sample must move before the newer one overwrites it.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void OnePole::set_cutoff(float cutoffHz, int sampleRate) {
    const float w = 2.0f * platform::kPi * safe_frequency(cutoffHz, sampleRate) / static_cast<float>(std::max(sampleRate, 1));
    // The step lies between 0 and 1: 1000 Hz at 22050 gives about 0.25, a quarter of the remaining
    // gap per sample. y_ is kept, so a sweep does not jump.
    a_ = 1.0f - std::exp(-w);
}

float OnePole::process(float x) {
    y_ += a_ * (x - y_);
    return y_;
}

size_t sample_count(float seconds, int sampleRate) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0.0f) || sampleRate <= 0) return 0;
    return static_cast<size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

Signal white_noise(size_t count, platform::Random& random) {
    Signal s(count);
    for (float& v : s) v = random.Range(-1.0f, 1.0f);
    return s;
}

void apply(Signal& signal, Biquad filter) {
    filter.reset();
    for (float& v : signal) v = filter.process(v);
}

void apply_looped(Signal& signal, Biquad filter) {
    filter.reset();
    // A first pass only settles the state, so the second pass starts where the loop would have left it.
    for (float v : signal) filter.process(v);
    for (float& v : signal) v = filter.process(v);
}

void add_wrapped(Signal& into, size_t start, const Signal& event, float gain) {
    if (into.empty()) return;
    // With 10 samples, start 8 and a 4-sample event, this adds to 8, 9, 0 and 1.
    for (size_t i = 0; i < event.size(); ++i) into[(start + i) % into.size()] += gain * event[i];
}

void fade(Signal& signal, float inSeconds, float outSeconds, int sampleRate) {
    const size_t in = std::min(sample_count(inSeconds, sampleRate), signal.size());
    const size_t out = std::min(sample_count(outSeconds, sampleRate), signal.size());
    for (size_t i = 0; i < in; ++i) signal[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) {
        signal[signal.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
}

void saturate(Signal& signal, float drive) {
    // A drive of 0 would divide by tanh(0) = 0.
    if (!(drive > 0.0f)) return;
    const float norm = std::tanh(drive);
    for (float& v : signal) v = std::tanh(drive * v) / norm;
}

Pcm to_pcm(const Signal& signal, int sampleRate, float peak) {
    Pcm pcm{sampleRate, {}};
    pcm.samples.resize(signal.size());
    float loudest = 0.0f;
    for (float v : signal) {
        if (std::isfinite(v)) loudest = std::max(loudest, std::fabs(v));
    }
    // resize has already zeroed the samples, so silence returns without dividing by zero.
    if (loudest <= 0.0f) return pcm;
    const float scale = std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest;
    for (size_t i = 0; i < signal.size(); ++i) {
        const float v = std::isfinite(signal[i]) ? signal[i] * scale : 0.0f;
        pcm.samples[i] = static_cast<int16_t>(std::clamp(std::lround(v), -32767l, 32767l));
    }
    return pcm;
}

}  // namespace authoring::sounds
