#pragma once
// Interactive widgets: the Selectable base (interactable, target graphic, colour states) and Button.
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Text;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};   ///< the dimmed look of a widget that is not interactable
};

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;   ///< tinted by the state; defaults to the graphic on the same object
    ColorBlock colors;

    /// Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    /// Applies the colour of the current state to the target graphic.
    void RefreshTint();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerEnter(const PointerEventData&) override { hovered_ = true; }
    void OnPointerExit(const PointerEventData&) override { hovered_ = false; }
    void OnPointerDown(const PointerEventData&) override { pressed_ = true; }
    void OnPointerUp(const PointerEventData&) override { pressed_ = false; }
    static void Describe(TypeBuilder<Selectable>& t);

private:
    bool pressed_ = false, hovered_ = false;
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    /// The text on a child (first found), or null.
    Text* text() const;
    /// Clicks as a pointer would (when interactable).
    void Press();
    void OnPointerClick(const PointerEventData&) override;
    static void Describe(TypeBuilder<Button>& t);
};

}  // namespace platform
