/*
 * Turns the object's colliders into a trigger volume and passes entering tank hulls on to event
 * triggers. Triggers enrol through Get_Trigger_Script; OnTriggerEnter filters each contact, asks
 * Check_DetectedObjects whether the hull is new, and hands the tank's root to the enrolled
 * triggers.
 */
#include "kit/battle/Trigger_Collider_CS.h"

#include <algorithm>

#include "kit/battle/Event_Trigger_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "platform/core/describe.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Trigger_Collider_CS> type("Trigger_Collider_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Invisible_Flag", &Trigger_Collider_CS::Invisible_Flag);
    t.field("Store_Count", &Trigger_Collider_CS::Store_Count);
});

constexpr int kIgnoreRaycastLayer = 2;  // casts and aiming rays pass through the volume
}  // namespace

void Trigger_Collider_CS::Start() {
    gameObject().setLayer(kIgnoreRaycastLayer);
    for (platform::Collider* volume : GetComponents<platform::Collider>()) volume->setIsTrigger(true);
    if (Invisible_Flag)
        if (auto* renderer = GetComponent<platform::MeshRenderer>()) renderer->setEnabled(false);
}

void Trigger_Collider_CS::Get_Trigger_Script(Event_Trigger_03_00_TriggerCollider_Base_CS& triggerScript) {
    triggerScriptsList.emplace_back(&triggerScript);
}

bool Trigger_Collider_CS::Check_DetectedObjects(platform::GameObject& hull) {
    // A repeat does not move the hull up the list, so age counts from when it was stored.
    for (const auto& seen : detectedObjectsList)
        if (seen.get() == &hull) return true;
    detectedObjectsList.emplace_back(&hull);
    // With a count of 2, a third hull pushes out the first, which is then reported again on its
    // next entry. At 0 or below nothing is kept and every entry is reported.
    const size_t keep = static_cast<size_t>(std::max(Store_Count, 0));
    while (detectedObjectsList.size() > keep) detectedObjectsList.erase(detectedObjectsList.begin());
    return false;
}

void Trigger_Collider_CS::OnTriggerEnter(platform::Collider& other) {
    platform::Transform& root = other.transform().root();
    // The tag and layer tests come before the memory check, so ignored objects take up no place in
    // it.
    if (root.gameObject().CompareTag("Finish")) return;
    if (other.gameObject().layer() != Layer_Settings_CS::Body_Layer) return;
    if (Check_DetectedObjects(other.gameObject())) return;
    // A notified trigger may start its event, which may wake or remove events and register new
    // triggers here: notify the ones registered now, then drop the dead.
    const auto listeners = triggerScriptsList;
    for (const auto& listener : listeners)
        if (auto* trigger = listener.get()) trigger->Detect_Collider(root);
    // Finished triggers go as well as destroyed ones, and only after the loop.
    std::erase_if(triggerScriptsList, [](const auto& t) { return !t || t->Is_Finished(); });
}

}  // namespace Varnak::Ostrak
