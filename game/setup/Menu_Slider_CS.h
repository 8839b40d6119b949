#pragma once
// One multiplier of a battle setup slot (attack or defence) on a slider, kept to one decimal.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {
class Slider;
class Text;
}  // namespace platform

namespace Varnak::Ostrak {

class Menu_Dictionary_CS;

class Menu_Slider_CS : public platform::Component {
public:
    static constexpr int Attack = 0, Defence = 1;  ///< Type values

    platform::Ref<platform::Slider> This_Slider;  ///< the widget; its own object's when unset
    platform::Ref<platform::Text> Value_Text;     ///< shows the value, optional
    std::string Key_Name;                         ///< the slot; empty: the object's name
    int Type = Attack;                            ///< 0 attack multiplier, 1 defence multiplier
    float Initial_Value = 1.0f;                   ///< taken at creation, rounded like any value
    platform::Ref<Menu_Dictionary_CS> Dictionary_Script;  ///< where the value is kept

    void Awake() override;
    /// Rounds to one decimal (halves to even), shows and keeps it; a value that is not a number is refused.
    void On_Value_Changed(float value);

    std::string Slot() const;
    float Value() const;
    /// Shows a stored value without reporting it again.
    void Restore(float value);
    /// v to one decimal, halves to the even neighbour.
    static float Round_To_Tenth(float v);

private:
    platform::Slider* slider();
    void Show(float value);
};

}  // namespace Varnak::Ostrak
