#pragma once
// Keeps the battle setup's choices (the tank of each slot and its attack and defence multipliers)
// across the scene change: it restores them into the menu on every visit and writes them into the
// battle's spawn events before any of them starts. Any third scene ends it.
#include <map>
#include <optional>
#include <string>

#include "platform/core/component.h"

namespace platform {
class GameObject;
}

namespace Varnak::Ostrak {

class Event_Controller_CS;
class Menu_Dropdown_CS;
class Menu_Slider_CS;

class Menu_Dictionary_CS : public platform::Component {
public:
    using Tank_Map = std::map<std::string, std::string>;  ///< slot → tank template asset ("" no tank)
    using Multiplier_Map = std::map<std::string, float>;  ///< slot → multiplier

    std::string Battle_Scene_Name;  ///< the scene the choices are written into

    /// Made on the first visit of the menu, only when it has widgets of that kind.
    std::optional<Tank_Map> selectedTankDictionary;
    std::optional<Multiplier_Map> attackMultiplierDictionary;
    std::optional<Multiplier_Map> defenceMultiplierDictionary;
    std::string birthplaceSceneName;  ///< the menu scene it was made in

    void Awake() override;
    void Start() override;
    /// A scene finished loading: the menu, the battle or any other.
    void OnSceneLoaded();

    void Tank_Dropdown_Value_Changed(Menu_Dropdown_CS& dropdown);
    void Slider_Value_Changed(Menu_Slider_CS& slider);

    /// The template of an asset name, when it is a tank (its root carries an identity); null with a
    /// logged error naming `where` otherwise.
    static platform::GameObject* Tank_Template(const std::string& asset, const std::string& where);

private:
    void Set_Up_Menu();
    void Write_Into_Battle();
    void Write_Into_Event(Event_Controller_CS& spawn);
    bool dying = false;  // a twin of the menu's dictionary, removed at its birth
};

}  // namespace Varnak::Ostrak
