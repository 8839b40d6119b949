#pragma once
// The player's own hit-point bars, fed by the damage centre of the tank that becomes selected.
#include "kit/hud/UI_HP_Bars_00_Base_CS.h"

namespace Varnak::Ostrak {

class Damage_Control_Center_CS;

class UI_HP_Bars_Self_CS : public UI_HP_Bars_00_Base_CS {
public:
    platform::Ref<Damage_Control_Center_CS> damageScript;  ///< the selected tank's damage centre

    void Start() override;
    void LateUpdate() override;

    void Get_Damage_Script(Damage_Control_Center_CS* tempDamageScript);
};

}  // namespace Varnak::Ostrak
