// The UI drawn through the GL backend offscreen: what the canvases emit lands the right way up.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/gl_window.h"
#include "platform/render/render_module.h"
#include "platform/render/texture.h"
#include "ui_fixture.h"

namespace platform::test {
namespace {

constexpr int kWidth = 320, kHeight = 180;

// Opens one hidden window on the first call and shares it from then on. A failed open is
// remembered as null, so later calls return null without trying again.
GlWindow* Context() {
    static std::string error;
    static std::unique_ptr<GlWindow> window = [] {
        // The final 0 keeps a video driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GlWindow::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.visible = false;
        o.vsync = false;
        return GlWindow::Open(o, error);
    }();
    return window.get();
}

struct GlUi : UiFixture {
    RenderModule* module = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    void SetUp() override {
        // The skip leaves SetUp before module is set, and the test body does not run.
        if (!Context()) GTEST_SKIP() << "no GL 3.3 context here";
        module = engine.module<RenderModule>();
        std::string error;
        ASSERT_TRUE(module->UseGl(kWidth, kHeight, &error)) << error;
        RenderScreen::SetSize(kWidth, kHeight);
        GameObject* cam = engine.scene().CreateGameObject("Camera");
        auto* c = cam->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = Color::black();
    }
    void TearDown() override {
        // TearDown also runs after a skip, when module is still null.
        if (module) module->UseNull();
    }
    void render() {
        frame();
        // Fills width and height as well, which at() needs to find a pixel.
        ASSERT_TRUE(module->ReadPixels(pixels, width, height));
    }
    /// Pixel from the bottom-left of the frame.
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
};

TEST_F(GlUi, an_image_shows_its_top_row_at_the_top_and_blends_its_clear_pixels) {
    // 2×2: the top row opaque white, the bottom row clear.
    auto tex = std::make_shared<Texture>("half", 2, 2, std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 255,
                                                                              255, 255, 255, 0, 255, 255, 255, 0});
    // Point filtering keeps the two rows from mixing, so the probes below can expect exact values.
    tex->filterMode = FilterMode::Point;
    GameObject* go = element("Half", {0, 0}, {100, 100});  // 1280 reference on 320 px: 25 px square at the centre
    go->GetComponent<Image>()->sprite = tex;
    go->GetComponent<Image>()->color = Color::red();
    render();
    ASSERT_EQ(width, kWidth);
    const int cx = kWidth / 2, cy = kHeight / 2;
    // The square is 100 × 320 / 1280 = 25 pixels high, 12.5 on each side of y = 90. Rows 96 and 84
    // fall in its upper and lower halves, and row 110 lies outside.
    const uint8_t* top = at(cx, cy + 6);
    const uint8_t* bottom = at(cx, cy - 6);
    EXPECT_EQ(top[0], 255) << "the tinted top row";
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(bottom[0], 0) << "the clear bottom row shows the black background";
    EXPECT_EQ(at(cx, cy + 20)[0], 0) << "nothing outside the rect";
}

}  // namespace
}  // namespace platform::test
