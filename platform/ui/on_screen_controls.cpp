/*
 * Turns pointer events on UI elements into axis, button, pinch and drag input. A control makes
 * sure of its RectTransform in Awake and of something to show or hit in Start; after that, pointer
 * events pass through the control's own small state into the shared InputState. That state says
 * which pointers or presses count, so extra fingers are filtered out and disabling a control lets
 * go of what it held. Sprites are sized from the rect of the last layout.
 */
#include "platform/ui/on_screen_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/key_codec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform {

namespace {
const Register<VirtualStick> stickType("VirtualStick", [](TypeBuilder<VirtualStick>& t) { VirtualStick::Describe(t); });
const Register<VirtualButton> vbuttonType("VirtualButton", [](TypeBuilder<VirtualButton>& t) { VirtualButton::Describe(t); });
const Register<SwipePad> swipeType("SwipePad", [](TypeBuilder<SwipePad>& t) { SwipePad::Describe(t); });

void ensureRect(Component& c) {
    if (!c.GetComponent<RectTransform>()) c.gameObject().AddComponent<RectTransform>();
}

// Sprites are made for the element's size on screen (a little over, for larger screens), in
// steps so that equal controls share one texture.
int spritePixels(const RectTransform& rt) {
    // The longer side decides. 100 units at scale 1 give 150 px, which is 4.7 steps of 32, rounded
    // up to 5, so 160 px. The result stays within 64 to 512, and a size that is not finite gives
    // 64.
    const float units = std::max(rt.rect().width, rt.rect().height);
    const float px = units * std::max(1.0f, UiWorld::ScaleOf(rt)) * 1.5f;
    const int steps = std::isfinite(px) ? static_cast<int>(std::ceil(px / 32.0f)) : 2;
    return std::clamp(steps, 2, 16) * 32;
}

// Searches the object itself and then its children, depth first, so a graphic at any depth counts
// as a look.
bool hasGraphicBelow(const GameObject& go) {
    if (go.GetComponent<Graphic>()) return true;
    for (const Transform* ch : go.transform().children())
        if (hasGraphicBelow(ch->gameObject())) return true;
    return false;
}

// The image to dress: the control's own image when it has no sprite, a new one when the control
// has no graphic at all, else none (the data chose a look).
Image* plainImage(Component& c, const Color& fresh) {
    if (auto* img = c.GetComponent<Image>()) return img->sprite ? nullptr : img;
    if (hasGraphicBelow(c.gameObject())) return nullptr;
    auto* img = c.gameObject().AddComponent<Image>();
    img->color = fresh;
    return img;
}

void dress(Image& img, std::string_view sprite, int size) {
    img.sprite = NamedSprite(sprite, {{"size", size}});
    img.type = ImageType::Simple;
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

void VirtualStick::Start() {
    // Awake has already added a RectTransform if there was none, so rt is used below without a
    // null test.
    RectTransform* rt = GetComponent<RectTransform>();
    if (Image* img = plainImage(*this, {1, 1, 1, 0.5f})) dress(*img, "sprites/stick_base", spritePixels(*rt));
    if (!handle) {
        GameObject* knob = gameObject().scene().CreateGameObject("Knob", &transform());
        auto* krt = knob->AddComponent<RectTransform>();
        // On a 200 x 160 stick the knob is 160 * 0.42 = 67.2 units wide and high.
        const float side = std::min(rt->rect().width, rt->rect().height) * 0.42f;
        krt->sizeDelta = {side, side};
        auto* img = knob->AddComponent<Image>();
        img->color = {1, 1, 1, 0.85f};
        img->raycastTarget = false;  // the stick takes the pointer, wherever the knob is
        // Without this layout the knob's rect() would still be the default 100 x 100, and both the
        // sprite size below and the travel in write() would be worked out from that instead of
        // sizeDelta.
        krt->Layout(rt->rect());
        handle = krt;
    }
    // Runs for a handle from the data as well as for the new knob; a handle that already has a
    // sprite keeps it.
    if (RectTransform* h = handle.get())
        if (auto* img = h->GetComponent<Image>(); img && !img->sprite) dress(*img, "sprites/stick_knob", spritePixels(*h));
}

void VirtualStick::OnDisable() {
    // -2 means that no pointer holds the stick. Clearing it and writing zero keeps the axes from
    // staying deflected when the stick is disabled in mid-drag, as the pointer-up may then not be
    // acted on.
    pointer_ = -2;
    write({});
}

// Serves both press and drag: the first pointer to arrive claims the stick and keeps it until its
// own release or OnDisable.
void VirtualStick::track(const PointerEventData& e) {
    if (pointer_ != -2 && pointer_ != e.pointerId) return;  // a second finger does not take over
    pointer_ = e.pointerId;
    RectTransform* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !rt->ScreenToLocal(e.position, local)) return;
    const Rect r = rt->rect();
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    float rad = radius > 0 ? radius : std::min(r.width, r.height) * 0.5f;
    // Written as a negated comparison so that NaN is turned away along with zero, before the
    // division.
    if (!(rad > 0)) return;
    Vector2 v = (local - centre) / rad;
    float m = v.magnitude();
    if (!std::isfinite(m)) return;
    // With a radius of 100, a pointer 150 to the right gives 1.5 and is scaled back to (1, 0),
    // keeping its direction. One at 5 gives 0.05, below the default dead zone of 0.1, and reads 0.
    // Values past the dead zone are not rescaled, so 0.1 reads 0.1.
    if (m > 1) v = v / m;
    if (m < deadZone) v = {};
    // Full deflection along an axis reads exactly ±1 and the other axis exactly 0.
    v.x = std::clamp(v.x, -1.0f, 1.0f);
    v.y = std::clamp(v.y, -1.0f, 1.0f);
    write(v);
}

void VirtualStick::OnPointerUp(const PointerEventData& e) {
    // The release of a finger that never owned the stick must not centre it under the one that
    // does.
    if (pointer_ != e.pointerId) return;
    pointer_ = -2;
    write({});
}

// The single place where the value, the two axes and the handle change, which keeps them in step.
// An empty axis name leaves that axis unwritten.
void VirtualStick::write(Vector2 v) {
    value_ = v;
    InputState& s = InputState::Get();
    if (!horizontalAxis.empty()) s.SetAxis(horizontalAxis, v.x, InputSource::Virtual);
    if (!verticalAxis.empty()) s.SetAxis(verticalAxis, v.y, InputSource::Virtual);
    if (RectTransform* h = handle.get()) {
        // The handle stays inside the stick's rect at full deflection, whatever the input radius.
        RectTransform* rt = GetComponent<RectTransform>();
        const float half = rt ? std::min(rt->rect().width, rt->rect().height) * 0.5f : 0.0f;
        // A 200 unit stick with an 84 unit handle leaves 100 - 42 = 58 units of travel. A handle
        // larger than the stick gets 0 and does not move.
        const float travel = std::max(0.0f, half - std::min(h->rect().width, h->rect().height) * 0.5f);
        h->anchoredPosition = v * travel;
    }
}

void VirtualButton::Describe(TypeBuilder<VirtualButton>& t) {
    t.field("buttonName", &VirtualButton::buttonName);
    t.field("key", &VirtualButton::key);
}

void VirtualButton::Awake() { ensureRect(*this); }

void VirtualButton::Start() {
    RectTransform* rt = GetComponent<RectTransform>();
    Image* img = plainImage(*this, {1, 1, 1, 0.4f});
    if (!img) return;
    const Rect r = rt->rect();
    const float lo = std::min(r.width, r.height), hi = std::max(r.width, r.height);
    // Up to 15 % off square still gets the disc: 100 x 110 does, 160 x 60 does not.
    if (hi <= lo * 1.15f) {
        dress(*img, "sprites/circle", spritePixels(*rt));
        return;
    }
    // A wide button: a rounded box cut in nine, so its corners keep their shape at any size.
    const float corner = std::ceil(std::clamp(lo * 0.25f, 4.0f, 32.0f));
    // For a 160 x 60 button the corner is 60 * 0.25 = 15, so the sprite is 15 * 2 + 8 = 38 px. The
    // borders of 16 set below take 32 of these and leave a middle of 6 to stretch.
    img->sprite = NamedSprite("sprites/rounded_box", {{"size", static_cast<int>(corner) * 2 + 8}, {"radius", corner}});
    if (!img->sprite) return;
    img->type = ImageType::Sliced;
    const float border = corner + 1;
    img->border = {border, border, border, border};
}

void VirtualButton::OnPointerDown(const PointerEventData&) {
    // A second pointer on a held button must not send another down, since release() sends just one
    // up.
    if (held_) return;
    held_ = true;
    InputState& s = InputState::Get();
    if (!buttonName.empty()) s.ButtonDown(buttonName, InputSource::Virtual);
    else s.KeyDown(key, InputSource::Virtual);
}

void VirtualButton::release() {
    // Reached from both pointer-up and OnDisable; held_ makes sure that a down is answered by one
    // up, and that no up is sent without a down.
    if (!held_) return;
    held_ = false;
    InputState& s = InputState::Get();
    if (!buttonName.empty()) s.ButtonUp(buttonName, InputSource::Virtual);
    else s.KeyUp(key, InputSource::Virtual);
}

void SwipePad::Describe(TypeBuilder<SwipePad>&) {}

void SwipePad::Awake() { ensureRect(*this); }

void SwipePad::Start() {
    if (!hasGraphicBelow(gameObject())) gameObject().AddComponent<Image>()->color = Color::clear();
}

void SwipePad::OnPointerDown(const PointerEventData& e) {
    // A third pointer is not stored, so its later drags find no entry and have no effect on pinch
    // or swipe.
    if (pointers_.size() < 2) pointers_.push_back({e.pointerId, e.position});
}

void SwipePad::OnPointerUp(const PointerEventData& e) {
    std::erase_if(pointers_, [&](const Held& h) { return h.id == e.pointerId; });
}

void SwipePad::OnDrag(const PointerEventData& e) {
    // Called ahead of the lookup, so it also runs for a pointer that the pad does not track.
    if (auto& hook = Input::swipeHook()) hook();
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Held& h) { return h.id == e.pointerId; });
    if (it == pointers_.end()) return;  // a third finger
    InputState& s = InputState::Get();
    if (pointers_.size() == 2) {
        const float before = Vector2::Distance(pointers_[0].position, pointers_[1].position);
        // The iterator points into pointers_, so this assignment is what makes the second distance
        // differ from the first. Spreading from 100 to 110 px adds a pinch of 0.1.
        it->position = e.position;
        const float after = Vector2::Distance(pointers_[0].position, pointers_[1].position);
        // Fingers almost on top of each other give no usable ratio.
        if (before > 8.0f && std::isfinite(after)) s.AddPinch(after / before - 1.0f);
        return;
    }
    // Kept current during one-finger drags too, so that a pinch begun by a second finger starts
    // from the right distance.
    it->position = e.position;
    const RectTransform* rt = GetComponent<RectTransform>();
    const float scale = rt ? UiWorld::ScaleOf(*rt) : 1.0f;
    // A move of 30 px at canvas scale 2 counts as 15 units; with an unusable scale the raw delta
    // is passed on.
    s.AddPadDrag(scale > 0.0f && std::isfinite(scale) ? e.delta / scale : e.delta);
    if (e.isTouch()) s.AddSwipeDelta(e.delta);
}

}  // namespace platform
