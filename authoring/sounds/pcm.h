#pragma once
// Mono 16-bit sound clips as plain data.
#include <cstdint>
#include <vector>

namespace authoring {

struct Pcm {
    int sampleRate = 22050;        ///< samples per second
    std::vector<int16_t> samples;  ///< mono, full scale ±32767

    /// Length in seconds; 0 for a rate of 0 or below.
    float duration() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

}  // namespace authoring
