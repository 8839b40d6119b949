#pragma once
// The triggers of scripted events: a timer, the destruction of listed tanks (AND all, AND a
// necessary number, OR) and tanks entering trigger volumes (listed tanks by AND or OR, or any tank
// of a side). The event controller builds one from its record and asks it every frame; a trigger
// that holds finishes: it leaves the controller, removes itself and starts the event.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class Event_Controller_CS;
class Respawn_Controller_CS;

class Event_Trigger_00_Base_CS : public platform::Component {
public:
    platform::Ref<Event_Controller_CS> eventControllerScript;  ///< the controller that built it

    virtual void Prepare_Trigger(Event_Controller_CS& eventControllerScript);
    virtual void Check_Trigger() {}

    bool Is_Finished() const { return isFinished; }

protected:
    /// The condition held: hand over to the event. Once only.
    void Finish_Trigger();

private:
    bool isFinished = false;
};

class Event_Trigger_01_Timer_CS : public Event_Trigger_00_Base_CS {
public:
    float triggerCurrentTime = 0.0f;  ///< s since the trigger was built

    void Check_Trigger() override;
};

/// One watched tank of a destruction trigger.
struct Trigger_Tank_Information {
    platform::Ref<platform::Transform> Root_Transform;       ///< the watched tank root or spawn event
    platform::Ref<Respawn_Controller_CS> Respawn_Script;     ///< found below it once the tank exists
    bool Is_Registered = false;
};

class Event_Trigger_02_00_Destroy_Base_CS : public Event_Trigger_00_Base_CS {
public:
    std::vector<Trigger_Tank_Information> triggerTanksList;
    bool allTriggersAreReady = false;  ///< every record found its tank (or lost it)
    int spawnedTankCount = 0;          ///< records registered so far

    void Prepare_Trigger(Event_Controller_CS& eventControllerScript) override;
    void Observe_Trigger_Tanks();

    /// Destroyed for good, counting a tank without a respawn controller (AND variants).
    static bool Check_Destroy_AND(const Trigger_Tank_Information& info);
    /// Destroyed for good; a tank without a respawn controller never counts (OR).
    static bool Check_Destroy_OR(const Trigger_Tank_Information& info);
};

class Event_Trigger_02_01_Destroy_AND_All_CS : public Event_Trigger_02_00_Destroy_Base_CS {
public:
    void Check_Trigger() override;
    bool Check_Destroy_AND_All(const Event_Controller_CS& controller) const;
};

class Event_Trigger_02_02_Destroy_AND_Necessary_CS : public Event_Trigger_02_00_Destroy_Base_CS {
public:
    void Check_Trigger() override;
    bool Check_Destroy_AND_Necessary(const Event_Controller_CS& controller) const;
};

class Event_Trigger_02_03_Destroy_OR_CS : public Event_Trigger_02_00_Destroy_Base_CS {
public:
    void Check_Trigger() override;
    bool Check_Destroy_OR(const Event_Controller_CS& controller) const;
};

class Event_Trigger_03_00_TriggerCollider_Base_CS : public Event_Trigger_00_Base_CS {
public:
    void Prepare_Trigger(Event_Controller_CS& eventControllerScript) override;
    /// A hull of the tank rooted at `detectedTransform` entered one of the volumes.
    virtual void Detect_Collider(platform::Transform& detectedTransform) {}

protected:
    /// Kinds 2, 3 and 5 act on the tank that entered, when the record asks for it.
    bool Targets_Detected_Tank() const;
    void Set_Target(platform::Transform& detectedTransform);
};

class Event_Trigger_03_01_TriggerCollider_AND_CS : public Event_Trigger_03_00_TriggerCollider_Base_CS {
public:
    int detectedCount = 0;  ///< listed tanks that have arrived

    void Detect_Collider(platform::Transform& detectedTransform) override;
};

class Event_Trigger_03_02_TriggerCollider_OR_CS : public Event_Trigger_03_00_TriggerCollider_Base_CS {
public:
    void Detect_Collider(platform::Transform& detectedTransform) override;
};

class Event_Trigger_03_03_TriggerCollider_Any_CS : public Event_Trigger_03_00_TriggerCollider_Base_CS {
public:
    void Detect_Collider(platform::Transform& detectedTransform) override;
};

}  // namespace Varnak::Ostrak
