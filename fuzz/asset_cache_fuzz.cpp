// Any bytes found in the asset cache folder give an asset or a refusal, never a crash: first as a whole
// file (the envelope, whose key is taken from the bytes so the fuzzer can get past it), then the same
// bytes as a payload, since a checksum the fuzzer cannot forge would otherwise hide the decoders.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "authoring/asset_cache.h"
#include "platform/core/disk_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    std::vector<std::uint8_t> file(data, data + size);
    std::uint64_t key = 0;
    if (size >= 16) std::memcpy(&key, data + 8, 8);
    if (platform::OpenCacheBytes(file, {0x4153534f, 1, 1u << 20}, key, why)) authoring::DecodeCachedAsset(file, why);
    authoring::DecodeCachedAsset(std::span<const std::uint8_t>(data, size), why);
    return 0;
}
