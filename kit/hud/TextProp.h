#pragma once
// One queued HUD message.
#include <string>

#include "platform/math/vector.h"

namespace Varnak::Ostrak {

struct TextProp {
    std::string textString;      ///< the message
    platform::Color textColor;   ///< its colour; the alpha is the opacity it fades in to
    float displayTime = 0.0f;    ///< s it stays between its fades

    TextProp() = default;
    TextProp(std::string newString, platform::Color newColor, float newTime)
        : textString(std::move(newString)), textColor(newColor), displayTime(newTime) {}
};

}  // namespace Varnak::Ostrak
