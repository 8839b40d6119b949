#pragma once
// Toggle (an on/off box with a check graphic) and ToggleGroup (at most one on).
#include "platform/ui/selectable.h"

namespace platform {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;          ///< shown while on (the check mark)
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Notifies when it changed; in a group, turning on turns the others off, and the last one on
    /// stays on unless the group allows all off.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Start() override;
    void OnPointerClick(const PointerEventData&) override;
    static void Describe(TypeBuilder<Toggle>& t);

private:
    friend class ToggleGroup;
    void apply(bool on, bool notify);
    bool isOn_ = true;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    /// The toggles that name this group, on active objects.
    std::vector<Toggle*> toggles() const;
    bool AnyTogglesOn() const;
    void SetAllTogglesOff();
    /// Turns every other toggle of the group off (notifying them).
    void NotifyToggleOn(Toggle& on);
    static void Describe(TypeBuilder<ToggleGroup>& t);
};

}  // namespace platform
