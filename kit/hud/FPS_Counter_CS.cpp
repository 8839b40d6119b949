/*
 * Counts its own updates and, once half a second has passed, writes count over elapsed time and
 * starts a new count.
 */
#include "kit/hud/FPS_Counter_CS.h"

#include <string>

#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<FPS_Counter_CS> type("FPS_Counter_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("thisText", &FPS_Counter_CS::thisText);
});
}  // namespace

void FPS_Counter_CS::Start() {
    if (!thisText) thisText = GetComponent<platform::Text>();
    // Keeps the time before Start out of the first reading.
    previousTime = platform::Time::realtimeSinceStartup();
}

void FPS_Counter_CS::Update() {
    ++ignoredFrames;
    const float now = platform::Time::realtimeSinceStartup();
    deltaTime = now - previousTime;
    if (!(deltaTime >= 0.5f)) return;
    // The cast drops the fraction: 31 frames in 0.51 s show as 60.
    if (thisText) thisText->text = std::to_string(static_cast<int>(ignoredFrames / deltaTime)) + " FPS";
    ignoredFrames = 0;
    previousTime = now;
}

}  // namespace Varnak::Ostrak
