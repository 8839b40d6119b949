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
    const float va = Input::GetAxis(a), vb = Input::GetAxis(b);
    return std::fabs(va) >= std::fabs(vb) ? va : vb;
}

/// One of the four directions, or zero below half deflection.
Vector2 direction() {
    const float h = strongest("Horizontal", "Horizontal3"), v = strongest("Vertical", "Vertical3");
    if (std::fabs(h) < 0.5f && std::fabs(v) < 0.5f) return {};
    if (std::fabs(h) >= std::fabs(v)) return {h > 0 ? 1.0f : -1.0f, 0};
    return {0, v > 0 ? 1.0f : -1.0f};
}
}  // namespace

std::vector<platform::Button*> DorMenuNavigation::Candidates() const {
    std::vector<platform::Button*> out;
    for (const auto& scope : Scopes) {
        if (!scope || !scope->activeInHierarchy()) continue;
        for (platform::Button* b : scope->GetComponentsInChildren<platform::Button>())
            if (b->IsInteractable()) out.push_back(b);
        break;
    }
    return out;
}

namespace {
struct Bounds { Vector2 min, max, centre; };

Bounds boundsOf(const platform::RectTransform& rect) {
    platform::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    Bounds b{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}, rect.screenCenter()};
    for (const auto& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
    }
    return b;
}
}  // namespace

platform::Button* DorMenuNavigation::Neighbour(const std::vector<platform::Button*>& buttons, const platform::Button& from,
                                               Vector2 dir) {
    auto* fromRect = from.GetComponent<platform::RectTransform>();
    if (!fromRect) return nullptr;
    const Bounds origin = boundsOf(*fromRect);
    const bool horizontal = dir.x != 0;
    platform::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (platform::Button* b : buttons) {
        auto* rect = b->GetComponent<platform::RectTransform>();
        if (b == &from || !rect) continue;
        const Bounds other = boundsOf(*rect);
        const Vector2 d = other.centre - origin.centre;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // A button in the same row (or column) wins over any off to the side; then the nearest,
        // sideways distance counting double.
        const bool inLine = horizontal ? other.min.y < origin.max.y && other.max.y > origin.min.y
                                       : other.min.x < origin.max.x && other.max.x > origin.min.x;
        const float score = (inLine ? 0.0f : 1e12f) + along * along + 2 * across * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void DorMenuNavigation::Update() {
    const std::vector<platform::Button*> buttons = Candidates();
    platform::GameObject* scope = nullptr;
    for (const auto& s : Scopes)
        if (s && s->activeInHierarchy()) { scope = s.get(); break; }
    bool focusValid = false;
    for (platform::Button* b : buttons) focusValid = focusValid || b == focused_.get();
    // A new screen starts at its first button; so does a focus whose button went away.
    if (!focusValid || scope != scope_.get()) focused_ = buttons.empty() ? nullptr : buttons.front();
    scope_ = scope;

    // A binding row waits for its key, or a gamepad press answers the first-run question.
    const bool padPressed = platform::InputState::Get().devicePadPressed() != platform::PadButton::None;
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
    if (dir.x != heldDir_.x || dir.y != heldDir_.y) {
        heldDir_ = dir;
        heldFor_ = 0;
        nextRepeat_ = Repeat_Delay;
        step = dir.x != 0 || dir.y != 0;
    } else if (dir.x != 0 || dir.y != 0) {
        heldFor_ += dt;
        if (heldFor_ >= nextRepeat_) {
            step = true;
            nextRepeat_ += Repeat_Interval;
        }
    }
    if (step) {
        // The first move only shows where the focus is.
        if (showing_ && focused_)
            if (platform::Button* next = Neighbour(buttons, *focused_, dir)) focused_ = next;
        showing_ = true;
    }

    if (Input::GetButtonDown("Submit") && focused_) {
        showing_ = true;
        focused_->Press();
    } else if (Input::GetButtonDown("Cancel") && !DorSettingsPanel::Takes_Cancel() && !DorFirstRun::Holds_Input()) {
        if (DorMainMenu_Handler* menu = DorMainMenu_Handler::instance.get()) menu->Back();
    }
    placeFrame();
}

void DorMenuNavigation::placeFrame() {
    if (!Focus_Frame) return;
    platform::Button* b = focused_.get();
    auto* rect = b ? b->GetComponent<platform::RectTransform>() : nullptr;
    const bool show = showing_ && rect && b->IsInteractable();
    if (Focus_Frame->gameObject().activeSelf() != show) Focus_Frame->gameObject().SetActive(show);
    if (!show) return;
    const Vector2 size = rect->size();
    Focus_Frame->sizeDelta = {size.x + 2 * Frame_Margin, size.y + 2 * Frame_Margin};
    const Vector2 c = rect->screenCenter();
    Focus_Frame->transform().setPosition({c.x, c.y, 0});
}

}  // namespace Varnak::Ostrak
