#pragma once
// On the hull next to the aiming control: the scene's aim marker sits on the aimed point while the
// tank is the player's; red with turning lock brackets while a target is locked.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak {

class Aiming_Control_CS;

class UI_Aim_Marker_Control_CS : public platform::Component {
public:
    std::string Aim_Marker_Name = "Aim_Marker";  ///< scene image of the marker; empty: none

    platform::Ref<Aiming_Control_CS> aimingScript;
    platform::Ref<platform::Image> markerImage;
    platform::Ref<platform::Transform> markerTransform;
    bool isSelected = false;

    void Start() override;
    void LateUpdate() override;

    void Selected(bool selected);
    void MainBody_Destroyed_Linkage();
    void Pause(bool isPaused);

private:
    void Set_Lock_Look(bool locked);
    void Marker_Control();
    bool loggedHome = false;
};

}  // namespace Varnak::Ostrak
