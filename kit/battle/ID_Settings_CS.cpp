#include "kit/battle/ID_Settings_CS.h"

#include <nlohmann/json.hpp>

#include "kit/battle/ID_Manager_CS.h"
#include "kit/chassis/Component_By_Name.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<ID_Settings_CS> type("ID_Settings_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Tank_ID", &ID_Settings_CS::Tank_ID);
    t.field("Relationship", &ID_Settings_CS::Relationship);
    t.field("Is_Selected", &ID_Settings_CS::Is_Selected);
    t.field("currentID", &ID_Settings_CS::currentID);
    t.message(Tank_Messages::Respawned, &ID_Settings_CS::Respawned);
    t.message(Tank_Messages::Prepare_Removing, &ID_Settings_CS::Prepare_Removing);
});

/// Adds "selected" to the tanks' trace entries, which list one entry per hull in scene order.
void reportSelection(nlohmann::json& frame) {
    platform::Scene* scene = platform::Scene::active();
    auto tanks = frame.find("tanks");
    if (!scene || tanks == frame.end() || !tanks->is_array()) return;
    size_t i = 0;
    for (MainBody_Setting_CS* hull : scene->FindObjectsOfType<MainBody_Setting_CS>()) {
        if (i >= tanks->size()) break;
        const auto* id = hull->GetComponentInParent<ID_Settings_CS>();
        (*tanks)[i++]["selected"] = id && id->Is_Selected;
    }
}

// Registered when the first engine starts, so it runs after the tanks' own section is filled.
const bool selectionReporter = [] {
    platform::Engine::RegisterModule(0, [](platform::Engine&) -> std::unique_ptr<platform::EngineModule> {
        platform::Trace::AddReporter("tanks.selected", reportSelection);
        return nullptr;
    });
    return true;
}();
}  // namespace

void ID_Settings_CS::Start() { Initialize(); }

void ID_Settings_CS::Initialize() {
    if (auto* manager = gameObject().scene().FindObjectOfType<ID_Manager_CS>()) {
        // A tank starting late must compare against the number in force, not the default 1,
        // or it would select itself next to the player's tank.
        currentID = manager->currentID;
        Tank_ID = manager->Get_Proper_ID(Tank_ID);
    }
    Is_Selected = Tank_ID != 0 && Tank_ID == currentID;
    Broadcast_Selection_Condition();
    // The scene's position-marker controller, reached by its registered name (the HUD is built apart).
    if (platform::Component* marker =
            Find_Component_By_Name(gameObject().scene(), "UI_PosMarker_Control_CS", "ID_Settings_CS"))
        if (const auto* receive = marker->typeInfo()->findMessage("Receive_ID_Script"))
            (*receive)(*marker, platform::MessageArg(static_cast<platform::Object*>(this)));
}

void ID_Settings_CS::Receive_Current_ID(int id) {
    currentID = id;
    Is_Selected = Tank_ID != 0 && Tank_ID == currentID;
    Broadcast_Selection_Condition();
}

void ID_Settings_CS::Broadcast_Selection_Condition() {
    gameObject().BroadcastMessage(Tank_Messages::Selected, Is_Selected);
}

void ID_Settings_CS::Respawned() { Broadcast_Selection_Condition(); }

void ID_Settings_CS::Prepare_Removing() {
    if (Tank_ID == 0) return;
    if (auto* manager = gameObject().scene().FindObjectOfType<ID_Manager_CS>()) manager->Remove_ID(Tank_ID);
}

}  // namespace Varnak::Ostrak
