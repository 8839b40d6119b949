#pragma once
// A collider box given by its centre and full size, as the track-belt record stores it.
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

struct Collider_Info_Prop {
    platform::Vector3 center{0.0f, -0.016f, 0.0f};  ///< m, local centre
    platform::Vector3 size{0.65f, 0.08f, 0.3f};     ///< m, full size
};

}  // namespace Varnak::Ostrak
