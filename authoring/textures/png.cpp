#include "authoring/textures/png.h"

#include <stb_image_write.h>

#include <fstream>

#include "platform/core/log.h"

namespace authoring {

std::vector<uint8_t> encode_png(const Image& image) {
    std::vector<uint8_t> bytes;
    if (!image.valid()) return bytes;
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* p = static_cast<const uint8_t*>(data);
        out->insert(out->end(), p, p + size);
    };
    if (!stbi_write_png_to_func(sink, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        bytes.clear();
    }
    return bytes;
}

bool write_png(const Image& image, const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = encode_png(image);
    if (bytes.empty()) {
        platform::Log::Error("write_png: cannot encode an invalid image for '" + path.string() + "'");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        platform::Log::Error("write_png: cannot write '" + path.string() + "'");
        return false;
    }
    return true;
}

}  // namespace authoring
