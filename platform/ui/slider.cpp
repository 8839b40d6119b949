/*
 * Holds a number in a range, set by code or by dragging, and shows it through the anchors of a
 * fill and a handle. A pointer position becomes a fraction of the track, then a value, which is
 * clamped, stored, drawn and at last announced if it changed. Changes made through the setters
 * pass through clampValue, and value() clamps again on reading, so later changes to the range or
 * to wholeNumbers are respected. The fill and handle take their new place at their next layout.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/render_codecs.h"

namespace platform {

template <> struct EnumNames<SliderDirection> {
    static constexpr std::array<std::pair<std::string_view, SliderDirection>, 4> values{{
        {"LeftToRight", SliderDirection::LeftToRight}, {"RightToLeft", SliderDirection::RightToLeft},
        {"BottomToTop", SliderDirection::BottomToTop}, {"TopToBottom", SliderDirection::TopToBottom}}};
};
template <> struct FieldCodec<SliderDirection> : NamedEnumCodec<SliderDirection> {};

namespace {
const Register<Slider> sliderType("Slider", [](TypeBuilder<Slider>& t) { Slider::Describe(t); });
}  // namespace

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>();
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    // Bound to the stored number itself, so a loaded value skips the setter: no event is sent and
    // the visuals are not refreshed by it.
    t.field("value", &Slider::value_);
    t.field("onValueChanged", &Slider::onValueChanged);
}

float Slider::clampValue(float v) const {
    // The ends may be given in either order, while std::clamp needs the lower one first. A value
    // that is not finite becomes the lower end.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return clampValue(value_); }

void Slider::SetValueWithoutNotify(float v) {
    value_ = clampValue(v);
    refreshVisuals();
}

void Slider::setValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    // Both sides are clamped values, so a request that lands on the same number stays silent: with
    // whole numbers, going from 4 to 4.3 sends nothing. The visuals are already updated when
    // listeners run.
    if (value_ != before) onValueChanged.Invoke(*this, value_);
}

float Slider::normalizedValue() const {
    // Avoids 0 / 0 on an empty range. Reversed ends need no special case: 7.5 between 10 and 0
    // gives -2.5 / -10 = 0.25.
    if (minValue == maxValue) return 0;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::fromPointer(const PointerEventData& e) {
    if (!IsInteractable()) return;
    // The track is the fill's or the handle's parent when there is one, else the slider itself.
    RectTransform* area = GetComponent<RectTransform>();
    // The handle's anchors are fractions of its parent's rect, so measuring the pointer in that
    // same rect puts the handle under the pointer.
    if (RectTransform* h = handleRect.get(); h && h->transform().parent())
        if (auto* p = h->transform().parent()->gameObject().GetComponent<RectTransform>()) area = p;
    Vector2 local;
    if (!area || !area->ScreenToLocal(e.position, local)) return;
    const Rect r = area->rect();
    float t = 0;
    switch (direction) {
    // On a track from -100 to 100, a pointer at -50 gives 50 / 200 = 0.25, or 0.75 when the
    // direction is reversed. Points beyond the ends are limited later by setNormalizedValue.
    case SliderDirection::LeftToRight: t = r.width > 0 ? (local.x - r.x) / r.width : 0; break;
    case SliderDirection::RightToLeft: t = r.width > 0 ? 1 - (local.x - r.x) / r.width : 0; break;
    case SliderDirection::BottomToTop: t = r.height > 0 ? (local.y - r.y) / r.height : 0; break;
    case SliderDirection::TopToBottom: t = r.height > 0 ? 1 - (local.y - r.y) / r.height : 0; break;
    }
    setNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // The base handler must still run here, or the slider would never count as pressed.
    Selectable::OnPointerDown(e);
    fromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) { fromPointer(e); }

// Touches only the anchors along the slider's axis. At 0.25 a forward fill spans 0 to 0.25 with
// the handle at 0.25; a reversed one spans 0.75 to 1 with the handle at 0.75.
void Slider::refreshVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int a = horizontal ? 0 : 1;
    auto set = [](Vector2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* f = fillRect.get()) {
        set(f->anchorMin, a, reverse ? 1 - t : 0);
        set(f->anchorMax, a, reverse ? 1 : t);
    }
    if (RectTransform* h = handleRect.get()) {
        set(h->anchorMin, a, reverse ? 1 - t : t);
        set(h->anchorMax, a, reverse ? 1 - t : t);
    }
}

}  // namespace platform
