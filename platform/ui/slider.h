#pragma once
// Slider: a value between a minimum and a maximum, set by pressing and dragging along its rect.
#include "platform/ui/selectable.h"

namespace platform {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;     ///< stretched from the start to the value, optional
    Ref<RectTransform> handleRect;   ///< placed at the value, optional
    UiEvent<float> onValueChanged;

    float value() const;
    /// Clamped to the range (and rounded for whole numbers); notifies when it changed.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0..1 along the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void Start() override { refreshVisuals(); }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    static void Describe(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;
    void fromPointer(const PointerEventData& e);
    void refreshVisuals();
    float value_ = 0;
};

}  // namespace platform
