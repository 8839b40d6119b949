/*
 * Once armed, scans the scene on each update for living hostile tanks and notes when each damage
 * centre was first seen. A centre that has been known for Destroy_Delay seconds receives infinite
 * hull damage. Nothing here disarms the command again.
 */
#include "kit/battle/Event_Test_Command_CS.h"

#include <algorithm>
#include <cmath>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/key_codec.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Event_Test_Command_CS> type("Event_Test_Command_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Destroy_Delay", &Event_Test_Command_CS::Destroy_Delay);
    t.field("Key", &Event_Test_Command_CS::Key);
    t.field("Armed", &Event_Test_Command_CS::Armed);
});
}  // namespace

void Event_Test_Command_CS::Update() {
    if (!Armed && platform::Input::GetKeyDown(Key)) {
        Armed = true;
        platform::Log::Line("Event_Test_Command_CS: destroying hostile tanks " + std::to_string(Destroy_Delay) +
                            " s after they appear");
    }
    if (!Armed) return;
    const float now = platform::Time::time();
    // Drops centres that no longer exist, so the list does not grow with each respawn.
    std::erase_if(seen, [](const Seen& s) { return !s.hull; });
    for (Damage_Control_Center_CS* center : gameObject().scene().FindObjectsOfType<Damage_Control_Center_CS>()) {
        if (center->isDead) continue;
        const auto* id = center->Tank_Root().gameObject().GetComponent<ID_Settings_CS>();
        // Relationship 1 is the hostile side; a tank without an identity is left alone.
        if (!id || id->Relationship != 1) continue;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.hull.get() == center; });
        // With a delay of 10, a tank first seen at 42 s is hit on the first update at or after 52
        // s.
        if (it == seen.end()) {
            seen.push_back({center, now});
        } else if (now - it->time >= Destroy_Delay) {
            center->Receive_Damage(INFINITY, Damage_Control_Center_CS::Hull, 0);
        }
    }
}

}  // namespace Varnak::Ostrak
