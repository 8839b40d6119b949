#include "platform/ui/toggle.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace platform {

namespace {
const Register<Toggle> toggleType("Toggle", [](TypeBuilder<Toggle>& t) { Toggle::Describe(t); });
const Register<ToggleGroup> groupType("ToggleGroup", [](TypeBuilder<ToggleGroup>& t) { ToggleGroup::Describe(t); });
}  // namespace

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>();
    t.field("graphic", &Toggle::graphic);
    t.field("group", &Toggle::group);
    t.field("isOn", &Toggle::isOn_);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::Start() { apply(isOn_, false); }

void Toggle::apply(bool on, bool notify) {
    const bool changed = on != isOn_;
    isOn_ = on;
    if (Graphic* g = graphic.get()) g->setEnabled(on);
    if (on && changed && group) group->NotifyToggleOn(*this);
    if (changed && notify) onValueChanged.Invoke(*this, on);
}

void Toggle::SetIsOnWithoutNotify(bool on) { apply(on, false); }

void Toggle::setIsOn(bool on) {
    if (!on && isOn_ && group && !group->allowSwitchOff) {
        bool another = false;
        for (Toggle* t : group->toggles()) another |= (t != this && t->isOn_);
        if (!another) return;  // the group keeps one on
    }
    apply(on, true);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) setIsOn(!isOn_);
}

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : gameObject().scene().FindObjectsOfType<Toggle>())
        if (t->group.get() == this) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles()) if (t->isOn()) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff() {
    for (Toggle* t : toggles()) t->apply(false, true);
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    for (Toggle* t : toggles()) if (t != &on && t->isOn()) t->apply(false, true);
}

}  // namespace platform
