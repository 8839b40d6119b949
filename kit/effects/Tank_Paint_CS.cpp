/*
 * Recolours the materials of one part of the tank at start and again at its destruction. Both
 * passes get their renderers from region, which walks down the subtree and leaves every branch
 * with a paint of its own to that paint. The start pass skips running gear, while the charring
 * pass takes it in. Both destruction messages lead to darken, where the charred flag lets only the
 * first one act.
 */
#include "kit/effects/Tank_Paint_CS.h"

#include <algorithm>
#include <functional>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/Tank_Messages.h"
#include "kit/tracks/Static_Track_Parent_CS.h"
#include "kit/tracks/Static_Wheel_Parent_CS.h"
#include "kit/tracks/Track_Scroll_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_codecs.h"
#include "platform/render/renderer.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Tank_Paint_CS> reg("Tank_Paint_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Friendly_Texture", &Tank_Paint_CS::Friendly_Texture);
    t.field("Hostile_Texture", &Tank_Paint_CS::Hostile_Texture);
    t.field("Texture_Scale", &Tank_Paint_CS::Texture_Scale);
    t.field("Shade", &Tank_Paint_CS::Shade);
    t.field("Wreck_Darkness", &Tank_Paint_CS::Wreck_Darkness);
    t.message(Tank_Messages::MainBody_Destroyed_Linkage, &Tank_Paint_CS::MainBody_Destroyed_Linkage);
    t.message(Tank_Messages::Turret_Destroyed_Linkage, &Tank_Paint_CS::Turret_Destroyed_Linkage);
});
}  // namespace

// Walks depth first from this object. A return inside the walk drops not just the object at hand
// but everything below it, so a renderer under a wheel is left out together with the wheel.
std::vector<platform::Renderer*> Tank_Paint_CS::region(bool withBodies) const {
    std::vector<platform::Renderer*> out;
    std::function<void(platform::Transform&)> walk = [&](platform::Transform& t) {
        platform::GameObject& go = t.gameObject();
        // The starting object is exempt from the tests: it carries this very paint, so the first
        // one would end the walk with nothing collected.
        if (&go != &gameObject()) {
            if (go.GetComponent<Tank_Paint_CS>()) return;
            // Wheels and arms ride on bodies of their own: running gear is bare steel, not painted.
            if (!withBodies && go.GetComponent<platform::Rigidbody>()) return;
            // Tracks and the wheels that only turn with them are bare steel too.
            if (!withBodies && (go.GetComponent<Static_Track_Parent_CS>() || go.GetComponent<Track_Scroll_CS>() ||
                                go.GetComponent<Static_Wheel_Parent_CS>()))
                return;
        }
        go.GetComponents(out);
        for (platform::Transform* c : t.children()) walk(*c);
    };
    walk(transform());
    return out;
}

void Tank_Paint_CS::Start() {
    // Parts without a camouflage of their own wear the one of the paint above them (the hull's).
    std::shared_ptr<platform::Texture> friendly = Friendly_Texture, hostile = Hostile_Texture;
    // The two textures are settled separately, each by the nearest paint above that has one.
    // Results stay in locals and the fields are read as they were set, so it does not matter which
    // paint starts first.
    for (platform::Transform* t = transform().parent(); t && (!friendly || !hostile); t = t->parent())
        if (auto* above = t->gameObject().GetComponent<Tank_Paint_CS>()) {
            if (!friendly) friendly = above->Friendly_Texture;
            if (!hostile) hostile = above->Hostile_Texture;
        }
    // A tank without ID settings counts as side 0; any other value than 0 gets the hostile
    // texture.
    int side = 0;
    if (auto* id = gameObject().GetComponentInParent<ID_Settings_CS>()) side = id->Relationship;
    const std::shared_ptr<platform::Texture>& texture = side == 0 ? friendly : hostile;
    const float shade = std::clamp(Shade, 0.0f, 2.0f);
    for (platform::Renderer* r : region(false)) {
        for (platform::Material* m : r->materials()) {
            if (!m || m->shader().kind != platform::ShaderKind::Lit) continue;
            if (texture) {
                // The camouflage brings its own colours; the part keeps only its brightness.
                m->mainTexture = texture;
                m->setMainTextureScale(Texture_Scale);
                m->color = {shade, shade, shade, m->color.a};
            } else {
                // Without a texture the material's own colour is scaled: a red of 0.5 at shade 0.8
                // becomes 0.4. Alpha is kept in both branches.
                m->color = {m->color.r * shade, m->color.g * shade, m->color.b * shade, m->color.a};
            }
        }
    }
}

void Tank_Paint_CS::darken() {
    // The colours are darkened from their current values, so a second pass at the default 0.22
    // would leave only about 5 percent of the brightness.
    if (charred) return;
    charred = true;
    const float k = std::clamp(Wreck_Darkness, 0.0f, 1.0f);
    // Wheels and tracks are blackened too, but parts under another paint wait for that paint's own
    // message.
    for (platform::Renderer* r : region(true))
        for (platform::Material* m : r->materials()) {
            if (!m || m->shader().kind != platform::ShaderKind::Lit) continue;
            // Burnt paint goes dark and loses its colour.
            const float grey = (m->color.r + m->color.g + m->color.b) / 3.0f;
            // Each channel moves 60 percent of the way to grey before it is darkened; green and
            // blue lose a little more, which leaves a warm tint. A colour of (0.6, 0.3, 0.3) has
            // grey 0.4 and at 0.22 ends near (0.106, 0.075, 0.071).
            m->color = {(grey * 0.6f + m->color.r * 0.4f) * k, (grey * 0.6f + m->color.g * 0.4f) * k * 0.95f,
                        (grey * 0.6f + m->color.b * 0.4f) * k * 0.9f, m->color.a};
        }
}

void Tank_Paint_CS::MainBody_Destroyed_Linkage() { darken(); }
void Tank_Paint_CS::Turret_Destroyed_Linkage() { darken(); }

}  // namespace Varnak::Ostrak
