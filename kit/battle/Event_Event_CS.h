#pragma once
// The six things a scripted event does once its trigger holds: spawn a tank, show a message, change
// the AI of tanks, remove tanks, call an artillery barrage, destroy tanks.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Varnak::Ostrak {

class Event_Controller_CS;

class Event_Event_00_Base_CS : public platform::Component {
public:
    platform::Ref<Event_Controller_CS> eventControllerScript;  ///< the controller that built it

    virtual void Prepare_Event(Event_Controller_CS& eventControllerScript);
    virtual void Execute_Event() {}

protected:
    /// Kinds that may fire again keep their object while the trigger is kept.
    void Destroy_If_Trigger_Finished();
    /// Gives up for good: the controller goes, and with `withEvent` this component too.
    void Disable_Event(bool withEvent);
};

class Event_Event_01_Spawn_Tank_CS : public Event_Event_00_Base_CS {
public:
    bool isAnyTankRemoved = false;  ///< the last point check sent a wreck away

    void Prepare_Event(Event_Controller_CS& eventControllerScript) override;
    void Execute_Event() override;
    platform::Routine Check_Spawning_Point();
    bool Detect_Tank();
    void Spawn_Tank();

private:
    bool isSpawning = false;
};

class Event_Event_02_Show_Message_CS : public Event_Event_00_Base_CS {
public:
    void Prepare_Event(Event_Controller_CS& eventControllerScript) override;
    void Execute_Event() override;
};

class Event_Event_03_Change_AI_Settings_CS : public Event_Event_00_Base_CS {
public:
    void Execute_Event() override;
};

class Event_Event_04_Remove_Tank_CS : public Event_Event_00_Base_CS {
public:
    void Execute_Event() override;
};

class Event_Event_05_Artillery_Fire_CS : public Event_Event_00_Base_CS {
public:
    void Prepare_Event(Event_Controller_CS& eventControllerScript) override;
    void Execute_Event() override;
};

class Event_Event_06_Destroy_Tank_CS : public Event_Event_00_Base_CS {
public:
    void Execute_Event() override;
};

}  // namespace Varnak::Ostrak
