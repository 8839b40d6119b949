#pragma once
// Pointer and touch routing: each press goes to the topmost graphic that takes pointer events and
// from there to the nearest handler at or above it; drags and the release follow the press.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {

class Scene;
class Graphic;
class UiWorld;

struct PointerEventData {
    int pointerId = -1;        ///< -1 the mouse, otherwise the touch's finger id
    Vector2 position;          ///< px, origin bottom-left
    Vector2 delta;             ///< px since the last event of this pointer
    Vector2 pressPosition;     ///< px where the press began
    bool isTouch() const { return pointerId >= 0; }
};

/// Implemented by UI components that take pointer events; every method is optional.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    /// Released over the same handler it was pressed on.
    virtual void OnPointerClick(const PointerEventData&) {}
    /// The pointer moved while pressed on this handler (wherever it is now).
    virtual void OnDrag(const PointerEventData&) {}
};

/// Routes the frame's pointer and touches through the scene's UI; keeps presses across frames.
class EventRouter {
public:
    /// One frame: layout must be current. Writes "pointer over UI" and captures touches begun on UI.
    void Route(Scene& scene);
    /// Forgets every press and hover (scene switch).
    void Clear() { pointers_.clear(); }
    /// The handler at or above the topmost graphic at a point, or null.
    static Component* HandlerAt(const UiWorld& ui, Vector2 screen, Graphic** hitOut = nullptr);

private:
    struct Pointer {
        int id = -1;
        Ref<Component> pressed;
        Ref<Component> hovered;
        Vector2 position, pressPosition;
        bool down = false;
    };
    Pointer& pointer(int id);
    void press(Pointer& p, const UiWorld& ui, Vector2 at);
    void move(Pointer& p, Vector2 to);
    void release(Pointer& p, const UiWorld& ui, bool click);
    void hover(Pointer& p, const UiWorld& ui);
    std::vector<Pointer> pointers_;
};

}  // namespace platform
