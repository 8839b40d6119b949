#pragma once
// On-screen controls: UI elements that feed the input layer's on-screen source, so game code reads
// them through the same names as keys, mice and game controllers. A control whose data gives it no
// look gets a round one from the named sprites ("sprites/stick_base", "sprites/stick_knob",
// "sprites/circle", "sprites/rounded_box") when those are registered.
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace platform {

/// A stick over its rect: the pointer's offset from the centre over the radius gives an axis pair,
/// clamped to the unit circle; exactly 0 when released or inside the dead zone.
class VirtualStick : public Component, public PointerHandler {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 0;                  ///< canvas units of full deflection; 0: half the rect's smaller side
    float deadZone = 0.1f;             ///< magnitudes below this read exactly 0
    Ref<RectTransform> handle;         ///< moved with the stick (kept inside the rect), optional

    Vector2 value() const { return value_; }
    void Awake() override;
    /// No graphic, or an image without a sprite: the round base; no handle: a knob child.
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override { track(e); }
    void OnDrag(const PointerEventData& e) override { track(e); }
    void OnPointerUp(const PointerEventData&) override;
    static void Describe(TypeBuilder<VirtualStick>& t);

private:
    void track(const PointerEventData& e);
    void write(Vector2 v);
    Vector2 value_;
    int pointer_ = -2;
};

/// Holds a named button, or a key, while pressed.
class VirtualButton : public Component, public PointerHandler {
public:
    std::string buttonName;            ///< "Fire1", ...; empty: the key is used
    KeyCode key = KeyCode::None;

    bool held() const { return held_; }
    void Awake() override;
    /// No graphic, or an image without a sprite: a disc on a square rect, else a rounded box.
    void Start() override;
    void OnDisable() override { release(); }
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override { release(); }
    static void Describe(TypeBuilder<VirtualButton>& t);

private:
    void release();
    bool held_ = false;
};

/// A swipe area. One pointer dragging on it (a finger or the mouse) counts toward "Swipe X/Y" in
/// canvas units; two fingers on it pinch ("Pinch", positive spreading) and do not swipe. Touch
/// drags also count toward "Mouse X/Y" (mouse motion already does). Each movement calls the input
/// layer's swipe hook once, before the movement is processed.
class SwipePad : public Component, public PointerHandler {
public:
    void Awake() override;
    /// No graphic: an invisible one, so the area takes pointer events.
    void Start() override;
    void OnDisable() override { pointers_.clear(); }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    static void Describe(TypeBuilder<SwipePad>& t);

private:
    struct Held { int id; Vector2 position; };
    std::vector<Held> pointers_;  // at most two: the pointers pressed on the pad, in press order
};

}  // namespace platform
