#pragma once
// A visible pin between two track pieces, kept halfway between the end of one and the start of
// the other.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class MainBody_Setting_CS;

class Track_Joint_CS : public platform::Component {
public:
    platform::Ref<platform::Transform> Base_Transform;   ///< the piece behind the pin
    platform::Ref<platform::Transform> Front_Transform;  ///< the piece in front of it
    float Joint_Offset = 0.0f;                           ///< m from a piece's centre to its joint end
    bool Is_Left = false;                                ///< side

    void Start() override;
    void LateUpdate() override;

    void Pause(bool isPaused);
    void Track_Destroyed_Linkage(bool isLeft);

private:
    platform::Ref<platform::Transform> thisTransform;
    platform::Ref<MainBody_Setting_CS> bodyScript;
};

}  // namespace Varnak::Ostrak
