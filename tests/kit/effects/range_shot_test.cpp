// The demonstration scene: the player's tank fires on the light tank 100 m ahead on its own; every
// effect of the shot shows and goes again, and the wreck burns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/effects/Fire_Timeline_CS.h"
#include "kit/effects/Particle_Control_CS.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"

using namespace Varnak::Ostrak;
using platform::GameObject;
using platform::Vector3;

// The scene is loaded by name with no scene passed in, yet the target is looked up in
// engine.scene(), so the Engine has to exist before LoadNow runs.
TEST(RangeShot, the_gun_fires_on_its_own_and_the_effects_of_shot_impact_and_wreck_come_and_go) {
    platform::Engine engine;
    ASSERT_TRUE(platform::SceneManager::LoadNow("RangeShot"));
    GameObject* target = engine.scene().Find("Target_100");
    ASSERT_NE(target, nullptr);
    auto* centre = target->GetComponentInChildren<Damage_Control_Center_CS>();
    ASSERT_NE(centre, nullptr);

    std::set<std::string> seen;
    float killedAt = -1;
    // At most 720 frames of 1/60 s, ending early on the kill. Names are gathered each frame
    // because an effect may be gone a moment later, and before the isDead check, so the killing
    // frame counts too.
    for (int i = 0; i < 60 * 12 && killedAt < 0; ++i) {
        engine.Frame(1.0f / 60);
        for (auto* fx : engine.scene().FindObjectsOfType<Particle_Control_CS>()) seen.insert(fx->gameObject().name());
        if (centre->isDead) killedAt = platform::Time::time();
    }
    ASSERT_GT(killedAt, 0) << "the target burns within 12 s";
    for (const char* effect : {"MuzzleFlash", "Ricochet", "Tank_Destroyed", "Turret_Destroyed"})
        EXPECT_TRUE(seen.count(effect)) << effect;

    auto* timeline = engine.scene().FindObjectOfType<Fire_Timeline_CS>();
    ASSERT_NE(timeline, nullptr);
    // Copied before the 15 s run; read afterwards, the count would be compared with itself.
    const int shots = timeline->shots;
    engine.RunFor(15);
    EXPECT_EQ(timeline->shots, shots) << "it stops firing at a wreck";
    // Fifteen seconds on, only the wreck's fire and smoke are left.
    std::set<std::string> left;
    for (auto* fx : engine.scene().FindObjectsOfType<Particle_Control_CS>()) left.insert(fx->gameObject().name());
    // Equality, not membership: a leftover flash, ricochet or Turret_Destroyed fails it, while
    // several objects named Tank_Destroyed count as one.
    EXPECT_EQ(left, (std::set<std::string>{"Tank_Destroyed"}));
}

// The unrotated muzzle at height 2 looks along +z. At 100 m/s the shell needs 1 s for 100 m and
// falls 9.81 / 2 = 4.905 m, so a target that much lower is hit. The sideways 4.9938 is 5 × 100 /
// √(100² + 5²), slightly under 5.
TEST(RangeShot, the_predicted_miss_follows_the_drop_and_the_sideways_error_of_the_line) {
    platform::Engine engine;
    GameObject* muzzle = engine.scene().CreateGameObject("Muzzle");
    muzzle->transform().setPosition({0, 2, 0});
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vector3 target;
        float velocity;
        float miss;
    };
    // A level shell at 100 m/s falls 4.905 m over 100 m.
    for (const Case& c : {Case{"level, 100 m ahead", {0, 2, 100}, 100, 4.905f},
                          Case{"level, aimed at the drop", {0, 2 - 4.905f, 100}, 100, 0},
                          Case{"5 m to the side", {5, 2 - 4.905f, 100}, 100, 4.9938f},
                          Case{"behind", {0, 2, -50}, 100, inf},
                          Case{"at the muzzle", {0, 2, 0}, 100, 0},
                          Case{"no muzzle velocity", {0, 2, 100}, 0, inf}}) {
        SCOPED_TRACE(c.what);
        const float miss = Fire_Timeline_CS::Predicted_Miss(muzzle->transform(), c.velocity, c.target);
        // Infinity needs the exact comparison, since inf - inf is NaN and EXPECT_NEAR would fail
        // on a correct result.
        if (std::isinf(c.miss)) EXPECT_EQ(miss, inf);
        else EXPECT_NEAR(miss, c.miss, 0.01f);
    }
}
