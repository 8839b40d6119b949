#include "kit/hud/UI_HP_Bars_Self_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_HP_Bars_Self_CS> type("UI_HP_Bars_Self_CS", [](auto& t) {
    t.template base<UI_HP_Bars_00_Base_CS>();
    t.message(Tank_Messages::Get_Damage_Script, &UI_HP_Bars_Self_CS::Get_Damage_Script);
});
}  // namespace

void UI_HP_Bars_Self_CS::Start() { Check_Layout(); }

void UI_HP_Bars_Self_CS::Get_Damage_Script(Damage_Control_Center_CS* tempDamageScript) { damageScript = tempDamageScript; }

void UI_HP_Bars_Self_CS::LateUpdate() {
    if (!damageScript) {
        Set_Canvas(false);
        return;
    }
    Set_Canvas(true);
    // Only the hull bar follows the own tank: the rest of its state shows on the tank itself.
    Set_Fill(Body_Bar, HUD_Screen::Fill_Ratio(damageScript->MainBody_HP, damageScript->Initial_Body_HP));
}

}  // namespace Varnak::Ostrak
