#pragma once
// The battle setup's map: an orthographic camera over the battlefield. The right button held
// turns it and zooms with the wheel; a middle click (or a tap or left click on the map) centres
// the map on that point; Escape quits.
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {
class Camera;
}

namespace Varnak::Ostrak {

class Menu_Camera_CS : public platform::Component {
public:
    float currentOrthographicSize = 0;  ///< half the view height, m
    float targetOrthographicSize = 0;
    platform::Vector3 currentPos;       ///< the ground point the map is centred on
    platform::Vector3 targetPos;

    static constexpr float Min_Size = 10, Max_Size = 1280;  ///< m
    static constexpr float Size_Speed = 640;                ///< m of size per second

    void Start() override;
    void Update() override;

private:
    void Turn();
    void Zoom();
    void Pan();
    platform::Camera* camera();
    float standOff = 400;  // m from the camera back along its view to the centred point
};

}  // namespace Varnak::Ostrak
