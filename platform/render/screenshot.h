#pragma once
// PNG screenshots: writing pixels, and numbered names in a folder; PNG bytes for generated images.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Writes RGBA8 pixels whose rows run from the bottom (as GL reads them); creates missing folders.
/// False (logged, naming the file) on failure.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);
/// RGBA8 pixels whose rows run from the top as PNG file bytes; empty when the sizes do not match.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgbaTopDown);
/// The first "ostrak-NNNN.png" in `folder` that does not exist yet (NNNN from 0001).
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);
/// Where F12 writes: the data folder's "screenshots".
std::filesystem::path ScreenshotFolder();

}  // namespace platform
