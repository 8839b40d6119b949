#pragma once
// Sound clips: 16-bit PCM in memory, read from WAV bytes or made by generators named in data files.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/describe.h"

namespace platform {

class AudioClip {
public:
    /// `samples` interleaved by channel; a rate outside 1..384000 or 0 or >2 channels gives null.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, int frequency, int channels, std::vector<int16_t> samples);
    /// RIFF/WAVE with PCM 8/16/24/32-bit or float 32-bit, 1 or 2 channels. On bad bytes returns null
    /// and sets `error` to one line naming `name` and what is wrong.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, const std::string& name, std::string& error);
    static std::shared_ptr<AudioClip> FromWavFile(const std::string& path, std::string& error);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }        ///< samples per second per channel
    int channels() const { return channels_; }
    int samples() const { return static_cast<int>(data_.size()) / channels_; }  ///< per channel
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }  ///< s
    const std::vector<int16_t>& data() const { return data_; }
    uint64_t id() const { return id_; }                  ///< unique per clip, for backend caches

private:
    AudioClip() = default;
    std::string name_;
    int frequency_ = 22050;
    int channels_ = 1;
    std::vector<int16_t> data_;
    uint64_t id_ = 0;
};

/// Generators of clips named in data files: {"generate": "cannon_shot", ...parameters}.
using AudioClipGenerator = std::function<std::shared_ptr<AudioClip>(const nlohmann::json& params)>;
class AudioClipGenerators {
public:
    static void Add(std::string name, AudioClipGenerator g);
    static const AudioClipGenerator* Find(std::string_view name);
    static std::vector<std::string> Names();
};

/// Clips in data: {"wav": "sounds/x.wav"} (a file under the assets folder), {"generate": name, ...} or null.
template <> struct FieldCodec<std::shared_ptr<AudioClip>> {
    static std::string expected() { return "a clip: {\"wav\": file}, {\"generate\": generator, ...} or null"; }
    static void read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx);
    static void remap(std::shared_ptr<AudioClip>&, const CloneContext&) {}
};

}  // namespace platform
