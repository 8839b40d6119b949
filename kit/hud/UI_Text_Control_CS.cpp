/*
 * Runs the message queue as a chain of coroutines. Update starts the front message when nothing is
 * shown, then Fade_In, Keep_Displaying and Fade_Out follow one another, and the last one removes
 * the message and frees the line. isDisplaying holds Update back for the whole chain, so two
 * messages never fade at once.
 */
#include "kit/hud/UI_Text_Control_CS.h"

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Text_Control_CS> type("UI_Text_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Fade_In_Time", &UI_Text_Control_CS::Fade_In_Time);
    t.field("Fade_Out_Time", &UI_Text_Control_CS::Fade_Out_Time);
    t.routine("Fade_In", &UI_Text_Control_CS::Fade_In);
    t.routine("Keep_Displaying", &UI_Text_Control_CS::Keep_Displaying);
    t.routine("Fade_Out", &UI_Text_Control_CS::Fade_Out);
});
}  // namespace

void UI_Text_Control_CS::Start() {
    thisText = GetComponent<platform::Text>();
    if (!thisText) {
        platform::Log::Warning("'UI_Text_Control_CS' needs a Text on '" + gameObject().name() + "'.");
        platform::Destroy(this);
        return;
    }
    thisText->text.clear();
}

// Only a message that arrives while another is on screen raises isWaiting; on an idle line it just
// waits for the next Update.
void UI_Text_Control_CS::Receive_Text(const std::string& tempString, const platform::Color& currentColor, float tempTime) {
    textList.emplace_back(tempString, currentColor, tempTime);
    if (isDisplaying) isWaiting = true;
}

// The message stays at the front of the queue while shown, because Keep_Displaying still reads its
// display time from there.
void UI_Text_Control_CS::Update() {
    if (textList.empty() || isDisplaying || !thisText) return;
    isDisplaying = true;
    thisText->text = textList.front().textString;
    thisText->color = textList.front().textColor;
    StartCoroutine(Fade_In());
}

void UI_Text_Control_CS::Set_Alpha(float alpha) {
    if (thisText) thisText->color.a = alpha;
}

platform::Routine UI_Text_Control_CS::Fade_In() {
    // The message's own opacity is read before the first Set_Alpha overwrites it. A colour with
    // alpha 0.8 thus fades from 0 to 0.8.
    const float target = thisText ? thisText->color.a : 1.0f;
    // A fade time of zero skips the loop, so the division by it never happens.
    for (float t = 0.0f; t < Fade_In_Time; t += platform::Time::deltaTime()) {
        Set_Alpha(platform::Mathf::Lerp(0.0f, target, t / Fade_In_Time));
        co_await platform::NextFrame{};
    }
    // The loop ends without drawing the last step, so the exact opacity is set here.
    Set_Alpha(target);
    StartCoroutine(Keep_Displaying());
}

platform::Routine UI_Text_Control_CS::Keep_Displaying() {
    const float displayTime = textList.empty() ? 0.0f : textList.front().displayTime;
    for (float t = 0.0f; t < displayTime; t += platform::Time::deltaTime()) {
        // The flag is used up here. If it was raised during the fade-in, the message goes straight
        // on to its fade-out.
        if (isWaiting) {
            isWaiting = false;
            break;
        }
        co_await platform::NextFrame{};
    }
    StartCoroutine(Fade_Out());
}

platform::Routine UI_Text_Control_CS::Fade_Out() {
    const float start = thisText ? thisText->color.a : 0.0f;
    for (float t = 0.0f; t < Fade_Out_Time; t += platform::Time::deltaTime()) {
        Set_Alpha(platform::Mathf::Lerp(start, 0.0f, t / Fade_Out_Time));
        co_await platform::NextFrame{};
    }
    Set_Alpha(0.0f);
    // The shown message leaves the queue before the line is declared free, or Update would start
    // the same one again.
    if (!textList.empty()) textList.pop_front();
    isDisplaying = false;
}

}  // namespace Varnak::Ostrak
