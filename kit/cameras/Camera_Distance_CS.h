#pragma once
// A marker a tank's tree may carry for the camera rig; no fields, no behaviour.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Camera_Distance_CS : public platform::Component {};

}  // namespace Varnak::Ostrak
