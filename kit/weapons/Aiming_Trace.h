#pragma once
// The trace's "aiming" section: per aiming controller its mode and target, and how well each of
// its turrets and guns is laid on the aimed point.
#include <nlohmann/json_fwd.hpp>

namespace Varnak::Ostrak {

/// Fills frame["aiming"] from the running scene.
void Report_Aiming(nlohmann::json& frame);

}  // namespace Varnak::Ostrak
