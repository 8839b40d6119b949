/*
 * Fills a dropdown with one option for each entry of Prefabs_Array, in the same order, so the
 * widget's index is also the array index. Awake builds the list, sets the default and then listens
 * for changes. Chosen and Select translate between index and asset name for the dictionary, which
 * learns of a player's change through On_Value_Changed. LateUpdate keeps the widget at its map
 * symbol.
 */
#include "game/setup/Menu_Dropdown_CS.h"

#include <cmath>
#include <string>

#include "game/setup/Menu_Dictionary_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Menu_Dropdown_CS> type("Menu_Dropdown_CS", [](auto& t) {
    using C = Menu_Dropdown_CS;
    t.template base<platform::Component>();
    t.field("This_Dropdown", &C::This_Dropdown);
    t.field("Title_Text", &C::Title_Text);
    t.field("Key_Name", &C::Key_Name);
    t.field("Prefabs_Array", &C::Prefabs_Array);
    t.field("Default_Value", &C::Default_Value);
    t.field("Symbol_Transform", &C::Symbol_Transform);
    t.field("Offset", &C::Offset);
    t.field("Dictionary_Script", &C::Dictionary_Script);
    t.message("On_Value_Changed", &C::On_Value_Changed);
});
}  // namespace

platform::Dropdown* Menu_Dropdown_CS::dropdown() {
    if (!This_Dropdown) This_Dropdown = GetComponent<platform::Dropdown>();
    return This_Dropdown.get();
}

std::string Menu_Dropdown_CS::Slot() const { return Key_Name.empty() ? gameObject().name() : Key_Name; }

// "Alpha_Mk2_Red" gives "Alpha". A name without an underscore is returned whole, since find then
// gives npos as the length.
std::string Menu_Dropdown_CS::Option_Text(const std::string& templateName) {
    return templateName.substr(0, templateName.find('_'));
}

void Menu_Dropdown_CS::Awake() {
    platform::Dropdown* widget = dropdown();
    if (!widget) {
        platform::Log::Error(gameObject().name() + ": Menu_Dropdown_CS has no dropdown to fill");
        return;
    }
    widget->ClearOptions();
    for (size_t i = 0; i < Prefabs_Array.size(); ++i) {
        const std::string& asset = Prefabs_Array[i];
        if (asset.empty()) {
            widget->AddOption("Empty");
            continue;
        }
        // A name that does not load is listed under its asset's file name; the battle keeps its own
        // tank for the slot if it is chosen.
        const platform::GameObject* tank =
            Menu_Dictionary_CS::Tank_Template(asset, name() + ": Prefabs_Array[" + std::to_string(i) + "]");
        // "tanks/Alpha_Mk2" becomes "Alpha_Mk2". Without a slash, npos + 1 wraps to 0 and the
        // whole asset name is used.
        const std::string shown = tank ? tank->name() : asset.substr(asset.find_last_of('/') + 1);
        widget->AddOption(Option_Text(shown));
    }
    if (Default_Value >= 0 && Default_Value < static_cast<int>(Prefabs_Array.size()))
        widget->SetValueWithoutNotify(Default_Value);
    else
        widget->SetValueWithoutNotify(0);
    if (Title_Text) Title_Text->text = gameObject().name();
    // The listener holds a Ref instead of a bare this, because the widget may belong to another
    // object and outlive this component.
    widget->onValueChanged.AddListener([self = platform::Ref<Menu_Dropdown_CS>(this)](int) {
        if (self) self->On_Value_Changed();
    });
}

// Both an "Empty" option and a missing widget give "", which the battle treats as no tank.
std::string Menu_Dropdown_CS::Chosen() const {
    const platform::Dropdown* widget = This_Dropdown.get();
    if (!widget || Prefabs_Array.empty()) return {};
    const int v = widget->value();
    return v >= 0 && v < static_cast<int>(Prefabs_Array.size()) ? Prefabs_Array[static_cast<size_t>(v)] : std::string();
}

// With duplicate assets the first match is selected. Setting without notifying keeps a restore
// from being reported back as a player's change.
bool Menu_Dropdown_CS::Select(const std::string& asset) {
    platform::Dropdown* widget = dropdown();
    if (!widget) return false;
    for (size_t i = 0; i < Prefabs_Array.size(); ++i)
        if (Prefabs_Array[i] == asset) {
            widget->SetValueWithoutNotify(static_cast<int>(i));
            return true;
        }
    return false;
}

void Menu_Dropdown_CS::On_Value_Changed() {
    if (Menu_Dictionary_CS* dictionary = Dictionary_Script.get()) dictionary->Tank_Dropdown_Value_Changed(*this);
}

// Menu_Camera_CS moves the camera in Update; following in LateUpdate uses that frame's final view.
void Menu_Dropdown_CS::LateUpdate() {
    const platform::Transform* symbol = Symbol_Transform.get();
    if (!symbol) return;
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    const platform::Vector3 p = camera->WorldToScreenPoint(symbol->position() + symbol->forward() * Offset);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    transform().setPosition({p.x, p.y, 0.0f});
}

}  // namespace Varnak::Ostrak
