#include "platform/ui/on_screen_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/input/key_codec.h"

namespace platform {

namespace {
const Register<VirtualStick> stickType("VirtualStick", [](TypeBuilder<VirtualStick>& t) { VirtualStick::Describe(t); });
const Register<VirtualButton> vbuttonType("VirtualButton", [](TypeBuilder<VirtualButton>& t) { VirtualButton::Describe(t); });
const Register<SwipePad> swipeType("SwipePad", [](TypeBuilder<SwipePad>& t) { SwipePad::Describe(t); });

void ensureRect(Component& c) {
    if (!c.GetComponent<RectTransform>()) c.gameObject().AddComponent<RectTransform>();
}
}  // namespace

void VirtualStick::Describe(TypeBuilder<VirtualStick>& t) {
    t.field("horizontalAxis", &VirtualStick::horizontalAxis);
    t.field("verticalAxis", &VirtualStick::verticalAxis);
    t.field("radius", &VirtualStick::radius);
    t.field("deadZone", &VirtualStick::deadZone);
    t.field("handle", &VirtualStick::handle);
}

void VirtualStick::Awake() { ensureRect(*this); }

void VirtualStick::OnDisable() {
    pointer_ = -2;
    write({});
}

void VirtualStick::track(const PointerEventData& e) {
    if (pointer_ != -2 && pointer_ != e.pointerId) return;  // a second finger does not take over
    pointer_ = e.pointerId;
    RectTransform* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !rt->ScreenToLocal(e.position, local)) return;
    const Rect r = rt->rect();
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    float rad = radius > 0 ? radius : std::min(r.width, r.height) * 0.5f;
    if (!(rad > 0)) return;
    Vector2 v = (local - centre) / rad;
    float m = v.magnitude();
    if (!std::isfinite(m)) return;
    if (m > 1) v = v / m;
    if (m < deadZone) v = {};
    // Full deflection along an axis reads exactly ±1 and the other axis exactly 0.
    v.x = std::clamp(v.x, -1.0f, 1.0f);
    v.y = std::clamp(v.y, -1.0f, 1.0f);
    write(v);
}

void VirtualStick::OnPointerUp(const PointerEventData& e) {
    if (pointer_ != e.pointerId) return;
    pointer_ = -2;
    write({});
}

void VirtualStick::write(Vector2 v) {
    value_ = v;
    InputState& s = InputState::Get();
    if (!horizontalAxis.empty()) s.SetAxis(horizontalAxis, v.x, InputSource::Virtual);
    if (!verticalAxis.empty()) s.SetAxis(verticalAxis, v.y, InputSource::Virtual);
    if (RectTransform* h = handle.get()) {
        RectTransform* rt = GetComponent<RectTransform>();
        float rad = radius > 0 ? radius : (rt ? std::min(rt->rect().width, rt->rect().height) * 0.5f : 0.0f);
        h->anchoredPosition = v * rad;
    }
}

void VirtualButton::Describe(TypeBuilder<VirtualButton>& t) {
    t.field("buttonName", &VirtualButton::buttonName);
    t.field("key", &VirtualButton::key);
}

void VirtualButton::Awake() { ensureRect(*this); }

void VirtualButton::OnPointerDown(const PointerEventData&) {
    if (held_) return;
    held_ = true;
    InputState& s = InputState::Get();
    if (!buttonName.empty()) s.ButtonDown(buttonName, InputSource::Virtual);
    else s.KeyDown(key, InputSource::Virtual);
}

void VirtualButton::release() {
    if (!held_) return;
    held_ = false;
    InputState& s = InputState::Get();
    if (!buttonName.empty()) s.ButtonUp(buttonName, InputSource::Virtual);
    else s.KeyUp(key, InputSource::Virtual);
}

void SwipePad::Describe(TypeBuilder<SwipePad>&) {}

void SwipePad::Awake() { ensureRect(*this); }

void SwipePad::OnDrag(const PointerEventData& e) {
    if (auto& hook = Input::swipeHook()) hook();
    if (e.isTouch()) InputState::Get().AddSwipeDelta(e.delta);
}

}  // namespace platform
