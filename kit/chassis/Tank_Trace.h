#pragma once
// The tanks' section of each traced frame.
#include <nlohmann/json_fwd.hpp>

namespace Varnak::Ostrak {

/// Appends one entry per tank hull in the running scene to frame["tanks"]: root name, Tank_ID and
/// Relationship when the tank has an identity, tag, hull position, euler angles, velocity,
/// Current_Velocity and Parking_Brake.
void Report_Tanks(nlohmann::json& frame);

}  // namespace Varnak::Ostrak
