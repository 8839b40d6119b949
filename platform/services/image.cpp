/*
 * Turns PNG or JPEG bytes into RGBA pixels with stb_image. DecodeImage checks in order of cost:
 * signature, header dimensions, then the full decode. Each failure leaves through Failed, which
 * returns an image without pixels and with a reason.
 */
#include "platform/services/image.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace platform {

namespace {

bool IsPng(std::span<const unsigned char> b) {
    static constexpr unsigned char kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= sizeof kMagic && std::memcmp(b.data(), kMagic, sizeof kMagic) == 0;
}

bool IsJpeg(std::span<const unsigned char> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

DecodedImage Failed(std::string why) {
    DecodedImage image;
    image.error = std::move(why);
    return image;
}

}  // namespace

DecodedImage DecodeImage(std::span<const unsigned char> bytes, int max_side) {
    if (bytes.empty()) return Failed("no image data");
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Failed("image data too large");
    // stb reads many more formats; only the two we expect are let through.
    if (!IsPng(bytes) && !IsJpeg(bytes)) return Failed("not a PNG or JPEG image");
    const int length = static_cast<int>(bytes.size());

    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        return Failed(std::string("damaged image: ") + (why ? why : "unreadable header"));
    }
    // A max_side above kMaxImageSide does not lift the limit. At 8192 x 8192 the pixels take
    // 268435456 bytes, the most one decode can return.
    if (w <= 0 || h <= 0 || w > max_side || h > max_side || w > kMaxImageSide || h > kMaxImageSide) {
        return Failed("image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
    }

    // The final 4 makes stb deliver four channels whatever the file holds, which the size computed
    // below relies on: 2 x 3 pixels give 24 bytes.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        return Failed(std::string("damaged image: ") + (why ? why : "cannot decode"));
    }
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    // The buffer belongs to stb and is released once its pixels have been copied.
    stbi_image_free(pixels);
    return image;
}

}  // namespace platform
