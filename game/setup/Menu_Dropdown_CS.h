#pragma once
// One slot of the battle setup: a dropdown listing the tank templates the slot may take (a blank
// entry is "Empty", no tank), optionally pinned next to the slot's symbol on the map.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {
class Dropdown;
class Text;
class Transform;
}  // namespace platform

namespace Varnak::Ostrak {

class Menu_Dictionary_CS;

class Menu_Dropdown_CS : public platform::Component {
public:
    platform::Ref<platform::Dropdown> This_Dropdown;  ///< the widget; its own object's when unset
    platform::Ref<platform::Text> Title_Text;         ///< shows the slot's name, optional
    std::string Key_Name;                             ///< the slot; empty: the object's name
    std::vector<std::string> Prefabs_Array;           ///< tank template assets in option order; "" no tank
    int Default_Value = 0;                            ///< option chosen at start when inside the list
    platform::Ref<platform::Transform> Symbol_Transform;  ///< map symbol the widget follows, optional
    float Offset = 0.0f;                              ///< m ahead of the symbol along its forward axis
    platform::Ref<Menu_Dictionary_CS> Dictionary_Script;  ///< where the choice is kept

    void Awake() override;
    void LateUpdate() override;
    void On_Value_Changed();

    /// The slot name: Key_Name, or the object's name when that is empty.
    std::string Slot() const;
    /// The template asset of the chosen option ("" for none).
    std::string Chosen() const;
    /// Selects the option of that asset; false (and the choice kept) when the list lacks it.
    bool Select(const std::string& asset);
    /// The option text of a template name: up to its first underscore.
    static std::string Option_Text(const std::string& templateName);

private:
    platform::Dropdown* dropdown();
};

}  // namespace Varnak::Ostrak
