/*
 * Loads shell and effect templates from their asset files and checks that they contain the parts
 * the game code relies on. Each test starts its own engine, loads the assets one after another and
 * reports every load error by its text before inspecting the object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/weapons/Bullet_Control_CS.h"
#include "platform/core/engine.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

using namespace Varnak::Ostrak;

TEST(ShellTemplates, the_shells_load_as_bodies_with_their_type_and_effects) {
    platform::Engine engine;
    struct Case {
        const char* asset;
        int type;
    };
    for (const Case& c : {Case{"templates/shells/ap", 0}, Case{"templates/shells/he", 1}}) {
        std::vector<platform::LoadError> errors;
        platform::GameObject* shell = platform::LoadTemplate(c.asset, &errors);
        // Load errors are recorded without stopping the test, so all of them appear; a null result
        // then ends it before the pointer is used.
        for (auto& e : errors) ADD_FAILURE() << e.text();
        ASSERT_NE(shell, nullptr) << c.asset;
        auto* control = shell->GetComponent<Bullet_Control_CS>();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Type, c.type);
        EXPECT_NE(shell->GetComponent<platform::Rigidbody>(), nullptr);
        EXPECT_NE(shell->GetComponent<platform::Collider>(), nullptr);
        // The same layer and tag are given to the hand-built shells in the flight tests, so change
        // them together.
        EXPECT_EQ(shell->layer(), 12);
        EXPECT_EQ(shell->tag(), "Finish");
        // The needed effects depend on the type: type 0 leaves impacts and ricochets, type 1 an
        // explosion with a radius above zero.
        if (c.type == 0) {
            EXPECT_TRUE(control->Impact_Object);
            EXPECT_TRUE(control->Ricochet_Object);
        } else {
            EXPECT_TRUE(control->Explosion_Object);
            EXPECT_GT(control->Explosion_Radius, 0);
        }
    }
}

TEST(ShellTemplates, every_effect_loads_with_particles) {
    platform::Engine engine;
    for (const char* asset : {"templates/effects/muzzle_flash", "templates/effects/impact", "templates/effects/ricochet",
                              "templates/effects/explosion", "templates/effects/tank_destroyed",
                              "templates/effects/turret_destroyed"}) {
        std::vector<platform::LoadError> errors;
        platform::GameObject* effect = platform::LoadTemplate(asset, &errors);
        for (auto& e : errors) ADD_FAILURE() << e.text();
        ASSERT_NE(effect, nullptr) << asset;
        // The search includes children, so an effect may keep its particle systems below the root.
        EXPECT_FALSE(effect->GetComponentsInChildren<platform::ParticleSystem>(true).empty()) << asset;
    }
}
