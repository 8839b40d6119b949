#pragma once
// On the gun-sight camera: the range wheel of the reticle turns with the aimed distance while the
// player's sight is on, chasing the distance quickly when far off and slowly when close.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak {

class Aiming_Control_CS;

class ReticleWheel_Control_CS : public platform::Component {
public:
    std::string ReticleWheel_Name = "Reticle_Wheel";  ///< scene image of the wheel
    platform::Ref<platform::Camera> Gun_Camera;        ///< the sight; defaults to the camera on this object
    float Speed = 1000.0f;         ///< wheel units per second while 500 or more remain
    float Max_Distance = 4000.0f;  ///< wheel value of half a turn
    float Multiplier = 2.0f;       ///< wheel units per metre of aimed distance

    platform::Ref<platform::Image> reticleWheelImage;
    platform::Ref<platform::Transform> reticleWheelTransform;
    platform::Ref<Aiming_Control_CS> aimingScript;
    float currentDistance = 0.0f;  ///< wheel value shown
    platform::Ref<platform::Transform> thisTransform;
    bool isSelected = false;

    void Start() override;
    void LateUpdate() override;

    void Selected(bool selected);
    void Turret_Destroyed_Linkage();
    void Pause(bool isPaused);

private:
    void Turn_Wheel();
};

}  // namespace Varnak::Ostrak
