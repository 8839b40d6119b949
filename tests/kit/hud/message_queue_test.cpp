// The HUD's message line: messages show one at a time in order, fade in to their own opacity, stay,
// fade out; a message arriving while one shows cuts that one's stay short, never its fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/hud/UI_Text_Control_CS.h"
#include "kit/input/control_test_support.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::Color;

namespace {

constexpr float kDt = 0.05f;

class MessageQueue : public ::testing::Test {
protected:
    MessageQueue() {
        platform::GameObject* go = world.Make("Message");
        text = go->AddComponent<platform::Text>();
        text->text = "authored placeholder";
        queue = go->AddComponent<UI_Text_Control_CS>();
        world.Frame(kDt);
    }
    /// Runs to time `t` (s since the fixture started) and returns what the line shows then.
    struct Shown {
        std::string text;
        float alpha;
    };
    Shown At(float t) {
        while (now + kDt * 0.5f < t) {
            world.Frame(kDt);
            now += kDt;
        }
        return {text->text, text->color.a};
    }
    ControlWorld world;
    platform::Text* text = nullptr;
    UI_Text_Control_CS* queue = nullptr;
    float now = 0;
};

}  // namespace

TEST_F(MessageQueue, start_clears_the_authored_text) { EXPECT_EQ(text->text, ""); }

TEST_F(MessageQueue, three_messages_show_in_order_each_with_its_fades_and_full_stay) {
    queue->Receive_Text("first", Color{1, 1, 1, 1}, 2);
    queue->Receive_Text("second", Color{1, 0, 0, 0.8f}, 2);
    queue->Receive_Text("third", Color{0, 1, 0, 1}, 2);
    // Each takes 1 s in, 2 s staying, 1 s out; the next starts in the frame after.
    struct Sample {
        float t;
        const char* text;
        float alpha;
    };
    const std::vector<Sample> timeline{
        {0.55f, "first", 0.5f},  {2.0f, "first", 1.0f},  {3.6f, "first", 0.5f},   {4.65f, "second", 0.4f},
        {6.0f, "second", 0.8f},  {8.8f, "third", 0.5f},  {10.5f, "third", 1.0f},
    };
    for (const Sample& s : timeline) {
        const Shown shown = At(s.t);
        EXPECT_EQ(shown.text, s.text) << "at " << s.t << " s";
        EXPECT_NEAR(shown.alpha, s.alpha, 0.1f) << "at " << s.t << " s";
    }
    EXPECT_NEAR(At(13.0f).alpha, 0.0f, 1e-6f);
    EXPECT_TRUE(queue->textList.empty());
    EXPECT_FALSE(queue->isDisplaying);
}

TEST_F(MessageQueue, a_message_queued_during_the_stay_ends_it_at_once_and_then_stays_its_full_time) {
    queue->Receive_Text("first", Color{1, 1, 1, 1}, 10);
    EXPECT_EQ(At(2.0f).text, "first");
    queue->Receive_Text("second", Color{1, 1, 1, 1}, 2);
    EXPECT_TRUE(queue->isWaiting);
    // The first fades out from 2 s to 3 s instead of staying until 11 s.
    EXPECT_NEAR(At(2.5f).alpha, 0.5f, 0.1f);
    EXPECT_EQ(At(3.5f).text, "second");
    EXPECT_FALSE(queue->isWaiting);
    EXPECT_NEAR(At(5.9f).alpha, 1.0f, 1e-6f);  // in until 4.1 s, stays until 6.1 s
    EXPECT_LT(At(6.6f).alpha, 1.0f);
}

TEST_F(MessageQueue, a_message_queued_during_a_fade_out_is_cut_short_right_after_its_fade_in) {
    queue->Receive_Text("first", Color{1, 1, 1, 1}, 1);
    At(2.5f);  // fading out
    queue->Receive_Text("second", Color{1, 1, 1, 1}, 5);
    EXPECT_TRUE(queue->isWaiting);
    EXPECT_EQ(At(3.3f).text, "second");
    EXPECT_NEAR(At(4.1f).alpha, 1.0f, 0.06f);
    // No five-second stay: it is fading out by 4.6 s and gone by 5.2 s.
    EXPECT_LT(At(4.6f).alpha, 0.7f);
    At(5.3f);
    EXPECT_TRUE(queue->textList.empty());
}

TEST_F(MessageQueue, a_message_of_no_display_time_fades_in_and_straight_out) {
    queue->Receive_Text("blink", Color{1, 1, 1, 1}, 0);
    EXPECT_NEAR(At(1.0f).alpha, 1.0f, 0.06f);
    EXPECT_LT(At(1.3f).alpha, 0.8f);
    At(2.2f);
    EXPECT_TRUE(queue->textList.empty());
}

TEST_F(MessageQueue, zero_or_broken_fade_times_show_and_hide_in_a_frame) {
    queue->Fade_In_Time = 0;
    queue->Fade_Out_Time = std::nanf("");
    queue->Receive_Text("flash", Color{1, 1, 1, 1}, 0.2f);
    EXPECT_NEAR(At(0.05f).alpha, 1.0f, 1e-6f);
    At(0.5f);
    EXPECT_NEAR(text->color.a, 0.0f, 1e-6f);
    EXPECT_TRUE(queue->textList.empty());
}

TEST(MessageQueueSetup, a_line_without_a_text_widget_warns_and_removes_itself) {
    platform::LogCapture log;
    ControlWorld world;
    auto* queue = world.Make("Message")->AddComponent<UI_Text_Control_CS>();
    platform::Ref<UI_Text_Control_CS> ref(queue);
    world.Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "'UI_Text_Control_CS' needs a Text on 'Message'."));
}
