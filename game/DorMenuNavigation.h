#pragma once
// Menus without a pointer: the d-pad, the left stick or the arrow keys move a visible focus between
// the buttons of the screen on top, "Submit" (A, Enter) presses the focused one and "Cancel"
// (B, Escape) goes back one screen. The focus frame hides again once the mouse or a finger is used.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace Varnak::Ostrak {

class DorMenuNavigation : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> Scopes;  ///< screens by priority: the first one shown holds the focus
    platform::Ref<platform::RectTransform> Focus_Frame;       ///< drawn around the focused button
    float Frame_Margin = 8;                                   ///< canvas units the frame stands out
    float Repeat_Delay = 0.4f;                                ///< s a held direction waits before repeating
    float Repeat_Interval = 0.15f;                            ///< s between repeats

    void Update() override;

    /// The button holding the focus, or null.
    platform::Button* Focused() const { return focused_.get(); }
    /// True while the focus frame is shown (the pad or keys were used last).
    bool Showing() const { return showing_; }
    /// The buttons that can take the focus now: interactable ones under the first scope shown.
    std::vector<platform::Button*> Candidates() const;
    /// The nearest candidate from `from` in direction `dir` (unit, screen px axes), or null.
    static platform::Button* Neighbour(const std::vector<platform::Button*>& buttons, const platform::Button& from,
                                       platform::Vector2 dir);

private:
    void placeFrame();
    platform::Ref<platform::Button> focused_;
    platform::Ref<platform::GameObject> scope_;
    bool showing_ = false;
    platform::Vector2 heldDir_;
    float heldFor_ = 0, nextRepeat_ = 0;
};

}  // namespace Varnak::Ostrak
