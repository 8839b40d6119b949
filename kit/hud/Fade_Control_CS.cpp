/*
 * Moves the listener's volume and the cover's alpha in opposite directions, one step per frame,
 * with both coroutines going through Set.
 */
#include "kit/hud/Fade_Control_CS.h"

#include "platform/audio/audio.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Fade_Control_CS> type("Fade_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Fade_Image", &Fade_Control_CS::Fade_Image);
    t.field("Fade_Time", &Fade_Control_CS::Fade_Time);
    t.routine("Fade_In", &Fade_Control_CS::Fade_In);
    t.routine("Fade_Out", &Fade_Control_CS::Fade_Out);
});
}  // namespace

void Fade_Control_CS::Start() {
    if (!Fade_Image) Fade_Image = GetComponent<platform::Image>();
    StartCoroutine(Fade_In());
}

void Fade_Control_CS::Set(float volume, float cover) {
    platform::AudioListener::setVolume(volume);
    if (Fade_Image) Fade_Image->color.a = cover;
}

platform::Routine Fade_Control_CS::Fade_In() {
    // A fade time of 0 or less skips the loop, so the division below never meets a zero. At 0.25 s
    // of a 1 s fade, volume is 0.25 and the cover's alpha 0.75.
    for (float t = 0.0f; t < Fade_Time; t += platform::Time::deltaTime()) {
        Set(t / Fade_Time, 1.0f - t / Fade_Time);
        co_await platform::NextFrame{};
    }
    // The loop ends before t / Fade_Time reaches 1, so this step brings full volume and clears the
    // last trace of the cover.
    Set(1.0f, 0.0f);
}

platform::Routine Fade_Control_CS::Fade_Out() {
    // No final step: the caller changes the scene after Fade_Time, and the next scene fades in.
    for (float t = 0.0f; t < Fade_Time; t += platform::Time::deltaTime()) {
        Set(1.0f - t / Fade_Time, t / Fade_Time);
        co_await platform::NextFrame{};
    }
}

}  // namespace Varnak::Ostrak
