#pragma once
// Lights: the first enabled directional light is the sun (one shadow map); point and spot lights add.
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace platform {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;           ///< multiplies the colour
    float range = 10;              ///< m, point and spot reach
    float spotAngle = 30;          ///< degrees, full cone
    LightShadows shadows = LightShadows::None;  ///< only the sun casts them
    float shadowStrength = 1;      ///< 0..1, how dark shadows get

    /// The first enabled directional light of the running scene, in creation order, or null.
    static Light* FirstDirectional();

    void Awake() override;

private:
    friend class RenderWorld;
    const void* registeredIn_ = nullptr;
};

}  // namespace platform
