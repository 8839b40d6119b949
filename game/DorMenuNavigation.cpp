/*
 * Moves a focus among the controls of the frontmost menu screen and draws a frame around it. On
 * each Update the controls of the first active scope are collected, the focus is repaired if its
 * control is gone, and the axes are reduced to one direction with its own repeat timer. A sideways
 * step goes to Adjust first; if that finds no value to change, Neighbour picks the next control.
 * Submit and Cancel are read after the move, so they act on the control just reached. Both ways
 * out of Update run placeFrame, which keeps the frame in line with the focus.
 */
#include "game/DorMenuNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/DorFirstRun.h"
#include "game/DorMainMenu_Handler.h"
#include "game/DorSettingsPanel.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorMenuNavigation> type("DorMenuNavigation", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Scopes", &DorMenuNavigation::Scopes);
    t.field("Focus_Frame", &DorMenuNavigation::Focus_Frame);
    t.field("Frame_Margin", &DorMenuNavigation::Frame_Margin);
    t.field("Repeat_Delay", &DorMenuNavigation::Repeat_Delay);
    t.field("Repeat_Interval", &DorMenuNavigation::Repeat_Interval);
});

using platform::Input;
using platform::Vector2;

/// The stronger of two sources of one axis (stick or keys, and the d-pad).
float strongest(const char* a, const char* b) {
    // Magnitudes are compared but the signed value is returned: 0.3 and -1 give -1. A tie goes to
    // the first axis.
    const float va = Input::GetAxis(a), vb = Input::GetAxis(b);
    return std::fabs(va) >= std::fabs(vb) ? va : vb;
}

/// One of the four directions, or zero below half deflection.
Vector2 direction() {
    const float h = strongest("Horizontal", "Horizontal3"), v = strongest("Vertical", "Vertical3");
    if (std::fabs(h) < 0.5f && std::fabs(v) < 0.5f) return {};
    // The result has exactly one nonzero component, 1 or -1: h 0.6 with v -0.8 gives {0, -1}.
    // Update's exact comparison with the held direction relies on that, as small stick wobble then
    // changes nothing.
    if (std::fabs(h) >= std::fabs(v)) return {h > 0 ? 1.0f : -1.0f, 0};
    return {0, v > 0 ? 1.0f : -1.0f};
}
}  // namespace

platform::GameObject* DorMenuNavigation::collect(std::vector<platform::Selectable*>& out) const {
    out.clear();
    for (const auto& scope : Scopes) {
        if (!scope || !scope->activeInHierarchy()) continue;
        // The search ends at the first active scope even when nothing in it is interactable, so
        // the focus can't slip to a screen further down the list.
        scope->GetComponentsInChildren(out);
        std::erase_if(out, [](const platform::Selectable* c) { return !c->IsInteractable(); });
        return scope.get();
    }
    return nullptr;
}

std::vector<platform::Selectable*> DorMenuNavigation::Candidates() const {
    std::vector<platform::Selectable*> out;
    collect(out);
    return out;
}

bool DorMenuNavigation::Adjust(platform::Selectable& control, int direction) {
    if (auto* dropdown = dynamic_cast<platform::Dropdown*>(&control)) {
        const int count = static_cast<int>(dropdown->options.size());
        // The ends hold: with 3 options, value 2 and direction 1, the clamp turns 3 back into 2.
        // Without the count test an empty list would give clamp an upper bound of -1, below its
        // lower one.
        if (count > 0) dropdown->setValue(std::clamp(dropdown->value() + direction, 0, count - 1));
        // True even when the value could not move, so a sideways step at either end doesn't jump
        // to a neighbour.
        return true;
    }
    if (auto* slider = dynamic_cast<platform::Slider*>(&control)) {
        // A slider from 0 to 1 without whole numbers moves by 1 / 20 = 0.05.
        const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / Slider_Steps;
        slider->setValue(slider->value() + step * static_cast<float>(direction));
        return true;
    }
    if (auto* toggle = dynamic_cast<platform::Toggle*>(&control)) {
        // Set by direction, not flipped: a held right keeps the toggle on instead of blinking it
        // at every repeat.
        toggle->setIsOn(direction > 0);
        return true;
    }
    return false;
}

void DorMenuNavigation::Submit(platform::Selectable& control) {
    if (auto* button = dynamic_cast<platform::Button*>(&control)) {
        button->Press();
    } else if (auto* dropdown = dynamic_cast<platform::Dropdown*>(&control)) {
        const int count = static_cast<int>(dropdown->options.size());
        // Wraps where Adjust stops: with 3 options, value 2 becomes (2 + 1) % 3 = 0. The count
        // test also prevents a modulo by zero. A slider matches no branch and ignores Submit.
        if (count > 0) dropdown->setValue((dropdown->value() + 1) % count);
    } else if (auto* toggle = dynamic_cast<platform::Toggle*>(&control)) {
        toggle->setIsOn(!toggle->isOn());
    }
}

namespace {
struct Bounds { Vector2 min, max, centre; };

Bounds boundsOf(const platform::RectTransform& rect) {
    platform::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    // Starts from a real corner, not from zero, which would stretch the box to the origin.
    Bounds b{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}, rect.screenCenter()};
    for (const auto& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
    }
    return b;
}
}  // namespace

platform::Selectable* DorMenuNavigation::Neighbour(const std::vector<platform::Selectable*>& buttons,
                                                   const platform::Selectable& from, Vector2 dir) {
    auto* fromRect = from.GetComponent<platform::RectTransform>();
    if (!fromRect) return nullptr;
    const Bounds origin = boundsOf(*fromRect);
    const bool horizontal = dir.x != 0;
    platform::Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (platform::Selectable* b : buttons) {
        auto* rect = b->GetComponent<platform::RectTransform>();
        if (b == &from || !rect) continue;
        const Bounds other = boundsOf(*rect);
        const Vector2 d = other.centre - origin.centre;
        // The part of the distance that lies in the wanted direction; controls behind, level or
        // within one unit are dropped below. For d (30, 40) and dir (1, 0), along is 30 and across
        // is 40.
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // A button in the same row (or column) wins over any off to the side; then the nearest,
        // sideways distance counting double.
        const bool inLine = horizontal ? other.min.y < origin.max.y && other.max.y > origin.min.y
                                       : other.min.x < origin.max.x && other.max.x > origin.min.x;
        // Among controls in line, one at along 200, across 10 scores 40000 + 200 = 40200 and beats
        // one at along 150, across 120 with 22500 + 28800 = 51300.
        const float score = (inLine ? 0.0f : 1e12f) + along * along + 2 * across * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void DorMenuNavigation::Update() {
    platform::GameObject* scope = collect(candidates_);
    const std::vector<platform::Selectable*>& buttons = candidates_;
    bool focusValid = false;
    for (platform::Selectable* b : buttons) focusValid = focusValid || b == focused_.get();
    // A new screen starts at its first button; so does a focus whose button went away.
    if (!focusValid || scope != scope_.get()) focused_ = buttons.empty() ? nullptr : buttons.front();
    // Stored only after the comparison above, or a change of screen would go unnoticed.
    scope_ = scope;

    // A binding row waits for its key, or a gamepad press answers the first-run question.
    const bool padPressed = platform::InputState::Get().devicePadPressed() != platform::PadButton::None;
    // While the first-run question is shown and no pad button is pressed, keys still work the menu
    // below.
    if (DorSettingsPanel::Holds_Keys() || (DorFirstRun::Holds_Input() && (padPressed || !DorFirstRun::Shown()))) {
        placeFrame();
        return;
    }
    if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0 || Input::GetAxis("Mouse X") != 0 ||
        Input::GetAxis("Mouse Y") != 0)
        showing_ = false;

    const Vector2 dir = direction();
    const float dt = platform::Time::unscaledDeltaTime();
    bool step = false;
    // A new direction steps at once, even without a release between. With the defaults, repeats
    // follow at 0.4, 0.55 and 0.7 s; a release resets the timer without a step.
    if (dir.x != heldDir_.x || dir.y != heldDir_.y) {
        heldDir_ = dir;
        heldFor_ = 0;
        nextRepeat_ = Repeat_Delay;
        step = dir.x != 0 || dir.y != 0;
    } else if (dir.x != 0 || dir.y != 0) {
        heldFor_ += dt;
        if (heldFor_ >= nextRepeat_) {
            step = true;
            // Advances from the due time, not from heldFor_, so a late frame doesn't shift the
            // rhythm.
            nextRepeat_ += Repeat_Interval;
        }
    }
    if (step) {
        // The first move only shows where the focus is; sideways on a control with a value changes it.
        if (showing_ && focused_ && !(dir.x != 0 && Adjust(*focused_, dir.x > 0 ? 1 : -1)))
            if (platform::Selectable* next = Neighbour(buttons, *focused_, dir)) focused_ = next;
        showing_ = true;
    }

    if (Input::GetButtonDown("Submit") && focused_) {
        showing_ = true;
        Submit(*focused_);
    } else if (Input::GetButtonDown("Cancel") && !DorSettingsPanel::Takes_Cancel() && !DorFirstRun::Holds_Input()) {
        if (DorMainMenu_Handler* menu = DorMainMenu_Handler::instance.get()) menu->Back();
    }
    placeFrame();
}

void DorMenuNavigation::placeFrame() {
    if (!Focus_Frame) return;
    platform::Selectable* b = focused_.get();
    auto* rect = b ? b->GetComponent<platform::RectTransform>() : nullptr;
    // Interactability is asked again because Submit may have changed the control since it was
    // collected.
    const bool show = showing_ && rect && b->IsInteractable();
    if (Focus_Frame->gameObject().activeSelf() != show) Focus_Frame->gameObject().SetActive(show);
    if (!show) return;
    const Vector2 size = rect->size();
    // The margin counts on both sides: 200 x 60 with margin 8 gives 216 x 76.
    Focus_Frame->sizeDelta = {size.x + 2 * Frame_Margin, size.y + 2 * Frame_Margin};
    const Vector2 c = rect->screenCenter();
    Focus_Frame->transform().setPosition({c.x, c.y, 0});
}

}  // namespace Varnak::Ostrak
