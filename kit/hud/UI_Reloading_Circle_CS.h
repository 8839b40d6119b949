#pragma once
// Next to a gun's fire control: while the player's gun reloads, a circle around the aim fills up;
// it hides once the gun is loaded.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak {

class Cannon_Fire_CS;

class UI_Reloading_Circle_CS : public platform::Component {
public:
    std::string Reloading_Circle_Name = "Relocad_Circle";  ///< scene image of the circle (spelled so in the scenes)

    platform::Ref<Cannon_Fire_CS> cannonFireScript;                      ///< the gun on this object
    platform::Ref<platform::Image> reloadingCircle;                      ///< the filled image
    std::vector<platform::Ref<platform::Image>> reloadingCircleImages;   ///< it and every image below it
    bool imagesEnabled = true;                                           ///< the images are shown
    bool isSelected = false;                                             ///< the tank is the player's

    void Start() override;
    void LateUpdate() override;

    void Selected(bool selected);
    void Turret_Destroyed_Linkage();
    void Pause(bool isPaused);

private:
    void Enable_Images(bool on);
};

}  // namespace Varnak::Ostrak
