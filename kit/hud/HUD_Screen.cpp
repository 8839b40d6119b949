/*
 * Stateless helpers that answer bad input with a usable value: scales and ratios fall back to
 * finite numbers, and a missing image is a null that Show accepts.
 */
#include "kit/hud/HUD_Screen.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/screen.h"

namespace Varnak::Ostrak::HUD_Screen {

float Width() { return static_cast<float>(platform::RenderScreen::width()); }
float Height() { return static_cast<float>(platform::RenderScreen::height()); }

float Canvas_Scale(const platform::CanvasScaler* scaler) {
    // Written as a negated comparison so that a NaN width is caught along with 0 and below. A 1920
    // px screen over a reference of 1280 gives 1.5.
    if (!scaler || !(scaler->referenceResolution.x > 0.0f)) return 1.0f;
    const float s = Width() / scaler->referenceResolution.x;
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

float Fill_Ratio(float value, float full) {
    // Must come first: NaN fails the test below and would read as a full bar for any positive
    // value.
    if (std::isnan(full)) return 0.0f;
    float fill = full > 0.0f ? value / full : (value > 0.0f ? 1.0f : 0.0f);
    // An infinite value over a finite full reads 1; a NaN quotient reads 0.
    if (!std::isfinite(fill)) fill = fill > 0.0f ? 1.0f : 0.0f;
    return fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

platform::Image* Find_Image(const platform::Scene& scene, const std::string& name) {
    platform::GameObject* go = scene.Find(name);
    return go ? go->GetComponent<platform::Image>() : nullptr;
}

platform::Image* Find_Image_Or_Warn(const platform::Component& part, const std::string& name) {
    platform::Image* image = Find_Image(part.gameObject().scene(), name);
    if (!image) platform::Log::Warning(name + " cannot be found in the scene.");
    return image;
}

void Show(platform::Image* image, bool on) {
    if (image && image->enabled() != on) image->setEnabled(on);
}

}  // namespace Varnak::Ostrak::HUD_Screen
