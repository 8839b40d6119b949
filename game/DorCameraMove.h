#pragma once
// The menu camera: orbits its target with drags (one finger, the mouse, the right stick), zooms
// with the wheel and with pinches, and keeps its pitch inside limits.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

class DorCameraMove : public platform::Component {
public:
    platform::Ref<platform::GameObject> target;  ///< what the camera orbits
    float distance = 1.5f;                       ///< m, current orbit distance
    int cameraSpeed = 5;                         ///< blend toward the orbit position, used clamped to 0..1
    float xSpeed = 175;                          ///< yaw degrees per unit of horizontal drag, × 0.02
    float ySpeed = 75;                           ///< pitch degrees per unit of vertical drag, × 0.02
    float pinchSpeed = 0;                        ///< distance change per px of two-finger spread, ÷ 10
    float lastDist = 0;                          ///< px between two fingers, previous frame
    float curDist = 0;                           ///< px between two fingers, this frame
    int yMinLimit = 10;                          ///< degrees, lowest pitch
    int yMaxLimit = 80;                          ///< degrees, highest pitch
    float minDistance = 0.5f;                    ///< m
    float maxDistance = 1.5f;                    ///< m
    float x = 0;                                 ///< yaw, degrees
    float y = 0;                                 ///< pitch, degrees
    bool canDrag = false;                        ///< set once the camera started
    bool isGarage = false;                       ///< true keeps `target`; false orbits the object tagged "Player"
    float newXValue = -15;                       ///< yaw taken 0.3 s after start, degrees
    float yOffset = 0;                           ///< m added to the target's height
    float XOffset = 0;                           ///< m added to the target's x
    float Stick_Speed = 90;                      ///< degrees per second at full right-stick deflection
    float Idle_Spin = 0;                         ///< degrees per second the orbit drifts when nobody turns it; 0 off
    float Idle_Delay = 4;                        ///< s without turning before the drift starts

    void Start() override;
    void Update() override;

private:
    platform::Routine Begin();
    bool mouseDrag_ = false;  // a left-button drag that began off the UI
    float idle_ = 0;          // s since the orbit was last turned by hand
};

}  // namespace Varnak::Ostrak
