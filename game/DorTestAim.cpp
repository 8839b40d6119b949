/*
 * Each update reads the keys, finds the player's tank through the handler of the current mode, and
 * points the aiming control at the closest hostile hull. No target is remembered here: the choice
 * is made anew each time, so when one tank is destroyed the lock moves on to the next.
 */
#include "game/DorTestAim.h"

#include <limits>

#include "game/Dailogs_Handler.h"
#include "game/DorLevelSelectionManager.h"
#include "game/DorObjectiveHandler.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<DorTestAim> type("DorTestAim", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Key", &DorTestAim::Key);
    t.field("Armed", &DorTestAim::Armed);
    t.field("Destroy_Key", &DorTestAim::Destroy_Key);
});

// Gives the transform that carries the rigid body, because that is the one physics moves; the
// tank's root object may stay behind.
platform::Transform* hullOf(platform::GameObject& tank) {
    platform::Rigidbody* body = tank.GetComponentInChildren<platform::Rigidbody>();
    return body ? &body->transform() : nullptr;
}
}  // namespace

void DorTestAim::Update() {
    if (!Armed && platform::Input::GetKeyDown(Key)) {
        Armed = true;
        platform::Log::Line("test aim armed");
    }
    const Battle_Dialogs* handler = DorLevelSelectionManager::isfreemode
                                        ? static_cast<const Battle_Dialogs*>(Dailogs_Handler::instance.get())
                                        : static_cast<const Battle_Dialogs*>(DorObjectiveHandler::instance.get());
    platform::GameObject* player = handler ? handler->obj.get() : nullptr;
    // The tag "Finish" marks a tank that is out of the fight; on the player it stops both the
    // destroy key and the aim.
    if (!player || player->CompareTag("Finish")) return;
    // Comes before the Armed test below, so this key works without arming.
    if (platform::Input::GetKeyDown(Destroy_Key))
        if (auto* center = player->GetComponentInChildren<Damage_Control_Center_CS>()) {
            platform::Log::Line("test destroys the player's tank");
            center->Receive_Damage(std::numeric_limits<float>::infinity(), Damage_Control_Center_CS::Hull, 0);
        }
    if (!Armed) return;
    Aiming_Control_CS* aiming = player->GetComponentInChildren<Aiming_Control_CS>();
    platform::Transform* own = hullOf(*player);
    if (!aiming || !own) return;

    platform::Transform* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (ID_Settings_CS* id : gameObject().scene().FindObjectsOfType<ID_Settings_CS>()) {
        if (id->Relationship != 1 || id->transform().root().gameObject().CompareTag("Finish")) continue;
        platform::Transform* hull = hullOf(id->gameObject());
        if (!hull) continue;
        const float d = platform::Vector3::Distance(hull->position(), own->position());
        // Strictly less, so of two tanks at equal distance the first one found stays.
        if (d < best) {
            best = d;
            nearest = hull;
        }
    }
    if (!nearest) return;
    // Locks again only when the mode or the target differs, not on each update; if the player's
    // lock is changed, the next update takes it back.
    if (aiming->Mode != Aiming_Control_CS::Mode_Locked || aiming->Target_Transform.get() != nearest) aiming->AI_Lock_On(nearest);
}

}  // namespace Varnak::Ostrak
