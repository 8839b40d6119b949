#pragma once
// The garage card of one tank: its name and role from the tank table, and the figures a buyer
// compares read off the tank model itself, so the card shows what the tank does in battle.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class DorTankCard : public platform::Component {
public:
    platform::Ref<platform::GameObject> Tank;   ///< the garage's model of the tank
    platform::Ref<platform::Text> Title_Text;   ///< the tank's name
    platform::Ref<platform::Text> Role_Text;    ///< its one-line role
    platform::Ref<platform::Text> Values_Text;  ///< one figure per line, beside the card's keys

    void Awake() override;
    void OnEnable() override;

    /// The figures of a tank, one per line: hull, front armour, gun, shell speed, reload, top speed.
    static std::string Figures(const platform::GameObject& tank);

private:
    void fill();
};

}  // namespace Varnak::Ostrak
