/*
 * Places UI rectangles inside their parents and converts between their local units and screen px.
 * Layout turns anchors, pivot, size and position into a local rect and a transform position, and
 * remembers the parent rect, reference point and transform version for the next call. The screen
 * queries combine that stored rect with the transform as it is now, so field changes show only
 * after another Layout.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/game_object.h"

namespace platform {

namespace {
const Register<RectTransform> rectTransformType("RectTransform", [](TypeBuilder<RectTransform>& t) { RectTransform::Describe(t); });

bool finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

ScreenMap ScreenMap::Of(const Component& c) {
    const Transform& t = c.transform();
    Vector3 o = t.TransformPoint({0, 0, 0});
    Vector3 x = t.TransformPoint({1, 0, 0}) - o;
    Vector3 y = t.TransformPoint({0, 1, 0}) - o;
    return {{o.x, o.y}, {x.x, x.y}, {y.x, y.y}};
}

void RectTransform::Layout(const Rect& parent) {
    parentRect_ = parent;
    Transform& t = transform();
    Vector3 lp = t.localPosition();
    // A move through the transform since the last layout becomes the new anchored position.
    if (laid_ && t.version() != laidVersion_) anchoredPosition = Vector2(lp.x, lp.y) - reference_;
    if (!finite(anchoredPosition)) anchoredPosition = {};
    if (!finite(sizeDelta)) sizeDelta = {};

    float ax0 = parent.x + anchorMin.x * parent.width, ax1 = parent.x + anchorMax.x * parent.width;
    float ay0 = parent.y + anchorMin.y * parent.height, ay1 = parent.y + anchorMax.y * parent.height;
    // In a parent 800 wide, anchors at 0.25 and 0.75 span 200 to 600; a sizeDelta of -20 gives a
    // width of 380, and a centred pivot puts the reference at 400.
    float w = std::max(0.0f, ax1 - ax0 + sizeDelta.x), h = std::max(0.0f, ay1 - ay0 + sizeDelta.y);
    reference_ = {ax0 + (ax1 - ax0) * pivot.x, ay0 + (ay1 - ay0) * pivot.y};
    rect_ = {-pivot.x * w, -pivot.y * h, w, h};
    Vector2 want = reference_ + anchoredPosition;
    if (lp.x != want.x || lp.y != want.y) t.setLocalPosition({want.x, want.y, lp.z});
    // Taken after the write above, so that the layout's own placement is not mistaken for an
    // outside move next time.
    laidVersion_ = t.version();
    laid_ = true;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (!std::isfinite(size)) return;
    // Solves the width formula of Layout for sizeDelta: a size of 380 over a span of 400 gives
    // -20. The parent rect is the one from the last layout, empty before the first.
    if (axis == 0) sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parentRect_.width;
    else sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parentRect_.height;
    Layout(parentRect_);
}

void RectTransform::GetWorldCorners(Vector3 (&out)[4]) const {
    ScreenMap m = ScreenMap::Of(*this);
    const Rect& r = rect_;
    Vector2 c[4] = {m(r.x, r.y), m(r.x, r.y + r.height), m(r.x + r.width, r.y + r.height), m(r.x + r.width, r.y)};
    for (int i = 0; i < 4; ++i) out[i] = Vector3(c[i]);
}

Vector2 RectTransform::screenCenter() const {
    ScreenMap m = ScreenMap::Of(*this);
    return m(rect_.x + rect_.width * 0.5f, rect_.y + rect_.height * 0.5f);
}

bool RectTransform::ScreenToLocal(Vector2 p, Vector2& local) const {
    ScreenMap m = ScreenMap::Of(*this);
    float det = m.axisX.x * m.axisY.y - m.axisX.y * m.axisY.x;
    // The negated form also rejects a NaN determinant.
    if (!(std::fabs(det) > 1e-12f)) return false;  // zero scale: nothing can be hit
    Vector2 d = p - m.origin;
    // Inverts the 2 x 2 map by Cramer's rule, so rotation and uneven scale are covered. At scale 2
    // the determinant is 4, and an offset of (10, 6) px becomes (5, 3).
    local = {(d.x * m.axisY.y - d.y * m.axisY.x) / det, (m.axisX.x * d.y - m.axisX.y * d.x) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    Vector2 l;
    if (!ScreenToLocal(p, l)) return false;
    return l.x >= rect_.x && l.y >= rect_.y && l.x <= rect_.x + rect_.width && l.y <= rect_.y + rect_.height;
}

}  // namespace platform
