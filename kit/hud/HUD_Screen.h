#pragma once
// Screen facts and scene look-ups the HUD components share.
#include <string>

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak::HUD_Screen {

/// Current screen size in px.
float Width();
float Height();
/// Screen width over the scaler's reference width: canvas units to px; 1 without a scaler.
float Canvas_Scale(const platform::CanvasScaler* scaler);
/// value / full kept in 0..1 and finite for any values; a full value of 0 or less reads 1 while
/// the value is above 0 (a part never given hit points), else 0; a full value that is not a number reads 0.
float Fill_Ratio(float value, float full);
/// The image on the active scene object of that name, or null.
platform::Image* Find_Image(const platform::Scene& scene, const std::string& name);

/// The named scene image a tank's HUD part drives, or null after the warning "<name> cannot be found in the scene.".
platform::Image* Find_Image_Or_Warn(const platform::Component& part, const std::string& name);
/// Shows or hides an image (none: nothing).
void Show(platform::Image* image, bool on);

}  // namespace Varnak::Ostrak::HUD_Screen
