#pragma once
// A group of wheels that only turn for the eye (sprocket, idler, return rollers without physics):
// their angle follows the static track's reference wheels, or each side's scroll track. Late, so
// that the tracks have measured this frame's spin.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class MainBody_Setting_CS;
class Static_Track_Parent_CS;
class Track_Scroll_CS;

class Static_Wheel_Parent_CS : public platform::Component {
public:
    float Wheel_Radius = 0.0f;   ///< m, radius at which the belt drives the wheels
    float Left_Angle_Y = 0.0f;   ///< degrees, spin of the left wheels
    float Right_Angle_Y = 0.0f;  ///< degrees, spin of the right wheels
    bool Is_Visible = false;     ///< the hull was seen this frame

    void Start() override;
    void LateUpdate() override;

    void Pause(bool isPaused);
    void Prepare_With_Static_Track(Static_Track_Parent_CS* track);
    void Prepare_With_Scroll_Track(Track_Scroll_CS* track);

private:
    float ratio(float radius) const;

    float leftStaticTrackRate = 0.0f;
    float rightStaticTrackRate = 0.0f;
    float scrollTrackRateL = 0.0f;
    float scrollTrackRateR = 0.0f;
    platform::Ref<Static_Track_Parent_CS> staticTrackScript;
    platform::Ref<Track_Scroll_CS> leftScrollTrackScript;
    platform::Ref<Track_Scroll_CS> rightScrollTrackScript;
    platform::Ref<MainBody_Setting_CS> bodyScript;
    bool warned = false;
};

}  // namespace Varnak::Ostrak
