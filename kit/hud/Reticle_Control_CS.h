#pragma once
// On the gun-sight camera: the scene's reticle shows exactly while the player's sight is on.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak {

class Reticle_Control_CS : public platform::Component {
public:
    std::string Reticle_Name = "Reticle";       ///< scene image of the reticle
    platform::Ref<platform::Camera> Gun_Camera;  ///< the sight; defaults to the camera on this object

    platform::Ref<platform::Image> reticleImage;
    bool isSelected = false;

    void Start() override;
    void LateUpdate() override;

    void Selected(bool selected);
    void Turret_Destroyed_Linkage();
    void Pause(bool isPaused);
};

}  // namespace Varnak::Ostrak
