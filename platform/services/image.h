#pragma once
// Decoding PNG and JPEG bytes (downloaded icons, cached files) into RGBA8 pixels.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// A decoded image, rows from the top, 4 bytes per pixel.
struct DecodedImage {
    int width = 0;                     ///< in pixels
    int height = 0;                    ///< in pixels
    std::vector<unsigned char> rgba;   ///< width × height × 4 bytes, R, G, B, A
    std::string error;                 ///< empty when decoding succeeded
    /// True when pixels are present.
    bool ok() const { return error.empty() && width > 0 && height > 0; }
};

/// Largest side accepted, in pixels: bigger claims are refused before any pixel memory is taken.
constexpr int kMaxImageSide = 8192;

/// Decodes PNG or JPEG bytes; anything else, a damaged file or a side over `max_side` (checked
/// from the header, before any pixel memory is taken) gives a DecodedImage with error set.
DecodedImage DecodeImage(std::span<const unsigned char> bytes, int max_side = kMaxImageSide);

}  // namespace platform
