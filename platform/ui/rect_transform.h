#pragma once
// Rectangles of UI elements: anchors in the parent's rect, a pivot, a size and a position.
// Under a screen-space canvas an element's transform position is in screen px (bottom-left
// origin), so code may move elements through the transform or through the anchored position.
#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/math/vector.h"

namespace platform {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};   ///< 0..1 of the parent's rect, lower-left anchor
    Vector2 anchorMax{0.5f, 0.5f};   ///< 0..1 of the parent's rect, upper-right anchor
    Vector2 pivot{0.5f, 0.5f};       ///< 0..1 of the own rect; the point the position places
    Vector2 anchoredPosition;        ///< canvas units from the anchor reference point to the pivot
    Vector2 sizeDelta{100, 100};     ///< canvas units added to the anchors' span

    /// The own rectangle around the pivot, in canvas units, as of the last layout.
    Rect rect() const { return rect_; }
    Vector2 size() const { return {rect_.width, rect_.height}; }
    /// Sets the size for the current anchors and parent (canvas units).
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// Screen px of the corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 (&out)[4]) const;
    /// The centre of the rect in screen px.
    Vector2 screenCenter() const;
    /// A screen point in the rect's local units (pivot at 0); false when the transform is degenerate.
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    /// Places this element inside `parentRect` (the parent's local rect); keeps moves made through
    /// the transform since the last layout.
    void Layout(const Rect& parentRect);

    static void Describe(TypeBuilder<RectTransform>& t);

private:
    Rect rect_{-50, -50, 100, 100};
    Rect parentRect_{};
    Vector2 reference_;          // anchor reference point of the last layout, parent units
    uint32_t laidVersion_ = 0;
    bool laid_ = false;
};

/// The 2-D affine map of an element's local units to screen px.
struct ScreenMap {
    Vector2 origin, axisX, axisY;
    static ScreenMap Of(const Component& c);
    Vector2 operator()(Vector2 local) const { return origin + axisX * local.x + axisY * local.y; }
    Vector2 operator()(float x, float y) const { return origin + axisX * x + axisY * y; }
};

}  // namespace platform
