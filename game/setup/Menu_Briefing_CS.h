#pragma once
// The battle setup's briefing: a line of text that scrolls right to left across the screen and
// comes round again.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {
class CanvasScaler;
class RectTransform;
}  // namespace platform

namespace Varnak::Ostrak {

class Menu_Briefing_CS : public platform::Component {
public:
    float scrollSpeed = 256.0f;  ///< px per second at the canvas's reference resolution
    platform::Ref<platform::RectTransform> Text_Rect;       ///< the text's rectangle; its own object's when unset
    platform::Ref<platform::CanvasScaler> Canvas_Scaler;    ///< the canvas's scaler; found above when unset
    float scaleOffset = 1.0f;    ///< screen width over the reference width

    void Start() override;
    void Update() override;

private:
    float Half_Width();
};

}  // namespace Varnak::Ostrak
