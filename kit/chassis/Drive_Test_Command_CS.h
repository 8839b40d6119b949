#pragma once
// Test-only driver: plays a timeline of drive commands into the hull's Drive_Control_CS, so a
// headless scene can drive a tank without a player's input.
#include <vector>

#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Drive_Control_CS;

/// One command of the timeline, in force from `Time` on.
struct Drive_Test_Step {
    float Time = 0.0f;             ///< s of game time after the component started
    float L_Input_Rate = 0.0f;     ///< -1..1, left track (mirrored: -1 is full ahead)
    float R_Input_Rate = 0.0f;     ///< -1..1, right track
    float Turn_Brake_Rate = 0.0f;  ///< -1..1; positive brakes the right side
};

class Drive_Test_Command_CS : public platform::Component {
public:
    std::vector<Drive_Test_Step> Steps;  ///< commands by ascending time
    bool Set_Layer_Collisions = true;    ///< apply the tank layer rules (scenes without a game controller)

    void Awake() override;
    void Start() override;
    void Update() override;

    void Pause(bool isPaused);
    void MainBody_Destroyed_Linkage();

private:
    platform::Ref<Drive_Control_CS> controlScript;
    float startTime = 0.0f;
};

}  // namespace Varnak::Ostrak
