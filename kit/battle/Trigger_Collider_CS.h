#pragma once
// On a trigger-volume object: reports each tank hull that enters (once while it is among the last
// hulls remembered) to the volume triggers of the events listening to it.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Event_Trigger_03_00_TriggerCollider_Base_CS;

class Trigger_Collider_CS : public platform::Component {
public:
    bool Invisible_Flag = true;  ///< hide the volume's mesh
    int Store_Count = 16;        ///< how many recently detected hulls it remembers

    std::vector<platform::Ref<Event_Trigger_03_00_TriggerCollider_Base_CS>> triggerScriptsList;  ///< to notify
    std::vector<platform::Ref<platform::GameObject>> detectedObjectsList;  ///< hulls already detected, oldest first

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void Get_Trigger_Script(Event_Trigger_03_00_TriggerCollider_Base_CS& triggerScript);
    /// True when `hull` was detected lately; otherwise it is remembered now.
    bool Check_DetectedObjects(platform::GameObject& hull);
};

}  // namespace Varnak::Ostrak
