/*
 * Checks a zoom range and moves a field of view one frame toward its clamped target, holding no
 * state.
 */
#include "kit/cameras/Fov_Zoom.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace Varnak::Ostrak {

namespace Mathf = platform::Mathf;

bool Fov_Zoom::Is_Range(float minFOV, float maxFOV) {
    return minFOV > 0.0f && maxFOV >= minFOV && std::isfinite(maxFOV);
}

bool Fov_Zoom::Step(float& current, float& target, float input, float minFOV, float maxFOV, float stepScale) {
    target = Mathf::Clamp(target * (1.0f + Mathf::FiniteOr(input, 0.0f)), minFOV, maxFOV);
    if (current == target) return false;
    // With maxFOV 50 and scale 1, a view of 50 moves up to 4 degrees, one of 5 up to 0.76.
    current = Mathf::MoveTowards(current, target, stepScale * (0.4f + 3.6f * current / maxFOV));
    return true;
}

}  // namespace Varnak::Ostrak
