/*
 * Checks the window layer without opening a window: the display test, screenshot naming and
 * writing, the event handler list and the Draw2D call list. Handlers and drawing calls go through
 * static functions, so their state is shared beyond one object; the tests therefore remove their
 * handlers and clear the frame before they count batches.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/draw2d.h"
#include "platform/render/gl_window.h"
#include "platform/render/screenshot.h"
#include "platform/render/window_events.h"

using platform::Draw2D;

TEST(Window, a_display_is_there_with_x_wayland_or_the_offscreen_driver) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool available;
    };
    // With no driver named, either display will do. A named driver needs its own: "x11" fails
    // without an X display and "wayland" fails with only ":1" set. "offscreen" needs none, and
    // "dummy" is refused even with ":0".
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},         {":99", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true}, {nullptr, nullptr, "offscreen", true}, {":0", nullptr, "dummy", false},
        {nullptr, nullptr, "x11", false},     {":1", nullptr, "x11", true},   {nullptr, "w", "wayland", true},
        {":1", nullptr, "wayland", false},
    };
    // Null strings are printed as "-", since streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(platform::GlWindow::DisplayAvailable(c.display, c.wayland, c.driver), c.available)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " " << (c.driver ? c.driver : "-");
    std::string hint = platform::GlWindow::NoDisplayHint();
    for (const char* way : {"SDL_VIDEODRIVER=offscreen", "--headless", "xvfb-run"}) EXPECT_NE(hint.find(way), std::string::npos);
    EXPECT_EQ(hint.find('\n'), std::string::npos);
}

TEST(Window, screenshots_are_numbered_without_overwriting) {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "ostrak-shots";
    // The numbers depend on what the folder holds, so files left by an earlier run would shift
    // them.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(platform::NextScreenshotPath(dir).filename(), "ostrak-0001.png");
    std::vector<uint8_t> px(4 * 3 * 2, 200);
    ASSERT_TRUE(platform::WritePng(platform::NextScreenshotPath(dir), 3, 2, px));  // makes the folder
    EXPECT_EQ(platform::NextScreenshotPath(dir).filename(), "ostrak-0002.png");
    // Not a picture, yet its name alone makes the number taken. The temporary stream closes at the
    // end of the statement, before the next path is asked for.
    std::ofstream(dir / "ostrak-0002.png") << "taken";
    EXPECT_EQ(platform::NextScreenshotPath(dir).filename(), "ostrak-0003.png");
}

TEST(Window, a_picture_that_cannot_be_written_is_an_error_naming_the_file) {
    platform::LogCapture log;
    // Four bytes are right for a 1 x 1 image, so the first write can fail only on its path; 2 x 2
    // would need 16.
    std::vector<uint8_t> px(4, 0);
    EXPECT_FALSE(platform::WritePng("/proc/no/such/shot.png", 1, 1, px));
    EXPECT_FALSE(platform::WritePng("/tmp/short.png", 2, 2, px));  // too few bytes
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "/proc/no/such/shot.png"));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "/tmp/short.png"));
}

TEST(Window, event_handlers_run_in_order_and_may_change_the_list_while_running) {
    std::vector<std::string> seen;
    int second = -1;
    // Captures second by reference because its handle is known only after the next Add. The first
    // event reaches both handlers, although second is removed midway, and the next reaches only
    // this one. Both must be gone before the test ends, as they refer to its locals.
    int first = platform::WindowEvents::Add([&](const SDL_Event& e) {
        seen.push_back("first " + std::to_string(e.key.keysym.sym));
        platform::WindowEvents::Remove(second);  // takes effect from the next event
    });
    second = platform::WindowEvents::Add([&](const SDL_Event&) { seen.push_back("second"); });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    platform::WindowEvents::Dispatch(e);
    platform::WindowEvents::Dispatch(e);
    platform::WindowEvents::Remove(first);
    platform::WindowEvents::Dispatch(e);
    std::string f12 = "first " + std::to_string(SDLK_F12);
    EXPECT_EQ(seen, (std::vector<std::string>{f12, "second", f12}));
}

TEST(Draw2D, calls_are_kept_in_order_batched_by_texture_and_clip_and_dropped_after_the_frame) {
    platform::Engine engine;  // null backend
    std::vector<uint8_t> px(4 * 4, 255);
    platform::TextureId a = Draw2D::UploadTexture(2, 2, px);
    ASSERT_NE(a, Draw2D::kWhite);
    EXPECT_EQ(Draw2D::TextureSize(a), (platform::Vector2{2, 2}));
    // Starts from an empty list, so the offsets below count from 0.
    Draw2D::ClearFrame();
    Draw2D::Quad({0, 0, 10, 10}, {0, 0, 1, 1}, platform::Color::red());
    Draw2D::Quad({5, 5, 10, 10}, {0, 0, 1, 1}, platform::Color::green());  // same batch
    Draw2D::Quad({0, 0, 4, 4}, {0, 0, 1, 1}, platform::Color::white(), a);
    Draw2D::SetScissor({1, 2, 3, 4});
    Draw2D::Quad({0, 0, 4, 4}, {0, 0, 1, 1}, platform::Color::white(), a);
    Draw2D::ClearScissor();
    platform::Vertex2D bad[3] = {{{NAN, 0}, {0, 0}, {}}, {{1, 0}, {0, 0}, {}}, {{0, 1}, {0, 0}, {}}};
    Draw2D::Triangles(bad);  // refused whole
    platform::Vertex2D two[4] = {{{0, 0}, {0, 0}, {}}, {{1, 0}, {0, 0}, {}}, {{0, 1}, {0, 0}, {}}, {{9, 9}, {0, 0}, {}}};
    Draw2D::Triangles(two, 12345);  // unknown texture: white; the fourth vertex is no triangle
    // A quad is six vertices. The two untextured ones share vertices 0 to 11, the textured one
    // takes 12 to 17, and the clipped one 18 to 23 in a batch of its own despite the same texture.
    // The refused triangle leaves no gap, so the last batch starts at 24.
    const auto& b = Draw2D::batches();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].texture, Draw2D::kWhite);
    EXPECT_EQ(b[0].count, 12u);
    EXPECT_EQ(b[1].texture, a);
    EXPECT_FALSE(b[1].scissor);
    EXPECT_TRUE(b[2].scissor);
    EXPECT_EQ(b[2].scissorRect, (platform::Rect{1, 2, 3, 4}));
    EXPECT_EQ(b[3].texture, Draw2D::kWhite);
    EXPECT_EQ(b[3].count, 3u);
    EXPECT_EQ(b[3].first, 24u);
    EXPECT_EQ(Draw2D::vertices()[6].color, platform::Color::green());
    engine.Frame(1.0f / 60.0f);  // Present empties the list, drawing or not
    EXPECT_TRUE(Draw2D::batches().empty());
    EXPECT_TRUE(Draw2D::vertices().empty());
    // The buffer has 16 bytes: 3 x 3 would need 36, while 1 x 4 fits although the texture began as
    // 2 x 2.
    EXPECT_FALSE(Draw2D::UpdateTexture(a, 3, 3, px));  // wrong byte count
    EXPECT_TRUE(Draw2D::UpdateTexture(a, 1, 4, px));
    Draw2D::ReleaseTexture(a);
    EXPECT_EQ(Draw2D::Texture(a), nullptr);
    platform::LogCapture log;
    // A refused upload returns the white texture's id, so the result can still be drawn with.
    EXPECT_EQ(Draw2D::UploadTexture(0, 5, px), Draw2D::kWhite);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "0x5"));
}
