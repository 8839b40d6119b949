#pragma once
// Raises the camera above the tank as the view zooms in, so a narrow view still clears the hull.
#include "platform/core/component.h"
#include "platform/math/curve.h"

namespace platform {
class Camera;
}

namespace Varnak::Ostrak {

struct CameraPoint;

class Camera_PopUp_CS : public platform::Component {
public:
    platform::Ref<platform::Camera> Main_Camera;  ///< the first camera below this object
    float PopUp_Length = 1.0f;      ///< m of rise at the full pop-up
    float PopUp_Start_FOV = 40.0f;  ///< degrees of field of view where the rise begins
    float PopUp_Goal_FOV = 10.0f;   ///< degrees of field of view where the rise is full
    platform::Curve Motion_Curve{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};  ///< rise (0..1) over the zoom rate (0..1)
    float currentHeight = 0.0f;     ///< m, shown local height
    float targetHeight = 0.0f;      ///< m, wanted local height
    bool enableThisFunction = true; ///< pop-up allowed at the current point

    static constexpr float Move_Speed = 10.0f;  ///< m per second the height may change

    void Start() override;
    void Update() override;

    void Change_Camera_Settings(const CameraPoint& point);
    void Pause(bool isPaused);
};

}  // namespace Varnak::Ostrak
