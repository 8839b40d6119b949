/*
 * Rounds a slider's value to one decimal, displays it and reports it to the dictionary under the
 * slot's name. Player changes and the initial value go through On_Value_Changed, while Restore
 * takes the stored value straight to Show and reports nothing. Both write the widget without
 * notifying, which keeps its listener from running again.
 */
#include "game/setup/Menu_Slider_CS.h"

#include <cmath>
#include <cstdio>

#include "game/setup/Menu_Dictionary_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Menu_Slider_CS> type("Menu_Slider_CS", [](auto& t) {
    using C = Menu_Slider_CS;
    t.template base<platform::Component>();
    t.field("This_Slider", &C::This_Slider);
    t.field("Value_Text", &C::Value_Text);
    t.field("Key_Name", &C::Key_Name);
    t.field("Type", &C::Type);
    t.field("Initial_Value", &C::Initial_Value);
    t.field("Dictionary_Script", &C::Dictionary_Script);
    t.message("On_Value_Changed", &C::On_Value_Changed);
});
}  // namespace

float Menu_Slider_CS::Round_To_Tenth(float v) {
    // nearbyint rounds halves to the even neighbour in the default mode: 12.5 -> 12, 13.5 -> 14.
    const double tenths = std::nearbyint(static_cast<double>(v) * 10.0);
    // 1.25 gives 12.5, then 12, and comes back as 1.2.
    return static_cast<float>(tenths / 10.0);
}

platform::Slider* Menu_Slider_CS::slider() {
    if (!This_Slider) This_Slider = GetComponent<platform::Slider>();
    return This_Slider.get();
}

std::string Menu_Slider_CS::Slot() const { return Key_Name.empty() ? gameObject().name() : Key_Name; }

// Before the widget has been looked up, the rounded initial value stands in for it.
float Menu_Slider_CS::Value() const {
    const platform::Slider* widget = This_Slider.get();
    return widget ? widget->value() : Round_To_Tenth(Initial_Value);
}

void Menu_Slider_CS::Awake() {
    platform::Slider* widget = slider();
    if (!widget) {
        platform::Log::Error(gameObject().name() + ": Menu_Slider_CS has no slider");
        return;
    }
    // An unknown Type is only logged; the slider still works and shows its value, but the
    // dictionary ignores it.
    if (Type != Attack && Type != Defence)
        platform::Log::Error(gameObject().name() + ": Menu_Slider_CS Type " + std::to_string(Type) +
                             " is neither 0 (attack) nor 1 (defence); its value is kept by no slot");
    // Run before the listener is added, so the initial value is rounded and shown once.
    On_Value_Changed(Initial_Value);
    widget->onValueChanged.AddListener([self = platform::Ref<Menu_Slider_CS>(this)](float v) {
        if (self) self->On_Value_Changed(v);
    });
}

void Menu_Slider_CS::Show(float value) {
    if (platform::Slider* widget = slider()) widget->SetValueWithoutNotify(value);
    if (Value_Text) {
        char text[32];
        // Reads the widget back instead of using the argument, so the text matches what the slider
        // really holds.
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(Value()));
        Value_Text->text = text;
    }
}

void Menu_Slider_CS::On_Value_Changed(float value) {
    if (!std::isfinite(value)) {
        platform::Log::Warning(gameObject().name() + ": a slider value that is not a number is ignored");
        return;
    }
    // Set without notifying: the slider's own change event would call this again.
    Show(Round_To_Tenth(value));
    // Must follow Show: the dictionary reads Value() from the widget, not the argument.
    if (Menu_Dictionary_CS* dictionary = Dictionary_Script.get()) dictionary->Slider_Value_Changed(*this);
}

void Menu_Slider_CS::Restore(float value) {
    if (std::isfinite(value)) Show(value);
}

}  // namespace Varnak::Ostrak
