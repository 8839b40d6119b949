/*
 * Checks DecodeImage with PNG and JPEG data encoded on the spot by stb_image_write, with damaged
 * or unsupported input, and with the stored fuzz corpus. Good input must give a size and RGBA
 * pixels that agree with it. Bad input must give an error text, and the damaged samples made here
 * must leave no pixels.
 */
#include "platform/services/image.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using platform::DecodeImage;

namespace {

// stb may deliver one image in several pieces, so each call adds to the vector passed as context
// and never replaces it.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// 3 × 2 pixels, each a different colour and alpha.
const std::vector<unsigned char> kPixels = {
    255, 0, 0, 255,    0, 255, 0, 128,   0, 0, 255, 0,
    10, 20, 30, 255,   200, 100, 50, 255, 1, 2, 3, 4,
};

std::vector<unsigned char> MakePng() {
    std::vector<unsigned char> png;
    // The last argument is the length of a row in bytes: 3 pixels of 4 bytes make 12.
    stbi_write_png_to_func(Append, &png, 3, 2, 4, kPixels.data(), 3 * 4);
    return png;
}

TEST(DecodeImage, a_png_comes_back_with_its_size_and_exact_pixels) {
    const auto image = DecodeImage(MakePng());
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba, kPixels);
}

TEST(DecodeImage, a_jpeg_comes_back_opaque_with_close_colours) {
    std::vector<unsigned char> solid;
    // JPEG is lossy; one flat colour keeps the error small enough for the narrow tolerance below.
    for (int i = 0; i < 16 * 8; ++i) solid.insert(solid.end(), {40, 160, 220});
    std::vector<unsigned char> jpeg;
    ASSERT_NE(stbi_write_jpg_to_func(Append, &jpeg, 16, 8, 3, solid.data(), 95), 0);

    const auto image = DecodeImage(jpeg);
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    // The source had three channels, the result has four: 16 * 8 * 4 = 512 bytes.
    ASSERT_EQ(image.rgba.size(), 16u * 8u * 4u);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        EXPECT_NEAR(image.rgba[i + 0], 40, 6);
        EXPECT_NEAR(image.rgba[i + 1], 160, 6);
        EXPECT_NEAR(image.rgba[i + 2], 220, 6);
        EXPECT_EQ(image.rgba[i + 3], 255);
    }
}

TEST(DecodeImage, bad_bytes_give_an_error_and_no_pixels) {
    const auto png = MakePng();
    // Half the file keeps the signature and header, so the fault shows only once the pixel data is
    // read.
    std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<unsigned char> huge = png;  // IHDR width and height claim 100000 × 100000
    // The 8 signature bytes, the chunk length and the chunk type put the width at offset 16 and
    // the height at 20. Both are big-endian, and 0x000186a0 is 100000. As RGBA that would be 40
    // GB, so the claim must be refused, not allocated.
    for (int offset : {16, 20}) {
        huge[offset] = 0x00; huge[offset + 1] = 0x01; huge[offset + 2] = 0x86; huge[offset + 3] = 0xa0;
    }
    // Eight bytes are the whole PNG signature, so the noise after it reaches the PNG reader
    // itself. The noise comes from a fixed formula, which makes each run repeat the same input.
    std::vector<unsigned char> png_then_noise(png.begin(), png.begin() + 8);
    std::vector<unsigned char> jpeg_then_noise = {0xff, 0xd8, 0xff};
    for (int i = 0; i < 500; ++i) {
        png_then_noise.push_back(static_cast<unsigned char>(i * 37));
        jpeg_then_noise.push_back(static_cast<unsigned char>(i * 91));
    }
    std::vector<unsigned char> bmp;  // stb reads it, but it is not a format we accept
    stbi_write_bmp_to_func(Append, &bmp, 3, 2, 4, kPixels.data());
    const std::string text = "<html>site-info</html>";

    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"empty", {}},
        {"text", std::vector<unsigned char>(text.begin(), text.end())},
        {"truncated png", truncated},
        {"huge claimed size", huge},
        {"png magic then noise", png_then_noise},
        {"jpeg magic then noise", jpeg_then_noise},
        {"bmp", bmp},
    };
    for (const auto& [name, bytes] : cases) {
        const auto image = DecodeImage(bytes);
        EXPECT_FALSE(image.ok()) << name;
        EXPECT_NE(image.error, "") << name;
        EXPECT_TRUE(image.rgba.empty()) << name;
    }
}

}  // namespace

// Replays the decoder's fuzz corpus: pixels that match their size, or an error.
TEST(ImageFuzzCorpus, every_input_decodes_consistently_or_is_refused) {
    const std::filesystem::path corpus = std::filesystem::path(OSTRAK_SOURCE_DIR) / "fuzz/corpus/image";
    int files = 0;
    // Throws if the folder does not exist, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const platform::DecodedImage image = DecodeImage(bytes);
        if (image.ok()) {
            // The cast comes first so that the product is worked out in size_t and a large image
            // cannot overflow int.
            EXPECT_EQ(image.rgba.size(), static_cast<size_t>(image.width) * image.height * 4) << entry.path();
        } else {
            EXPECT_FALSE(image.error.empty()) << entry.path();
        }
        ++files;
    }
    // With an empty folder the loop would check nothing and the test would pass without this.
    EXPECT_GT(files, 0);
}
