/*
 * Keeps a smoothed frame time in Update and draws it as text in OnGUI.
 */
#include "game/fpsDisplay.h"

#include <cstdio>

#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/services/app.h"
#include "platform/ui/gui.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<fpsDisplay> type("fpsDisplay", [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

// Each frame moves the value a tenth of the way to the newest frame time: from 0, steady 20 ms
// frames give 2 ms, then 3.8 ms. Early readings are therefore low, and single slow frames are
// damped. Unscaled time keeps the reading independent of the time scale.
void fpsDisplay::Update() { deltaTime += (platform::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string fpsDisplay::Label() const {
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, fps);
    return text;
}

void fpsDisplay::OnGUI() {
    const int w = platform::App::ScreenWidth(), h = platform::App::ScreenHeight();
    platform::GUIStyle style;
    style.fontSize = h * 2 / 20;
    style.alignment = platform::TextAnchor::UpperLeft;
    style.textColor = platform::Color::white();
    platform::GUI::Label(platform::Rect{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)}, Label(), style);
}

}  // namespace Varnak::Ostrak
