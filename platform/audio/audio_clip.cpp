/*
 * Turns WAV bytes, files and data-file entries into clips of 16-bit samples. Each route that
 * decodes WAV data ends in FromPcm, which checks the shape of the data and gives the clip its id.
 * FromWav first walks the chunks to find the format and the samples, then validates, then
 * converts. The field reader picks between a WAV file, shared through a cache of weak pointers,
 * and a generator looked up by name in a registry filled through Add. Failures come back as a null
 * clip, with the reason in the error text or reported to the load context.
 */
#include "platform/audio/audio_clip.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Starts at 1, so 0 remains the mark of a clip not yet numbered. Atomic, so clips made on
// different threads still get different ids.
std::atomic<uint64_t> nextId{1};

// Little-endian whatever the host. The top byte is cast first because shifting a value of 128 or
// more by 24 would not fit a signed int. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// std::less<> lets Find search with a string_view without building a string. The local static
// makes Add usable during static initialisation.
std::map<std::string, AudioClipGenerator, std::less<>>& generators() {
    static std::map<std::string, AudioClipGenerator, std::less<>> g;
    return g;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, int frequency, int channels, std::vector<int16_t> samples) {
    // Samples must form whole frames, so 5 samples in 2 channels are refused. The checks also keep
    // samples() and length() from dividing by zero.
    if (frequency < 1 || frequency > 384000 || channels < 1 || channels > 2 || samples.empty() ||
        samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->frequency_ = frequency;
    c->channels_ = channels;
    c->data_ = std::move(samples);
    c->id_ = nextId++;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> b, const std::string& name, std::string& error) {
    auto bad = [&](const std::string& what) {
        error = "sound '" + name + "': " + what;
        return nullptr;
    };
    // The RIFF size field at offset 4 is not consulted; the real byte count bounds the reading.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return bad("not a RIFF/WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Visits chunks in file order and skips unknown ones. The condition keeps body within the
    // buffer, so the subtraction below can't wrap.
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = u32(b.data() + at + 4);
        size_t body = at + 8;
        // A chunk cut short by the end of the file is read as far as it goes.
        size_t avail = std::min<size_t>(size, b.size() - body);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (avail < 16) return bad("the fmt chunk is shorter than 16 bytes");
            format = u16(b.data() + body);
            channels = u16(b.data() + body + 2);
            // The cap keeps the value positive as an int; a rate of 4000000000 becomes 1073741824
            // and fails the range check below.
            rate = static_cast<int>(std::min<uint32_t>(u32(b.data() + body + 4), 1u << 30));
            bits = u16(b.data() + body + 14);
            if (format == 0xFFFE && avail >= 26) format = u16(b.data() + body + 24);  // extensible: the sub-format
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            data = b.data() + body;
            dataSize = avail;
        }
        // Nothing can follow a chunk that claims more than the whole file; what was found so far
        // is kept.
        if (size > b.size()) break;
        // Chunks are padded to even length: a body of 5 bytes is followed by one pad byte, so the
        // next header lies 6 bytes on.
        at = body + size + (size & 1);
    }
    if (format == 0) return bad("no fmt chunk");
    if (!data) return bad("no data chunk");
    if (format != 1 && format != 3) return bad("format " + std::to_string(format) + " is neither PCM (1) nor float (3)");
    if (channels < 1 || channels > 2) return bad(std::to_string(channels) + " channels; 1 or 2 are read");
    if (rate < 1 || rate > 384000) return bad("sample rate " + std::to_string(rate) + " outside 1..384000");
    if (!((format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) || (format == 3 && bits == 32)))
        return bad(std::to_string(bits) + "-bit samples of format " + std::to_string(format) + " are not read");
    const size_t step = static_cast<size_t>(bits / 8);
    // Rounds down to whole frames: 1003 bytes of 16-bit stereo make 501 samples, then 250 frames,
    // so 500 samples are read.
    const size_t count = dataSize / step / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    if (count == 0) return bad("no samples");
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * step;
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768 and 255 becomes
        // 32512. The 24-bit and 32-bit integer forms keep their top two bytes, skipping the low
        // ones.
        int32_t v = 0;
        if (format == 3) {
            float f;
            // Copied because p may not be aligned for a float. NaN and infinity become silence,
            // and 2.0 is held to 1.0, giving 32767.
            std::memcpy(&f, p, 4);
            if (!std::isfinite(f)) f = 0;
            v = static_cast<int32_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, f)) * 32767.0f));
        } else if (bits == 8) v = (static_cast<int32_t>(p[0]) - 128) << 8;
        else if (bits == 16) v = static_cast<int16_t>(u16(p));
        else if (bits == 24) v = static_cast<int16_t>(u16(p + 1));
        else v = static_cast<int16_t>(u16(p + 2));
        out[i] = static_cast<int16_t>(v);
    }
    return FromPcm(name, rate, channels, std::move(out));
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "sound '" + path + "': cannot be read";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The path serves as the clip's name, so decoding errors name the file.
    return FromWav(bytes, path, error);
}

// Adding a name again replaces its generator.
void AudioClipGenerators::Add(std::string name, AudioClipGenerator g) { generators()[std::move(name)] = std::move(g); }
// The pointer stays valid when other names are added, as map nodes don't move.
const AudioClipGenerator* AudioClipGenerators::Find(std::string_view name) {
    auto& g = generators();
    auto it = g.find(name);
    return it == g.end() ? nullptr : &it->second;
}
std::vector<std::string> AudioClipGenerators::Names() {
    std::vector<std::string> v;
    for (auto& [n, g] : generators()) v.push_back(n);
    return v;
}

void FieldCodec<std::shared_ptr<AudioClip>>::read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx) {
    // Cleared first, so a failure leaves a null clip rather than the previous one. If both keys
    // are present, "wav" wins.
    out.reset();
    if (j.is_null()) return;
    if (!j.is_object()) { ctx.Fail(expected()); return; }
    if (auto w = j.find("wav"); w != j.end()) {
        if (!w->is_string() || w->get_ref<const std::string&>().empty()) { ctx.Push("wav"); ctx.Fail("a file name"); ctx.Pop(); return; }
        const std::string& rel = w->get_ref<const std::string&>();
        std::string file = ctx.AssetFile(rel);
        // The asset folder maps names to .json files; a .wav name keeps its own ending.
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0 &&
            (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0))
            file.resize(file.size() - 5);
        // Weak pointers let fields naming the same file share one clip, and so one id, while
        // somebody holds it. Once the last holder lets go, the next read loads the file again.
        static std::map<std::string, std::weak_ptr<AudioClip>> cache;
        if (auto hit = cache[file].lock()) { out = hit; return; }
        std::string error;
        out = AudioClip::FromWavFile(file, error);
        ctx.Push("wav");
        if (!out) ctx.Fail("a readable WAV file (" + error + ")");
        else cache[file] = out;
        ctx.Pop();
        return;
    }
    if (auto g = j.find("generate"); g != j.end()) {
        // A value that isn't a string ends up like an unknown name, with the known ones listed.
        const AudioClipGenerator* gen = g->is_string() ? AudioClipGenerators::Find(g->get_ref<const std::string&>()) : nullptr;
        ctx.Push("generate");
        if (!gen) {
            std::string names;
            for (auto& n : AudioClipGenerators::Names()) names += " " + n;
            ctx.Fail("a sound generator name (known:" + names + ")");
        } else {
            try {
                // The generator gets the whole object, so its parameters sit beside "generate".
                // Standard exceptions it throws become load failures instead of escaping.
                out = (*gen)(j);
                if (!out) ctx.Fail("parameters the generator accepts");
            } catch (const std::exception& e) {
                ctx.Fail(std::string("valid parameters: ") + e.what());
            }
        }
        ctx.Pop();
        return;
    }
    ctx.Fail(expected());
}

}  // namespace platform
