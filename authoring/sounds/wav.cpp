/*
 * Serialises a clip into WAV bytes in memory, then writes them to disk in one go. to_wav checks
 * the rate and length before it builds anything and reports bad input by throwing; write_wav turns
 * that exception into a log line and false, and does so before opening the file, so a refused clip
 * does not truncate an existing one.
 */
#include "authoring/sounds/wav.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"

namespace authoring {

namespace {

// Shifts out the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies exactly four characters and no terminator, so the tag must have at least four.
void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> to_wav(const Pcm& pcm) {
    if (pcm.sampleRate < 1 || pcm.sampleRate > 384000) {
        throw std::invalid_argument("to_wav: sample rate must lie in [1, 384000], got " + std::to_string(pcm.sampleRate));
    }
    const uint64_t dataBytes = static_cast<uint64_t>(pcm.samples.size()) * 2;
    // The RIFF size field is 32 bits and counts the 36 header bytes that follow it as well as the
    // samples.
    if (dataBytes > 0xFFFFFFFFull - 36) throw std::invalid_argument("to_wav: clip too long for a WAV file");
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    put_tag(out, "RIFF");
    put32(out, static_cast<uint32_t>(36 + dataBytes));
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);                                         // fmt chunk size
    put16(out, 1);                                          // integer PCM
    put16(out, 1);                                          // channels
    put32(out, static_cast<uint32_t>(pcm.sampleRate));      // frames per second
    put32(out, static_cast<uint32_t>(pcm.sampleRate) * 2);  // bytes per second
    put16(out, 2);                                          // bytes per frame
    put16(out, 16);                                         // bits per sample
    put_tag(out, "data");
    put32(out, static_cast<uint32_t>(dataBytes));
    // The cast keeps the bit pattern, so -1 is stored as FF FF.
    for (int16_t s : pcm.samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

bool write_wav(const Pcm& pcm, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = to_wav(pcm);
    } catch (const std::invalid_argument& e) {
        platform::Log::Error(std::string(e.what()) + " ('" + path.string() + "')");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends up here too, since writing to a failed stream does nothing.
    if (!out) {
        platform::Log::Error("write_wav: cannot write '" + path.string() + "'");
        return false;
    }
    return true;
}

}  // namespace authoring
