#pragma once
// Small signal-processing blocks the clips are made of. Signals are floats at full scale ±1.
#include <cstddef>
#include <vector>

#include "authoring/sounds/pcm.h"
#include "platform/math/random.h"

namespace authoring::sounds {

using Signal = std::vector<float>;  ///< mono samples, full scale ±1

/// Second-order filter (the usual cookbook forms), one sample at a time.
class Biquad {
public:
    static Biquad lowpass(float cutoffHz, float q, int sampleRate);   ///< passes below the cutoff
    static Biquad highpass(float cutoffHz, float q, int sampleRate);  ///< passes above the cutoff
    static Biquad bandpass(float centreHz, float q, int sampleRate);  ///< unit gain at the centre
    float process(float x);                                           ///< next output sample
    void reset() { x1_ = x2_ = y1_ = y2_ = 0.0f; }                    ///< forgets the past input

private:
    static Biquad normalised(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// First-order low-pass whose cutoff may change every sample (sweeps).
class OnePole {
public:
    void set_cutoff(float cutoffHz, int sampleRate);  ///< Hz; clamped below Nyquist
    float process(float x);                           ///< next output sample

private:
    float a_ = 1, y_ = 0;
};

/// Number of samples in `seconds`, rounded.
size_t sample_count(float seconds, int sampleRate);
/// Uniform white noise in [-1, 1].
Signal white_noise(size_t count, platform::Random& random);
/// Filters in place from silence.
void apply(Signal& signal, Biquad filter);
/// Filters in place as one period of an endless loop: the filter's state runs on from the end into the
/// start, so the result repeats without a seam.
void apply_looped(Signal& signal, Biquad filter);
/// Adds `event` into `into` from index `start`, wrapping past the end back to the start (for loops).
void add_wrapped(Signal& into, size_t start, const Signal& event, float gain = 1.0f);
/// Linear fade from silence over `inSeconds` and to silence over `outSeconds`.
void fade(Signal& signal, float inSeconds, float outSeconds, int sampleRate);
/// Gentle saturation for loud clips: tanh(drive·x)/tanh(drive).
void saturate(Signal& signal, float drive);
/// Scales the loudest sample to `peak` (0..1 of full scale) and rounds to 16 bits; silence stays silent.
Pcm to_pcm(const Signal& signal, int sampleRate, float peak);

}  // namespace authoring::sounds
