#pragma once
// Hit-point bars over the selected tank's current target, sized by its distance, fed by the
// aiming control of the tank that becomes selected.
#include "kit/hud/UI_HP_Bars_00_Base_CS.h"

namespace Varnak::Ostrak {

class Aiming_Control_CS;
class Damage_Control_Center_CS;

class UI_HP_Bars_Target_CS : public UI_HP_Bars_00_Base_CS {
public:
    platform::Ref<platform::CanvasScaler> This_Canvas_Scaler;     ///< its reference width scales the offsets; defaults to the own one
    platform::Ref<Aiming_Control_CS> aimingScript;                ///< the selected tank's aiming control
    platform::Ref<platform::Transform> currentTargetTransform;    ///< the target the bars show
    platform::Ref<Damage_Control_Center_CS> targetDamageScript;   ///< its damage centre

    void Start() override;
    void LateUpdate() override;

    void Get_Aiming_Script(Aiming_Control_CS* tempAimingScript);

private:
    void Set_Position_And_Scale();
    void Set_Values();
    void Remember_Target(platform::Transform* target);
};

}  // namespace Varnak::Ostrak
