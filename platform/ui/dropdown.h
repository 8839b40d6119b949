#pragma once
// Dropdown: a caption showing the chosen option; a click opens a list of the options over the
// canvas, a click on an option picks it, a click elsewhere closes the list.
#include <string>
#include <vector>

#include "platform/ui/selectable.h"

namespace platform {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;                       ///< shows the chosen option
    float itemHeight = 0;                        ///< canvas units per list row; 0: the dropdown's height
    int itemFontSize = 14;
    Color listColor{0.15f, 0.15f, 0.18f, 0.95f};
    Color itemColor{0.25f, 0.25f, 0.3f, 1};
    Color selectedItemColor{0.35f, 0.45f, 0.65f, 1};
    Color itemTextColor = Color::white();
    UiEvent<int> onValueChanged;

    int value() const;
    /// Clamped to the options; notifies when it changed; the caption follows.
    void setValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    void AddOption(std::string text) { options.push_back(std::move(text)); }
    /// Shows the chosen option's text in the caption.
    void RefreshShownValue();
    void Show();
    void Hide();
    bool expanded() const { return static_cast<bool>(list_); }
    /// The list's row objects while it is shown (for tests and tools).
    GameObject* listObject() const { return list_.get(); }

    void Start() override { RefreshShownValue(); }
    void OnDisable() override;
    void OnPointerClick(const PointerEventData&) override;
    static void Describe(TypeBuilder<Dropdown>& t);

private:
    int value_ = 0;
    Ref<GameObject> list_, blocker_;
};

/// A row of an open dropdown list; lighter while the pointer is over it.
class DropdownItem : public Component, public PointerHandler {
public:
    Ref<Dropdown> owner;
    int index = 0;
    Ref<Image> image;
    Color normalColor, hoverColor;
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
};

/// Covers the canvas under an open list; a click on it closes the list.
class DropdownBlocker : public Component, public PointerHandler {
public:
    Ref<Dropdown> owner;
    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace platform
