#pragma once
// Freezes one object's local rotation while the parking brake holds, so parked parts stop jittering.
#include "platform/core/component.h"
#include "platform/math/quaternion.h"

namespace Varnak::Ostrak {

class Drive_Control_CS;

class Fix_Shaking_Rotation_CS : public platform::Component {
public:
    bool Is_Left = false;                                ///< side of the object
    platform::Ref<platform::Transform> This_Transform;  ///< the object whose rotation is frozen

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);
    void MainBody_Destroyed_Linkage();
    void Track_Destroyed_Linkage(bool isLeft);

private:
    platform::Quaternion storedRot;
    bool isFixing = false;
    platform::Ref<Drive_Control_CS> controlScript;
};

}  // namespace Varnak::Ostrak
