#include "kit/hud/UI_AIState_Control_CS.h"

#include <cmath>

#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/hud/HUD_AI_State.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

namespace {
using C = UI_AIState_Control_CS;
const platform::Register<C> type("UI_AIState_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Patrol_Color", &C::Patrol_Color);
    t.field("Attack_Color", &C::Attack_Color);
    t.field("Lost_Color", &C::Lost_Color);
    t.field("Dead_Color", &C::Dead_Color);
    t.field("Respawn_Color", &C::Respawn_Color);
    t.field("Patrol_Text", &C::Patrol_Text);
    t.field("Attack_Text", &C::Attack_Text);
    t.field("Lost_Text", &C::Lost_Text);
    t.field("Dead_Text", &C::Dead_Text);
    t.field("Respawn_Text", &C::Respawn_Text);
    t.message("Get_AI_Script", &C::Get_AI_Script);
});
}  // namespace

void UI_AIState_Control_CS::Start() { thisText = GetComponent<platform::Text>(); }

void UI_AIState_Control_CS::Get_AI_Script(platform::Component* ai) {
    aiScript = ai;
    HUD_AI_State* brain = dynamic_cast<HUD_AI_State*>(ai);
    if (!ai || !brain) return;
    aiRootTransform = &ai->transform().root();
    std::string name;
    if (std::string* tankName = brain->HUD_Tank_Name()) {
        if (tankName->empty()) *tankName = aiRootTransform->gameObject().name();
        name = *tankName;
    } else {
        name = aiRootTransform->gameObject().name();
    }
    respawnScript = ai->GetComponentInParent<Respawn_Controller_CS>();
    textFormat = name + " = {0} {1}";
}

void UI_AIState_Control_CS::Show(const std::string& state, const std::string& detail, const platform::Color& color) {
    if (!thisText) return;
    std::string text = textFormat;
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, state);
    if (const size_t at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, detail);
    thisText->text = text;
    thisText->color = color;
}

void UI_AIState_Control_CS::LateUpdate() {
    if (!aiRootTransform) return;
    if (aiRootTransform->gameObject().CompareTag("Finish")) {
        if (respawnScript && respawnScript->Respawn_Times > 0) Show(Respawn_Text, "", Respawn_Color);
        else Show(Dead_Text, "", Dead_Color);
        return;
    }
    // Between a rebuild and the new brain's start there is no brain: the label keeps its text.
    const HUD_AI_State* brain = dynamic_cast<const HUD_AI_State*>(aiScript.get());
    if (!brain) return;
    if (brain->HUD_Action_Type() == 1) {
        if (brain->HUD_Detect_Flag()) {
            Show(Attack_Text, "", Attack_Color);
        } else {
            const float left = std::ceil(brain->HUD_Losing_Count());
            Show(Lost_Text, std::fabs(left) < 1e9f ? std::to_string(static_cast<long long>(left)) : "", Lost_Color);
        }
    } else if (brain->HUD_Action_Type() == 0) {
        Show(Patrol_Text, "", Patrol_Color);
    }
}

}  // namespace Varnak::Ostrak
