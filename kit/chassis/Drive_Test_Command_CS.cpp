/*
 * Plays a timed list of drive commands into the controller found on this object or above it. Start
 * fixes the zero of the timeline, and each Update picks the step now in force and rewrites all the
 * command fields. It writes to the controller directly, without an input adapter, so the tank need
 * not be selected.
 */
#include "kit/chassis/Drive_Test_Command_CS.h"

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace Varnak::Ostrak {

void Drive_Test_Command_CS::Awake() {
    if (Set_Layer_Collisions) Layer_Settings_CS::Layers_Collision_Settings();
}

void Drive_Test_Command_CS::Start() {
    controlScript = GetComponentInParent<Drive_Control_CS>();
    if (!controlScript) platform::Log::Warning("Drive_Test_Command_CS on '" + name() + "' finds no Drive_Control_CS.");
    startTime = platform::Time::time();
}

void Drive_Test_Command_CS::Update() {
    Drive_Control_CS* control = controlScript.get();
    // Without a controller the component stays idle; the warning was given in Start.
    if (!control) return;
    float t = platform::Time::time() - startTime;
    const Drive_Test_Step* current = nullptr;
    // The last step already due wins, so Steps must be in ascending order. With times 0, 2 and 5,
    // t = 3 picks the one at 2. Before the first time nothing is written.
    for (const Drive_Test_Step& s : Steps)
        if (s.Time <= t) current = &s;
    if (!current) return;
    control->L_Input_Rate = current->L_Input_Rate;
    control->R_Input_Rate = current->R_Input_Rate;
    control->Turn_Brake_Rate = current->Turn_Brake_Rate;
    // Derived, not authored: a single non-zero value clears it, which also releases the parking
    // brake.
    control->Stop_Flag = current->L_Input_Rate == 0.0f && current->R_Input_Rate == 0.0f && current->Turn_Brake_Rate == 0.0f;
}

void Drive_Test_Command_CS::Pause(bool isPaused) { setEnabled(!isPaused); }
void Drive_Test_Command_CS::MainBody_Destroyed_Linkage() { platform::Destroy(this); }

namespace {
const platform::Register<Drive_Test_Step> stepReg("Drive_Test_Step", [](platform::TypeBuilder<Drive_Test_Step>& t) {
    t.field("Time", &Drive_Test_Step::Time);
    t.field("L_Input_Rate", &Drive_Test_Step::L_Input_Rate);
    t.field("R_Input_Rate", &Drive_Test_Step::R_Input_Rate);
    t.field("Turn_Brake_Rate", &Drive_Test_Step::Turn_Brake_Rate);
});
const platform::Register<Drive_Test_Command_CS> reg("Drive_Test_Command_CS",
                                                    [](platform::TypeBuilder<Drive_Test_Command_CS>& t) {
    t.base<platform::Component>();
    t.field("Steps", &Drive_Test_Command_CS::Steps);
    t.field("Set_Layer_Collisions", &Drive_Test_Command_CS::Set_Layer_Collisions);
    t.message(Tank_Messages::Pause, &Drive_Test_Command_CS::Pause);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Drive_Test_Command_CS::MainBody_Destroyed_Linkage);
});
}  // namespace

}  // namespace Varnak::Ostrak
