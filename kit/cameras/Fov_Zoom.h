#pragma once
// The field-of-view zoom the main camera, the gun sight and the remote camera share.

namespace Varnak::Ostrak {

struct Fov_Zoom {
    /// The zoom multiplies the wanted view and the step divides by the widest one: both need
    /// 0 < minFOV <= maxFOV < infinity.
    static bool Is_Range(float minFOV, float maxFOV);
    /// One frame: `input` (a fraction of the view; non-finite reads 0) scales `target` within
    /// [minFOV, maxFOV], and `current` moves toward it by stepScale × (0.4 + 3.6 current / maxFOV)
    /// degrees. The step is per frame, not per second: wide views zoom in large steps, narrow ones
    /// in fine steps. True when `current` moved, so the camera must take it.
    static bool Step(float& current, float& target, float input, float minFOV, float maxFOV, float stepScale = 1.0f);
};

}  // namespace Varnak::Ostrak
