#pragma once
// Scene-wide look: ambient light, fog, the sky gradient and the exposure. The first enabled one in a scene counts.
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
public:
    Color ambientSkyColor{0.45f, 0.50f, 0.58f, 1};     ///< ambient light from above
    Color ambientGroundColor{0.25f, 0.23f, 0.20f, 1};  ///< ambient light from below
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.70f, 0.76f, 0.82f, 1};
    float fogStartDistance = 60;    ///< m, linear fog
    float fogEndDistance = 600;     ///< m, linear fog
    float fogDensity = 0.004f;      ///< 1/m, exponential fog
    Color skyTopColor{0.23f, 0.42f, 0.72f, 1};
    Color skyHorizonColor{0.70f, 0.76f, 0.82f, 1};
    Color skyGroundColor{0.36f, 0.34f, 0.30f, 1};
    float sunSize = 1.5f;           ///< degrees, radius of the sun disc in the sky (0: none)
    float shadowDistance = 80;      ///< m from the camera covered by the shadow map
    float exposure = 1;             ///< multiplies the light before the filmic curve (2: one stop brighter)

    /// The settings of the running scene, or the defaults above.
    static const RenderSettings& Current();

    void Awake() override;

private:
    friend class RenderWorld;
    const void* registeredIn_ = nullptr;
};

}  // namespace platform
