/*
 * Scrolls a text from right to left across the screen and brings it back in from the right. Start
 * finds the unset references and places the text just outside the right edge; Update moves it and
 * wraps it round. Both rely on Half_Width, which measures the text in screen pixels.
 */
#include "game/setup/Menu_Briefing_CS.h"

#include <algorithm>

#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/services/app.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Menu_Briefing_CS> type("Menu_Briefing_CS", [](auto& t) {
    using C = Menu_Briefing_CS;
    t.template base<platform::Component>();
    t.field("scrollSpeed", &C::scrollSpeed);
    t.field("Text_Rect", &C::Text_Rect);
    t.field("Canvas_Scaler", &C::Canvas_Scaler);
});
}  // namespace

// This also refreshes scaleOffset, which Update uses for its step, so it must run before the move.
// On a screen 1280 wide with a reference width of 1920 the scale is about 0.67, and a text 600
// wide gives a half width of 200.
float Menu_Briefing_CS::Half_Width() {
    const float screenWidth = static_cast<float>(platform::App::ScreenWidth());
    const platform::CanvasScaler* scaler = Canvas_Scaler.get();
    scaleOffset = scaler && scaler->referenceResolution.x > 0 ? screenWidth / scaler->referenceResolution.x : 1.0f;
    float width = Text_Rect ? Text_Rect->size().x : 0.0f;
    // A line that does not wrap may run past its rectangle: the banner is as long as the line.
    if (const auto* text = Text_Rect ? Text_Rect->gameObject().GetComponent<platform::Text>() : nullptr; text && text->horizontalOverflow == platform::HorizontalWrapMode::Overflow)
        width = std::max(width, text->preferredWidth());
    return width * scaleOffset * 0.5f;
}

void Menu_Briefing_CS::Start() {
    if (!Text_Rect) Text_Rect = GetComponent<platform::RectTransform>();
    if (!Canvas_Scaler) Canvas_Scaler = GetComponentInParent<platform::CanvasScaler>();
    if (!Text_Rect) return;
    platform::Vector3 p = Text_Rect->transform().position();
    p.x = Half_Width() + static_cast<float>(platform::App::ScreenWidth());
    Text_Rect->transform().setPosition(p);
}

void Menu_Briefing_CS::Update() {
    if (!Text_Rect) return;
    // Measuring again each frame lets the banner follow a changed text or screen size.
    const float half = Half_Width();
    platform::Vector3 p = Text_Rect->transform().position();
    p.x -= scrollSpeed * platform::Time::deltaTime() * scaleOffset;
    // The position is treated as the text's middle: with a half width of 200 on a 1280 screen, it
    // wraps below -200, when fully out of sight, and returns at 1480.
    if (p.x < -half) p.x = half + static_cast<float>(platform::App::ScreenWidth());
    Text_Rect->transform().setPosition(p);
}

}  // namespace Varnak::Ostrak
