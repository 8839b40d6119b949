#include "kit/hud/UI_HP_Bars_Target_CS.h"

#include <cmath>

#include "kit/chassis/Tank_Messages.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/hud/HUD_Screen.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_HP_Bars_Target_CS> type("UI_HP_Bars_Target_CS", [](auto& t) {
    t.template base<UI_HP_Bars_00_Base_CS>();
    t.field("This_Canvas_Scaler", &UI_HP_Bars_Target_CS::This_Canvas_Scaler);
    t.message(Tank_Messages::Get_Aiming_Script, &UI_HP_Bars_Target_CS::Get_Aiming_Script);
});
}  // namespace

void UI_HP_Bars_Target_CS::Start() {
    if (!This_Canvas_Scaler) This_Canvas_Scaler = GetComponent<platform::CanvasScaler>();
    if (!This_Canvas_Scaler) This_Canvas_Scaler = GetComponentInParent<platform::CanvasScaler>();
    Check_Layout();
}

void UI_HP_Bars_Target_CS::Get_Aiming_Script(Aiming_Control_CS* tempAimingScript) {
    aimingScript = tempAimingScript;
    Remember_Target(aimingScript ? aimingScript->Target_Transform.get() : nullptr);
}

void UI_HP_Bars_Target_CS::Remember_Target(platform::Transform* target) {
    currentTargetTransform = target;
    targetDamageScript = target ? target->gameObject().GetComponentInParent<Damage_Control_Center_CS>() : nullptr;
}

void UI_HP_Bars_Target_CS::LateUpdate() {
    if (aimingScript && aimingScript->Is_Selected && aimingScript->Target_Transform) {
        if (aimingScript->Target_Transform != currentTargetTransform) {
            // The bars keep last frame's look for this one frame.
            Remember_Target(aimingScript->Target_Transform.get());
            return;
        }
        if (targetDamageScript) {
            Set_Position_And_Scale();
            Set_Values();
            return;
        }
    }
    Set_Canvas(false);
}

void UI_HP_Bars_Target_CS::Set_Position_And_Scale() {
    platform::Camera* camera = platform::Camera::main();
    if (!camera || !Bars_Parent_Transform) {
        Set_Canvas(false);
        return;
    }
    const platform::Vector3 target = aimingScript->Target_Position;
    const platform::Vector3 p = camera->WorldToScreenPoint(target);
    if (!(p.z >= 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        Set_Canvas(false);
        return;
    }
    Set_Canvas(true);
    const float d = (target - camera->transform().position()).magnitude();
    const float halfFov = camera->safeFieldOfView() * 0.5f * platform::Mathf::Deg2Rad;
    // The inverse of the view height at that distance: near targets get big bars, far ones small.
    float f = 1.0f / (2.0f * d * std::tan(halfFov));
    if (!std::isfinite(f)) f = 1.0f;
    const float scale = platform::Mathf::Lerp(0.5f, 1.5f, f);
    const float s = HUD_Screen::Canvas_Scale(This_Canvas_Scaler.get());
    Bars_Parent_Transform->setLocalScale(platform::Vector3(scale, scale, scale));
    Bars_Parent_Transform->setPosition(platform::Vector3(p.x, p.y + platform::Mathf::Lerp(128.0f, 640.0f, f) * s, p.z));
}

void UI_HP_Bars_Target_CS::Set_Values() {
    const Damage_Control_Center_CS& d = *targetDamageScript;
    Set_Fill(Body_Bar, HUD_Screen::Fill_Ratio(d.MainBody_HP, d.Initial_Body_HP));
    // A tank without turret entries has no turret to show.
    Set_Fill(Turret_Bar, d.Turret_Props.empty() ? 0.0f : HUD_Screen::Fill_Ratio(d.Turret_Props[0].hitPoints, d.Initial_Turret_HP));
    Set_Fill(Left_Track_Bar, HUD_Screen::Fill_Ratio(d.Left_Track_HP, d.Initial_Left_Track_HP));
    Set_Fill(Right_Track_Bar, HUD_Screen::Fill_Ratio(d.Right_Track_HP, d.Initial_Right_Track_HP));
}

}  // namespace Varnak::Ostrak
