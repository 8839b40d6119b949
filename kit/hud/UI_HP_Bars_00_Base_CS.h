#pragma once
// What the own and the target hit-point bars share: a canvas they switch on and off, the group of
// bars and the four filled images (hull, turret, left and right track).
#include "kit/hud/HUD_Screen.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak {

class UI_HP_Bars_00_Base_CS : public platform::Component {
public:
    platform::Ref<platform::Canvas> This_Canvas;                ///< switched on while there is something to show; defaults to the own canvas
    platform::Ref<platform::Transform> Bars_Parent_Transform;   ///< the group of bars (required)
    platform::Ref<platform::Image> Body_Bar;                    ///< hull hit points
    platform::Ref<platform::Image> Turret_Bar;                  ///< main turret hit points
    platform::Ref<platform::Image> Left_Track_Bar;              ///< left track hit points
    platform::Ref<platform::Image> Right_Track_Bar;             ///< right track hit points

protected:
    /// Defaults the canvas; false (after the warning and the removal) without a bar group.
    bool Check_Layout();
    void Set_Canvas(bool on);
    static void Set_Fill(const platform::Ref<platform::Image>& bar, float fill);
};

}  // namespace Varnak::Ostrak
