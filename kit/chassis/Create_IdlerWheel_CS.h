#pragma once
// The idler wheels of a tank: the sprocket record's fields with the idler's own defaults.
#include "kit/chassis/Create_SprocketIdler_Base_CS.h"

namespace Varnak::Ostrak {

class Create_IdlerWheel_CS : public Create_SprocketIdler_Base_CS {
public:
    Create_IdlerWheel_CS() {
        Arm_Distance = 2.11f;
        Arm_Length = 0.25f;
        Arm_Angle = 110.0f;
        Wheel_Radius = 0.35f;
    }
};

}  // namespace Varnak::Ostrak
