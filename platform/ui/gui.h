#pragma once
// The immediate-mode GUI pass: calls made from OnGUI hooks draw for that frame only. Rects are in
// screen px with the origin at the TOP left, unlike the rest of the UI.
#include <string_view>

#include "platform/math/vector.h"
#include "platform/ui/text.h"

namespace platform {

class UiDrawList;

struct GUIStyle {
    int fontSize = 14;                            ///< px; 0 or less reads as 14
    Color textColor = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
};

class GUI {
public:
    /// Draws `text` in `position` (px, top-left origin) on top of every canvas.
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style = {});
    /// Where labels go this frame (set by the UI module); null outside a frame: calls are ignored.
    static void SetTarget(UiDrawList* list, float screenHeight);
};

}  // namespace platform
