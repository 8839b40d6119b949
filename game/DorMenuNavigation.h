#pragma once
// Menus without a pointer: the d-pad, the left stick or the arrow keys move a visible focus between
// the controls of the screen on top, "Submit" (A, Enter) presses the focused one and "Cancel"
// (B, Escape) goes back one screen. Left and right change a focused dropdown, slider or toggle in
// place; Submit steps a dropdown on and flips a toggle. The focus frame hides again once the mouse
// or a finger is used.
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

    /// The control holding the focus, or null.
    platform::Selectable* Focused() const { return focused_.get(); }
    /// True while the focus frame is shown (the pad or keys were used last).
    bool Showing() const { return showing_; }
    /// The controls that can take the focus now: interactable ones under the first scope shown.
    std::vector<platform::Selectable*> Candidates() const;
    /// The nearest candidate from `from` in direction `dir` (unit, screen px axes), or null.
    static platform::Selectable* Neighbour(const std::vector<platform::Selectable*>& controls,
                                           const platform::Selectable& from, platform::Vector2 dir);
    /// Changes a dropdown, slider or toggle by one step left (-1) or right (+1); false for a
    /// control that has no value to change (a button).
    static bool Adjust(platform::Selectable& control, int direction);
    /// What Submit does to `control`: a button is pressed, a dropdown steps on (wrapping), a toggle flips.
    static void Submit(platform::Selectable& control);
    /// Slider steps per full range when the slider does not use whole numbers.
    static constexpr float Slider_Steps = 20;

private:
    /// Fills `out` with the candidates of the first scope shown and returns that scope (or null).
    platform::GameObject* collect(std::vector<platform::Selectable*>& out) const;
    void placeFrame();
    platform::Ref<platform::Selectable> focused_;
    std::vector<platform::Selectable*> candidates_;  // reused every frame
    platform::Ref<platform::GameObject> scope_;
    bool showing_ = false;
    platform::Vector2 heldDir_;
    float heldFor_ = 0, nextRepeat_ = 0;
};

}  // namespace Varnak::Ostrak
