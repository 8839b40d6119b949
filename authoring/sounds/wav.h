#pragma once
// WAV (RIFF, 16-bit PCM, mono) output for the audio layer and for listening to clips.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "authoring/sounds/pcm.h"

namespace authoring {

/// The clip as WAV file bytes: a 44-byte header and the samples, little-endian.
/// Throws std::invalid_argument for a sample rate outside 1..384000 or a clip too long for the format.
std::vector<uint8_t> to_wav(const Pcm& pcm);
/// Writes the clip as a WAV file; false (and a logged error naming the file) when it cannot.
bool write_wav(const Pcm& pcm, const std::filesystem::path& path);

}  // namespace authoring
