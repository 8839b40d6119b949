/*
 * Fits a scene's canvases to the screen, then paints and hit-tests the elements under them.
 * Canvases join and leave the per-scene UiWorld as they are enabled and disabled. Layout sorts
 * them and sets the scales and rectangles that Paint and Raycast read, so it has to run before
 * them, and again after a sortingOrder change. All three start from canvases with no canvas above
 * them and reach nested ones through the tree walk.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/render_codecs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform {

template <> struct EnumNames<ScaleMode> {
    static constexpr std::array<std::pair<std::string_view, ScaleMode>, 2> values{{
        {"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}}};
};
template <> struct FieldCodec<ScaleMode> : NamedEnumCodec<ScaleMode> {};

namespace {
const Register<Canvas> canvasType("Canvas", [](TypeBuilder<Canvas>& t) { Canvas::Describe(t); });
const Register<CanvasScaler> scalerType("CanvasScaler", [](TypeBuilder<CanvasScaler>& t) { CanvasScaler::Describe(t); });

// The search starts at the parent, so a canvas does not count itself; a switched-off canvas above
// still counts.
bool hasCanvasAbove(const Transform& t) {
    for (const Transform* p = t.parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

// Parents come before children because each child's Layout takes its parent's finished rectangle.
// An object without a RectTransform hands its parent's rectangle on unchanged.
void layoutChildren(Transform& t, const Rect& parentRect) {
    for (Transform* ch : t.children()) {
        GameObject& go = ch->gameObject();
        if (!go.activeSelf()) continue;
        Rect r = parentRect;
        if (RectTransform* rt = go.GetComponent<RectTransform>()) {
            rt->Layout(parentRect);
            r = rt->rect();
        }
        layoutChildren(*ch, r);
    }
}

/// A nested canvas switched off hides its subtree, as a top-level one does.
bool hiddenByCanvas(const GameObject& go) {
    const Canvas* c = go.GetComponent<Canvas>();
    return c && !c->enabled();
}

// Draws an object before its children, and siblings in order, so later ones cover earlier ones.
// raycastTree must keep the same order, or clicks would land on a graphic that is covered.
void paintTree(const Transform& t, UiDrawList& list, float scale) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || hiddenByCanvas(go)) return;
    for (auto& c : go.components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        // Invisible hit areas cost no triangles.
        if (!g || !g->enabled() || !(g->drawColor().a > 0)) continue;
        if (RectTransform* rt = g->rectTransform()) {
            UiPainter p{list, ScreenMap::Of(*g), scale};
            g->Paint(p, rt->rect());
        }
    }
    for (const Transform* ch : t.children()) paintTree(*ch, list, scale);
}

// Each match overwrites hit, and the walk follows paint order, so the last match is the topmost
// graphic. Colour is not tested, so a fully transparent graphic still takes hits.
void raycastTree(const Transform& t, Vector2 p, Graphic*& hit) {
    const GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || hiddenByCanvas(go)) return;
    for (auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        if (RectTransform* rt = g->rectTransform(); rt && rt->ContainsScreenPoint(p)) hit = g;
    }
    for (const Transform* ch : t.children()) raycastTree(*ch, p, hit);
}
}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& t) { t.field("sortingOrder", &Canvas::sortingOrder); }

// Without a RectTransform, Layout would set the canvas's scale but skip sizing it and placing its
// children.
void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}
void Canvas::OnEnable() { UiWorld::Of(gameObject().scene()).Add(this); }
// UiWorld holds plain pointers, so a canvas must be taken out before it is destroyed.
void Canvas::OnDisable() { UiWorld::Of(gameObject().scene()).Remove(this); }

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.field("referenceResolution", &CanvasScaler::referenceResolution);
    t.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ScaleFor(float w, float h) const {
    float s = 1;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && w > 0 && h > 0) {
        float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending in log2 space makes opposite changes cancel out. A 2560 x 720 screen with a
        // 1280 x 720 reference gives logs 1 and 0: match 0 yields 2, match 1 yields 1, and match
        // 0.5 yields about 1.41.
        float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
        s = std::exp2(lw + (lh - lw) * m);
    }
    // Layout divides by this value, so zero, negative, tiny, infinite and NaN results fall back to
    // 1.
    return (std::isfinite(s) && s > 1e-4f) ? s : 1.0f;
}

UiWorld& UiWorld::Of(Scene& s) { return s.service<UiWorld>(); }

// Adding twice keeps one entry. A canvas enabled again goes to the back, and so draws above others
// with the same sortingOrder.
void UiWorld::Add(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    sorted_ = false;
}
void UiWorld::Remove(Canvas* c) { std::erase(canvases_, c); }

void UiWorld::AddSelectable(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}
void UiWorld::RemoveSelectable(Selectable* s) { std::erase(selectables_, s); }
void UiWorld::AddAnimated(UiAnimated* a) {
    if (std::find(animated_.begin(), animated_.end(), a) == animated_.end()) animated_.push_back(a);
}
void UiWorld::RemoveAnimated(UiAnimated* a) { std::erase(animated_, a); }

void UiWorld::Animate(float dt, float unscaledDt) {
    // By index: a tick may enable or disable others.
    for (size_t i = 0; i < animated_.size(); ++i) animated_[i]->Tick(dt, unscaledDt);
    for (size_t i = 0; i < selectables_.size(); ++i) selectables_[i]->RefreshTint();
}

void UiWorld::sortCanvases() const {
    // Stable by sorting order; equal orders keep the order they were enabled in. Already sorted is the
    // usual case, and stable_sort would take a buffer from the heap every frame.
    auto before = [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; };
    if (!std::is_sorted(canvases_.begin(), canvases_.end(), before))
        std::stable_sort(canvases_.begin(), canvases_.end(), before);
}

// Passes over nested canvases, whose scale_ Layout does not set, and takes the outermost one's.
float UiWorld::ScaleOf(const Component& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* cv = t->gameObject().GetComponent<Canvas>(); cv && !hasCanvasAbove(*t)) return cv->scale_;
    return 1;
}

void UiWorld::Layout(float w, float h) {
    sortCanvases();
    for (Canvas* c : canvases_) {
        Transform& t = c->transform();
        if (hasCanvasAbove(t)) continue;  // a nested canvas is laid out as an element of its parent
        float s = 1;
        if (auto* scaler = c->GetComponent<CanvasScaler>()) s = scaler->ScaleFor(w, h);
        c->scale_ = s;
        if (t.localScale() != Vector3(s, s, 1)) t.setLocalScale({s, s, 1});
        if (t.localRotation() != Quaternion()) t.setLocalRotation(Quaternion());
        RectTransform* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        // Size is in canvas units but position in px: a 2560 x 1440 screen at s = 2 gives a size
        // of 1280 x 720 centred on (1280, 720), which the local scale of 2 stretches over the
        // whole screen.
        rt->sizeDelta = {w / s, h / s};
        rt->anchoredPosition = {w * 0.5f, h * 0.5f};
        rt->Layout(Rect{});
        layoutChildren(t, rt->rect());
    }
}

void UiWorld::Paint(UiDrawList& list) const {
    for (const Canvas* c : canvases_) {
        if (!c->enabled() || hasCanvasAbove(c->transform())) continue;
        paintTree(c->transform(), list, c->scale_);
    }
}

Graphic* UiWorld::Raycast(Vector2 p) const {
    Graphic* hit = nullptr;
    for (const Canvas* c : canvases_) {
        if (!c->enabled() || hasCanvasAbove(c->transform())) continue;
        raycastTree(c->transform(), p, hit);
    }
    return hit;
}

}  // namespace platform
