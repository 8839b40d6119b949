#pragma once
// Screen-space canvases, their scaler, and the per-scene UI registry that lays out, paints and
// hit-tests them in draw order.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/describe.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Graphic;
class Scene;
class Selectable;

/// A UI component advanced once per frame in the animation stage.
class UiAnimated {
public:
    virtual ~UiAnimated() = default;
    /// `dt` scaled and `unscaledDt` real frame time, s.
    virtual void Tick(float dt, float unscaledDt) = 0;
};

/// A root of screen-space UI. Higher sorting orders draw on top and are hit first.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    /// Screen px per canvas unit, as of the last layout.
    float scaleFactor() const { return scale_; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeBuilder<Canvas>& t);

private:
    friend class UiWorld;
    float scale_ = 1;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// Scales a canvas's units to the screen: with screen size, s = screen width / reference width.
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};   ///< canvas units of the whole screen at scale 1
    float matchWidthOrHeight = 0;             ///< 0 follows the width, 1 the height, between: geometric blend
    float scaleFactor = 1;                    ///< constant pixel size mode: px per unit

    /// Px per canvas unit on a screen of that size.
    float ScaleFor(float screenWidth, float screenHeight) const;
    static void Describe(TypeBuilder<CanvasScaler>& t);
};

/// The UI of one scene: its canvases in draw order.
class UiWorld {
public:
    explicit UiWorld(Scene&) {}
    static UiWorld& Of(Scene& s);

    /// Places every element of every enabled canvas on a screen of that size (px).
    void Layout(float screenWidth, float screenHeight);
    /// Appends every visible graphic's triangles, bottom first.
    void Paint(UiDrawList& list) const;
    /// The topmost graphic that takes pointer events at a screen point, or null.
    Graphic* Raycast(Vector2 screen) const;
    /// The canvas scale of the canvas above an element (1 when none).
    static float ScaleOf(const Component& c);

    void Add(Canvas* c);
    void Remove(Canvas* c);
    void AddSelectable(Selectable* s);
    void RemoveSelectable(Selectable* s);
    void AddAnimated(UiAnimated* a);
    void RemoveAnimated(UiAnimated* a);
    /// Animations and tweens, then the selectables' colour states.
    void Animate(float dt, float unscaledDt);

private:
    void sortCanvases() const;
    std::vector<Selectable*> selectables_;
    std::vector<UiAnimated*> animated_;
    mutable std::vector<Canvas*> canvases_;
    mutable bool sorted_ = true;
};

}  // namespace platform
