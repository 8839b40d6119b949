#pragma once
// One visual wheel of a Static_Wheel_Parent_CS group: its spin is its side's angle.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Static_Wheel_Parent_CS;

class Static_Wheel_CS : public platform::Component {
public:
    bool Is_Left = false;                                 ///< side
    platform::Ref<Static_Wheel_Parent_CS> Parent_Script;  ///< the wheel's group

    void Start() override;
    void LateUpdate() override;

    void Pause(bool isPaused);
    void Track_Destroyed_Linkage(bool isLeft);

private:
    platform::Ref<platform::Transform> thisTransform;
    platform::Vector3 currentAng;
    uint32_t writtenVersion = 0;  // the transform's version right after this wheel last turned it
};

}  // namespace Varnak::Ostrak
