#pragma once
// Shows the link-by-link track while the tank fills enough of the main camera's view and the two
// scroll tracks beyond that; once a track is lost only the link-by-link one is left.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class MainBody_Setting_CS;

class Track_LOD_Control_CS : public platform::Component {
public:
    platform::Ref<platform::GameObject> Static_Track;    ///< the link-by-link track
    platform::Ref<platform::GameObject> Scroll_Track_L;  ///< the left scroll track
    platform::Ref<platform::GameObject> Scroll_Track_R;  ///< the right scroll track
    float Threshold = 15.0f;                             ///< m of view height at the tank below which it is near

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);
    void Track_Destroyed_Linkage();

    /// The height the main camera sees at the tank's distance; false without a main camera.
    bool View_Height(float& height) const;
    bool Tank_Is_Near() const { return tankIsNear; }

private:
    void Show(bool near);

    platform::Ref<platform::Transform> thisTransform;
    platform::Ref<MainBody_Setting_CS> bodyScript;
    float frustumHeight = 0.0f;
    bool tankIsNear = false;
    bool isVisible = false;
    bool started = false;
};

}  // namespace Varnak::Ostrak
