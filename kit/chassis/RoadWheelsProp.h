#pragma once
// Captured suspension angles of one road-wheel group, for the static track.
#include <string>
#include <vector>

namespace Varnak::Ostrak {

struct RoadWheelsProp {
    std::string parentName;     ///< name of the road-wheel group object
    float baseRadius = 0.0f;    ///< m, the group's Wheel_Radius
    std::vector<float> angles;  ///< degrees, one swing per left arm; index 0 is arm 1
};

}  // namespace Varnak::Ostrak
