/*
 * Turns an image into PNG bytes through the platform encoder and optionally saves them. An empty
 * byte vector is the failure signal between the two steps, so nothing is opened on disk unless
 * encoding produced data.
 */
#include "authoring/textures/png.h"

#include <fstream>

#include "platform/core/log.h"
#include "platform/render/screenshot.h"

namespace authoring {

std::vector<uint8_t> encode_png(const Image& image) {
    if (!image.valid()) return {};
    return platform::EncodePng(image.width, image.height, image.rgba);
}

bool write_png(const Image& image, const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = encode_png(image);
    if (bytes.empty()) {
        platform::Log::Error("write_png: cannot encode an invalid image for '" + path.string() + "'");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open makes the write a no-op and leaves the stream failed, so this test covers
    // both.
    if (!out) {
        platform::Log::Error("write_png: cannot write '" + path.string() + "'");
        return false;
    }
    return true;
}

}  // namespace authoring
