/*
 * Turns player-driven tanks into AI tanks while their object trees are being loaded. A tree
 * processor, installed at program start, hands each root to Apply, which walks down to tanks that
 * have input settings but no AI settings. Such a tank gets a core with eye and touch sensor under
 * its hull, and settings, a headquarters helper and a goal component on its root. Its respawn
 * template is swapped for a copy with the same core, shared by later tanks of that template.
 */
#include "kit/ai/AI_Stand_In.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "kit/ai/AI_CS.h"
#include "kit/ai/AI_Hand_CS.h"
#include "kit/ai/AI_Headquaters_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/ai/AI_Stand_In_Goal_CS.h"
#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/chassis/Create_Hull_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/input/Input_Type_Settings_CS.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"

namespace Varnak::Ostrak {

namespace {

bool on = false;

// Depth first, testing the object itself before its children, so the first hull in tree order
// wins; null if there is none.
platform::GameObject* findHull(platform::GameObject& go) {
    if (go.GetComponent<MainBody_Setting_CS>()) return &go;
    for (platform::Transform* child : go.transform().children())
        if (platform::GameObject* hull = findHull(child->gameObject())) return hull;
    return nullptr;
}

// The brain sits as it does in the AI tank templates, scaled to the hull: the eye above the
// turret, the touch sensor just ahead of the bow.
void addCore(platform::GameObject& hull) {
    // Used when the hull has no Create_Hull_CS. They put the core at y = 0.4 + 0.6 = 1.0, the eye
    // 1.85 above it and the sensor at z = 3 + 0.35 = 3.35.
    float length = 6.0f, width = 1.9f, height = 1.2f;
    if (const auto* shape = hull.GetComponent<Create_Hull_CS>()) {
        length = std::max(shape->Length, 1.0f);
        width = std::max(shape->Width, 0.5f);
        height = std::max(shape->Height, 0.3f);
    }
    platform::Scene& scene = hull.scene();
    platform::GameObject* core = scene.CreateGameObject("AI_Core", &hull.transform());
    core->transform().setLocalPosition({0, 0.4f + height / 2, 0});
    auto* brain = core->AddComponent<AI_CS>();
    brain->Obstacle_Prefab = platform::LoadTemplate("templates/ai/stuck_obstacle");

    platform::GameObject* eye = scene.CreateGameObject("AI_Eye", &core->transform());
    eye->transform().setLocalPosition({0, height + 0.65f, 0});

    platform::GameObject* hand = scene.CreateGameObject("AI_Hand", &core->transform());
    hand->transform().setLocalPosition({0, 0.1f, length / 2 + 0.35f});
    auto* sensor = hand->AddComponent<platform::BoxCollider>();
    // A depth of 1 lets the z scale that AI_Hand_CS sets serve directly as the sensor's length.
    sensor->size = {width + 1.05f, 0.5f * height + 0.2f, 1.0f};
    hand->AddComponent<AI_Hand_CS>();
}

// A rebuild takes the parts of a fresh copy of the tank's template, so the template it is rebuilt
// from gets a brain too: a copy of its own, beside the original in the template store.
void keepBrainOnRebuild(platform::GameObject& tank) {
    auto* respawn = tank.GetComponentInChildren<Respawn_Controller_CS>(true);
    platform::GameObject* prefab = respawn ? respawn->This_Prefab.get() : nullptr;
    platform::Engine* engine = platform::Engine::current();
    if (!prefab || !engine) return;
    static uint64_t engineSerial = 0;
    static std::vector<std::pair<const platform::GameObject*, platform::Ref<platform::GameObject>>> copies;
    // The copies live in one engine's template store, so a different engine serial makes the whole
    // list stale.
    if (engineSerial != engine->serial()) {
        engineSerial = engine->serial();
        copies.clear();
    }
    for (const auto& [original, copy] : copies)
        if (original == prefab && copy) {
            respawn->This_Prefab = copy;
            return;
        }
    platform::GameObject* hull = findHull(*prefab);
    // A template without a hull cannot take a core, and one that already has a brain, even an
    // inactive one, needs none; both stay in use unchanged.
    if (!hull || hull->GetComponentInChildren<AI_CS>(true)) return;
    // The core goes into a copy because other users of the original template must not receive a
    // brain through it.
    platform::GameObject* copy = platform::CloneInto(engine->templates(), *prefab, nullptr);
    if (platform::GameObject* copyHull = copy ? findHull(*copy) : nullptr) addCore(*copyHull);
    copies.emplace_back(prefab, copy);
    respawn->This_Prefab = copy;
}

void addBrain(platform::GameObject& tank, platform::GameObject& hull) {
    addCore(hull);
    keepBrainOnRebuild(tank);
    // Apart from the name, the component's default values apply, such as a sight range of 512 m.
    auto* settings = tank.AddComponent<AI_Settings_CS>();
    settings->Tank_Name = tank.name();
    // A second helper would enter the same tank in the headquarters' roster twice.
    if (!tank.GetComponent<AI_Headquaters_Helper_CS>()) tank.AddComponent<AI_Headquaters_Helper_CS>();
    // A brain alone would guard the spot it starts on: a player goes where the level wants them.
    tank.AddComponent<AI_Stand_In_Goal_CS>();
}

void apply(platform::GameObject& go) {
    // addBrain adds AI_Settings_CS, so this test also keeps a tree that is processed again from
    // getting a second brain.
    if (go.GetComponent<Input_Type_Settings_CS>() && !go.GetComponent<AI_Settings_CS>()) {
        if (platform::GameObject* hull = findHull(go); hull && !hull->GetComponentInChildren<AI_CS>(true)) {
            addBrain(go, *hull);
            // Nothing below a converted tank is searched; other objects, including tanks that fail
            // the tests, are walked through to their children.
            return;
        }
    }
    // Copied before the descent because addBrain creates objects in the tree being walked.
    const std::vector<platform::Transform*> children = go.transform().children();
    for (platform::Transform* child : children) apply(child->gameObject());
}

// The initializer runs during static initialization, before Enable can be called, so the processor
// is installed in either case and the switch is tested per tree in Apply.
const bool registered = [] {
    platform::AddTreeProcessor("ai-stand-in", [](platform::GameObject& root) { AI_Stand_In::Apply(root); });
    return true;
}();

}  // namespace

void AI_Stand_In::Enable(bool enable) { on = enable; }
bool AI_Stand_In::enabled() { return on; }

void AI_Stand_In::Apply(platform::GameObject& root) {
    if (on) apply(root);
}

}  // namespace Varnak::Ostrak
