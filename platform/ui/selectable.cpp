/*
 * Keeps the pointer state of interactive widgets, tints their graphic to match and turns clicks
 * into button events. Pointer events only set the pressed and hovered flags; the graphic changes
 * when RefreshTint runs. A widget is registered with its scene's UiWorld while it is enabled. A
 * button's pointer clicks and its Press message share one path to onClick.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "platform/ui/canvas.h"

namespace platform {

template <> struct FieldCodec<ColorBlock> {
    static std::string expected() {
        return "{\"normalColor\", \"highlightedColor\", \"pressedColor\", \"disabledColor\"} colours";
    }
    static void read(const nlohmann::json& j, ColorBlock& out, LoadContext& ctx) {
        if (!j.is_object()) { ctx.Fail(expected()); return; }
        // Keys left out keep the colours already in the block, so data may override just one of
        // the four. Push and Pop bracket each key, so that a failure is reported under it.
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx.Push(it.key());
            Color* c = it.key() == "normalColor" ? &out.normalColor : it.key() == "highlightedColor" ? &out.highlightedColor
                     : it.key() == "pressedColor" ? &out.pressedColor : it.key() == "disabledColor" ? &out.disabledColor : nullptr;
            if (c) FieldCodec<Color>::read(it.value(), *c, ctx);
            else ctx.Fail(expected());
            ctx.Pop();
        }
    }
    static void remap(ColorBlock&, const CloneContext&) {}
};

namespace {
const Register<Selectable> selectableType("Selectable", [](TypeBuilder<Selectable>& t) { Selectable::Describe(t); });
const Register<Button> buttonType("Button", [](TypeBuilder<Button>& t) { Button::Describe(t); });
}  // namespace

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable);
    t.field("targetGraphic", &Selectable::targetGraphic);
    t.field("colors", &Selectable::colors);
}

void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    // A target set in the data is kept; the lookup only fills an empty one.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { UiWorld::Of(gameObject().scene()).AddSelectable(this); }

void Selectable::OnDisable() {
    // Cleared before the tint is refreshed, so that a widget disabled under a pointer does not
    // keep its pressed look or come back with it.
    pressed_ = hovered_ = false;
    UiWorld::Of(gameObject().scene()).RemoveSelectable(this);
    RefreshTint();
}

void Selectable::RefreshTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Order decides here: disabled beats pressed, and pressed beats hovered. It tests the
    // interactable field alone, so a disabled component whose field is still true gets its normal
    // colour.
    if (!interactable) g->tint = colors.disabledColor;
    else if (pressed_) g->tint = colors.pressedColor;
    else if (hovered_) g->tint = colors.highlightedColor;
    else g->tint = colors.normalColor;
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.base<Selectable>();
    t.field("onClick", &Button::onClick);
    t.message("Press", &Button::Press);
}

Text* Button::text() const { return gameObject().GetComponentInChildren<Text>(); }

void Button::Press() {
    // The check sits here so that it holds for the message and for pointer clicks alike.
    if (IsInteractable()) onClick.Invoke(*this);
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace platform
