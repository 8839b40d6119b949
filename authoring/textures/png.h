#pragma once
// PNG output, to look at generated images and to hand them to tools.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "authoring/textures/image.h"

namespace authoring {

/// The image as PNG file bytes; empty for an invalid image.
std::vector<uint8_t> encode_png(const Image& image);
/// Writes the image as a PNG file; false (and a logged error naming the file) when it cannot.
bool write_png(const Image& image, const std::filesystem::path& path);

}  // namespace authoring
