#pragma once
// Menu sprites: white shapes for the UI to tint. Sizes in pixels; row 0 is the top. Bad sizes throw
// std::invalid_argument naming the sprite and the parameter.
#include "authoring/textures/image.h"

namespace authoring::sprites {

/// A bold chevron pointing right, for previous / next buttons (turned for the other directions).
Image menu_chevron(int size);
/// A rounded panel that shades from white at the top to `bottomShade` grey at the bottom.
Image menu_panel(int width, int height, float cornerRadius, float bottomShade);
/// A focus frame: a rounded outline `border` pixels wide with a soft glow `glow` pixels outside it.
Image menu_focus(int size, float cornerRadius, float border, float glow);

}  // namespace authoring::sprites
