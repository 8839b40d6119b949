// Any bytes given to the image decoder (downloaded icons, cached files) give pixels or an error,
// never a crash, and never pixels that disagree with the size they claim.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/services/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small side cap keeps each run quick; the cap itself is what refuses huge claims.
    const platform::DecodedImage image = platform::DecodeImage(std::span<const unsigned char>(data, size), 512);
    if (image.ok()) {
        if (image.width > 512 || image.height > 512) std::abort();
        if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) std::abort();
    }
    return 0;
}
