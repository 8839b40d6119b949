/*
 * Shows the remaining time and then takes off the frame's length, so the text is the value from
 * before the subtraction.
 */
#include "game/Timer.h"

#include <cmath>

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Timer> type("Timer", [](auto& t) {
    t.template base<platform::Component>();
    t.field("timerText", &Timer::timerText);
    t.field("time", &Timer::time);
});
}  // namespace

// 59.6 s reads "0:60": the seconds are rounded on their own, as the countdown always showed them.
std::string Timer::Format(float t, std::string* minutes, std::string* seconds) {
    // Negative, infinite and NaN times become 0 first, because converting the last two to an
    // integer is undefined.
    if (!std::isfinite(t) || t < 0.0f) t = 0.0f;
    const std::string m = std::to_string(static_cast<long long>(t) / 60);
    // There is no padding: 125.4 s reads "2:5".
    const std::string s = std::to_string(std::llround(std::fmod(t, 60.0f)));
    if (minutes) *minutes = m;
    if (seconds) *seconds = s;
    return m + ":" + s;
}

void Timer::Update() {
    const std::string shown = Format(time, &minutes, &seconds);
    if (timerText) timerText->text = shown;
    time -= platform::Time::deltaTime();
    // The negated test is also true for NaN, so a broken time restarts the countdown too.
    if (!(time > 0.0f)) {
        time = Restart_Time;
        platform::Log::Line("time end");
    }
}

}  // namespace Varnak::Ostrak
