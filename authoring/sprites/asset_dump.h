#pragma once
// Writes the generated assets to files for looking at and listening to them.
#include <filesystem>

namespace authoring {

/// Writes every sprite (at `spriteSize` pixels), texture, sound clip and a height preview of a sample
/// terrain into `folder`, creating it; returns the number of files written and logs each one that failed.
int dump_assets(const std::filesystem::path& folder, int spriteSize = 128);

}  // namespace authoring
