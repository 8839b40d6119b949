/*
 * Decides a tank's input type in Awake and broadcasts it through the tank, then hands the lead
 * setting to the aiming controller in Start. A tank is computer-driven when its root has
 * AI_Settings_CS and an active object in its hierarchy has AI_CS; otherwise the scene's manager
 * decides. With neither, Input_Type keeps the value it already had and is broadcast all the same.
 */
#include "kit/input/Input_Type_Settings_CS.h"

#include "kit/chassis/Tank_Messages.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/input/Input_Type_Manager_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Input_Type_Settings_CS> type("Input_Type_Settings_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Input_Type", &Input_Type_Settings_CS::Input_Type);
    t.field("Use_Auto_Lead", &Input_Type_Settings_CS::Use_Auto_Lead);
    t.message(Tank_Messages::Respawned, &Input_Type_Settings_CS::Respawned);
});

bool isA(const platform::Component& c, const platform::TypeInfo* kind) {
    // A class that was not registered gives a null kind, which matches no component.
    return kind && c.typeInfo() && c.typeInfo()->isA(*kind);
}

// The AI classes are looked up by name: a tank needs no AI code to be told it is not AI-driven.
bool carries(const platform::GameObject& go, const char* typeName) {
    const platform::TypeInfo* kind = platform::TypeRegistry::Find(typeName);
    for (const auto& c : go.components())
        if (isA(*c, kind)) return true;
    return false;
}

bool carriesBelow(const platform::GameObject& go, const char* typeName) {
    // An inactive object ends the search of its whole branch, so a brain below it does not count.
    if (!go.activeInHierarchy()) return false;
    if (carries(go, typeName)) return true;
    for (const platform::Transform* child : go.transform().children())
        if (carriesBelow(child->gameObject(), typeName)) return true;
    return false;
}
}  // namespace

void Input_Type_Settings_CS::Awake() {
    if (carries(gameObject(), "AI_Settings_CS") && carriesBelow(gameObject(), "AI_CS")) {
        Input_Type = Input_Types::AI;
    } else if (auto* manager = gameObject().scene().FindObjectOfType<Input_Type_Manager_CS>()) {
        Input_Type = manager->Scene_Input_Type();
        Use_Auto_Lead = manager->Use_Auto_Lead;
    }
    gameObject().BroadcastMessage(Tank_Messages::Get_Input_Type, Input_Type);
}

void Input_Type_Settings_CS::Respawned() {
    gameObject().BroadcastMessage(Tank_Messages::Get_Input_Type, Input_Type);
    // The type is not decided again, only repeated. Start is called by hand so that a rebuilt
    // aiming controller gets the lead setting as well.
    Start();
}

void Input_Type_Settings_CS::Start() {
    // Computer-driven tanks take their lead setting from the aiming controller itself.
    if (Input_Type == Input_Types::AI) return;
    if (auto* aiming = GetComponentInChildren<Aiming_Control_CS>()) aiming->Use_Auto_Lead = Use_Auto_Lead;
}

}  // namespace Varnak::Ostrak
