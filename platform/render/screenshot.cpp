/*
 * Turns RGBA8 pixels into PNG through stb, either to a file or to bytes in memory, and picks file
 * names. Both encoders first demand exactly width x height x 4 bytes, since stb is given only a
 * pointer and would read past a shorter buffer.
 */
#include "platform/render/screenshot.h"

#include <stb_image_write.h>

#include <cstdio>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"

namespace platform {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("screenshot " + file.string() + ": no picture to write");
        return false;
    }
    std::error_code ec;
    // A failure here is not final: the write below decides, and `ec` only adds the reason to its
    // message.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written from the last row up, so the file reads top-down without flipping a shared stb flag.
    const uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * static_cast<size_t>(width) * 4;
    // For 2 x 2 pixels `last` is data + 8 and the stride is -8, so row 1 goes out before row 0.
    if (!stbi_write_png(file.c_str(), width, height, 4, last, -width * 4)) {
        Log::Error("screenshot " + file.string() + ": cannot be written" + (ec ? " (" + ec.message() + ")" : ""));
        return false;
    }
    return true;
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> bytes;
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return bytes;
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* p = static_cast<const uint8_t*>(data);
        // Appends, since stb may deliver the PNG in several calls.
        out->insert(out->end(), p, p + size);
    };
    if (!stbi_write_png_to_func(sink, &bytes, width, height, 4, rgba.data(), width * 4)) bytes.clear();
    return bytes;
}

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
    char name[32];
    for (int i = 1; i < 1000000; ++i) {
        // Four digits are a minimum, so 10000 follows 9999. Nothing is created here, so a second
        // call before a write returns the same path.
        std::snprintf(name, sizeof name, "ostrak-%04d.png", i);
        std::filesystem::path p = folder / name;
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) return p;
    }
    return folder / "ostrak-overflow.png";
}

std::filesystem::path ScreenshotFolder() { return DataFolder() / "screenshots"; }

}  // namespace platform
