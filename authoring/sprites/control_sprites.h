#pragma once
// Pictures of how a control scheme is held: the device drawn in grey with the controls the scheme
// uses in white, for the UI to tint. Sizes in pixels; row 0 is the top. A bad size or an unknown
// layout throws std::invalid_argument naming the sprite and the parameter.
#include <string_view>

#include "authoring/textures/image.h"

namespace authoring::sprites {

/// `layout`: "keyboard_mouse" (W A S D and the mouse), "mouse_pointer" (the keys and a pointer on
/// the screen), "touch_one_stick", "touch_two_sticks" (a phone with its on-screen controls),
/// "gamepad" (both sticks and the face buttons) or "gamepad_triggers" (the triggers and bumpers).
Image control_layout(int width, int height, std::string_view layout);

}  // namespace authoring::sprites
