// The screen fade with the master volume, and the frame-rate counter.
#include <gtest/gtest.h>

#include "kit/hud/FPS_Counter_CS.h"
#include "kit/hud/Fade_Control_CS.h"
#include "kit/input/control_test_support.h"
#include "platform/audio/audio.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;

// Steps the screen fade in fixed frames of 0.0625 s, comparing the cover's alpha with the master
// volume, then runs the frame-rate counter until its first reading appears. Alpha and volume move
// in opposite directions, and the volume is static, so it outlives the world of the test that
// changed it.
TEST(Fade, fades_in_at_start_and_out_on_request_driving_the_master_volume) {
    ControlWorld world;
    platform::GameObject* go = world.Make("Cover");
    auto* image = go->AddComponent<platform::Image>();
    auto* fade = go->AddComponent<Fade_Control_CS>();
    world.Frames(5, 0.0625f);  // the start frame, then 0.25 s
    EXPECT_NEAR(image->color.a, 0.75f, 0.07f);
    EXPECT_NEAR(platform::AudioListener::volume(), 0.25f, 0.07f);
    // The first 0.25 s took a quarter off the alpha, so a full fade lasts about 1 s. Another 1.25
    // s runs past its end, where both values must be exact.
    world.Frames(20, 0.0625f);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(platform::AudioListener::volume(), 1.0f);
    fade->StartCoroutine("Fade_Out");
    world.Frames(20, 0.0625f);
    EXPECT_GT(image->color.a, 0.9f);
    EXPECT_LT(platform::AudioListener::volume(), 0.1f);
    // Restores full volume for the tests that follow in the same process.
    platform::AudioListener::setVolume(1.0f);
}

TEST(FpsCounter, shows_the_frames_of_each_half_second) {
    ControlWorld world;
    platform::GameObject* go = world.Make("FPS");
    auto* text = go->AddComponent<platform::Text>();
    auto* counter = go->AddComponent<FPS_Counter_CS>();
    world.Frame();
    // Real time drives it: the readings are whole numbers per second in the format.
    for (int i = 0; i < 400 && text->text.empty(); ++i) world.Frame();
    // The loop gives up after 400 frames, so a counter that writes nothing fails here instead of
    // hanging the run.
    ASSERT_FALSE(text->text.empty());
    EXPECT_NE(text->text.find(" FPS"), std::string::npos);
    // std::stoi stops at the first character that is no digit, so "60 FPS" would give 60.
    EXPECT_GT(std::stoi(text->text), 0);
    EXPECT_LT(counter->ignoredFrames, 400);
}
