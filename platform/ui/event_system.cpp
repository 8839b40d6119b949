/*
 * Turns one frame of mouse and touch input into handler callbacks. Each pointer has a record, kept
 * across frames, of its position, the handler it pressed and the one it hovers. A press looks up
 * the handler under the point and stores it; drags and the release then go to that stored handler,
 * and a click follows only if the lookup at release finds it again. Route handles the mouse first,
 * then the touches, and finally drops finished touch records and publishes whether any pointer is
 * over the UI.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform {

namespace {
// PointerHandler is not derived from Component, so this is a cross-cast that succeeds only for
// classes inheriting both.
PointerHandler* handlerOf(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }
}  // namespace

// Disabled handlers are passed over in favour of one further up. The climb ends at the nearest
// canvas, whose own object is still searched. hitOut is filled even when no handler is found,
// which tells a plain graphic from empty space.
Component* EventRouter::HandlerAt(const UiWorld& ui, Vector2 at, Graphic** hitOut) {
    Graphic* hit = ui.Raycast(at);
    if (hitOut) *hitOut = hit;
    if (!hit) return nullptr;
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components())
            if (dynamic_cast<PointerHandler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Finds or creates the record. A new id can reallocate the vector, so a returned reference holds
// only until the next call that adds one.
EventRouter::Pointer& EventRouter::pointer(int id) {
    for (auto& p : pointers_) if (p.id == id) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

void EventRouter::press(Pointer& p, const UiWorld& ui, Vector2 at) {
    p.position = p.pressPosition = at;
    p.down = true;
    Component* h = HandlerAt(ui, at);
    p.pressed = Ref<Component>(h);
    if (auto* ph = handlerOf(h)) ph->OnPointerDown({p.id, at, {}, at});
}

// The position is updated even when the button is up, so the next delta starts from the right
// place. From (10, 10) to (13, 10) a pressed handler gets the delta (3, 0); a pointer at rest
// sends no drag.
void EventRouter::move(Pointer& p, Vector2 to) {
    Vector2 d = to - p.position;
    p.position = to;
    if (!p.down || (d.x == 0 && d.y == 0)) return;
    if (auto* ph = handlerOf(p.pressed.get()); ph && p.pressed->isActiveAndEnabled()) ph->OnDrag({p.id, to, d, p.pressPosition});
}

// OnPointerUp reaches the pressed handler wherever the pointer is now. The click conditions are
// tested after it, so a handler that disables itself there gets no click.
void EventRouter::release(Pointer& p, const UiWorld& ui, bool click) {
    p.down = false;
    Component* pressed = p.pressed.get();
    p.pressed.reset();
    auto* ph = handlerOf(pressed);
    if (!ph) return;
    PointerEventData ev{p.id, p.position, {}, p.pressPosition};
    ph->OnPointerUp(ev);
    if (click && HandlerAt(ui, p.position) == pressed && pressed->isActiveAndEnabled()) ph->OnPointerClick(ev);
}

// The old handler hears the exit before the new one hears the enter; moving within one handler
// sends neither.
void EventRouter::hover(Pointer& p, const UiWorld& ui) {
    Component* now = HandlerAt(ui, p.position);
    Component* was = p.hovered.get();
    if (now == was) return;
    PointerEventData ev{p.id, p.position, {}, p.pressPosition};
    if (auto* h = handlerOf(was)) h->OnPointerExit(ev);
    p.hovered = Ref<Component>(now);
    if (auto* h = handlerOf(now)) h->OnPointerEnter(ev);
}

void EventRouter::Route(Scene& scene) {
    InputState& in = InputState::Get();
    const InputState::Frame& f = in.frame();
    const UiWorld& ui = UiWorld::Of(scene);
    bool over = false;

    // The mouse: left button only. A press and a release in one frame come in the order that
    // leaves the button as it is held now.
    Pointer& m = pointer(-1);
    const bool held = f.mouseHeld[0], down = f.mouseDown[0], up = f.mouseUp[0];
    // The button was released and pressed again within the frame, so the old press ends before the
    // new one starts. If nothing was pressed, release finds no handler and does nothing. In the
    // other branch a quick press and release give a full click in one frame.
    if (down && up && held) {
        move(m, f.pointer);
        release(m, ui, true);
        press(m, ui, f.pointer);
    } else {
        move(m, f.pointer);
        if (down && !m.down) press(m, ui, f.pointer);
        if (up && m.down) release(m, ui, true);
    }
    hover(m, ui);
    in.mouseOverUi = ui.Raycast(f.pointer) != nullptr;
    over |= in.mouseOverUi;

    for (const Touch& t : f.touches) {
        Pointer& p = pointer(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began: {
            // A touch is captured by whatever graphic it begins on, even one without a handler.
            Graphic* hit = nullptr;
            HandlerAt(ui, t.position, &hit);
            in.SetTouchCaptured(t.fingerId, hit != nullptr);
            press(p, ui, t.position);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            move(p, t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // Moving first delivers the last stretch as a drag and makes the release use the final
            // position.
            move(p, t.position);
            release(p, ui, t.phase == TouchPhase::Ended);  // a cancel is no click
            break;
        }
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) over |= ui.Raycast(t.position) != nullptr;
    }
    // The mouse record stays because its hover and position carry over to the next frame, as do
    // fingers still down.
    std::erase_if(pointers_, [&](const Pointer& p) {
        if (p.id < 0 || p.down) return false;
        return std::none_of(f.touches.begin(), f.touches.end(), [&](const Touch& t) { return t.fingerId == p.id; });
    });
    in.pointerOverUi = over;
}

}  // namespace platform

