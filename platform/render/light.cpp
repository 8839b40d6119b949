/*
 * Adds a waking light to its scene's RenderWorld, finds the sun among the lights there, and
 * registers the light's fields by name.
 */
#include "platform/render/light.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/render_codecs.h"
#include "platform/render/render_world.h"

namespace platform {

void Light::Awake() { RenderWorld::Of(gameObject().scene()).Add(*this); }

// Disabled or dying lights are passed over, so the next directional one in the list takes over;
// without an active scene the result is null.
Light* Light::FirstDirectional() {
    Scene* s = Scene::active();
    if (!s) return nullptr;
    for (auto& l : RenderWorld::Of(*s).lights())
        if (l->type == LightType::Directional && l->isActiveAndEnabled() && !l->isDestroying()) return l.get();
    return nullptr;
}

const Register<Light> lightType("Light", [](TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
});

}  // namespace platform
