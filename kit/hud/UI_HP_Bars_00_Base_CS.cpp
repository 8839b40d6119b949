#include "kit/hud/UI_HP_Bars_00_Base_CS.h"

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_HP_Bars_00_Base_CS> type("UI_HP_Bars_00_Base_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("This_Canvas", &UI_HP_Bars_00_Base_CS::This_Canvas);
    t.field("Bars_Parent_Transform", &UI_HP_Bars_00_Base_CS::Bars_Parent_Transform);
    t.field("Body_Bar", &UI_HP_Bars_00_Base_CS::Body_Bar);
    t.field("Turret_Bar", &UI_HP_Bars_00_Base_CS::Turret_Bar);
    t.field("Left_Track_Bar", &UI_HP_Bars_00_Base_CS::Left_Track_Bar);
    t.field("Right_Track_Bar", &UI_HP_Bars_00_Base_CS::Right_Track_Bar);
});
}  // namespace

bool UI_HP_Bars_00_Base_CS::Check_Layout() {
    if (!This_Canvas) This_Canvas = GetComponent<platform::Canvas>();
    if (Bars_Parent_Transform) return true;
    platform::Log::Warning("'Bars_Parent_Transform'' is not assigned in '" + gameObject().name() + "'.");
    platform::Destroy(this);
    return false;
}

void UI_HP_Bars_00_Base_CS::Set_Canvas(bool on) {
    if (This_Canvas && This_Canvas->enabled() != on) This_Canvas->setEnabled(on);
}

void UI_HP_Bars_00_Base_CS::Set_Fill(const platform::Ref<platform::Image>& bar, float fill) {
    if (bar) bar->setFillAmount(fill);
}

}  // namespace Varnak::Ostrak
