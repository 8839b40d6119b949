/*
 * Enters each RenderSettings into its scene's render world on waking, finds the settings in force,
 * and registers the type with its named fields. Current asks the active scene's world and falls
 * back to defaults when there is no scene or no enabled settings, so callers need no null check.
 */
#include "platform/render/render_settings.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/render_codecs.h"
#include "platform/render/render_world.h"

namespace platform {

void RenderSettings::Awake() { RenderWorld::Of(gameObject().scene()).Add(*this); }

const RenderSettings& RenderSettings::Current() {
    // Built from the header's initializers and never entered in a world.
    static const RenderSettings defaults;
    Scene* s = Scene::active();
    if (!s) return defaults;
    const RenderSettings* r = RenderWorld::Of(*s).settings();
    return r ? *r : defaults;
}

// The strings are the names data files use, so renaming one breaks existing files. `fogMode` needs
// the enum codec from render_codecs.h.
const Register<RenderSettings> renderSettingsType("RenderSettings", [](TypeBuilder<RenderSettings>& t) {
    t.field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("fog", &RenderSettings::fog)
        .field("fogMode", &RenderSettings::fogMode)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStartDistance", &RenderSettings::fogStartDistance)
        .field("fogEndDistance", &RenderSettings::fogEndDistance)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("exposure", &RenderSettings::exposure)
        .field("skyTopColor", &RenderSettings::skyTopColor)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("skyGroundColor", &RenderSettings::skyGroundColor)
        .field("sunSize", &RenderSettings::sunSize)
        .field("shadowDistance", &RenderSettings::shadowDistance);
});

}  // namespace platform
