// The AI in the player's seat: a player tank gets a brain as its tree loads, and keeps one when rebuilt.
#include <gtest/gtest.h>

#include "../battle/battle_fixture.h"
#include "kit/ai/AI_CS.h"
#include "kit/ai/AI_Stand_In.h"
#include "kit/ai/AI_Stand_In_Goal_CS.h"
#include "kit/chassis/MainBody_Setting_CS.h"
#include "kit/input/Input_Type_Settings_CS.h"

namespace {

using Varnak::Ostrak::AI_CS;
using Varnak::Ostrak::AI_Settings_CS;
using Varnak::Ostrak::AI_Stand_In;

class AIStandIn : public ostrak_test::BattleScene {
protected:
    void TearDown() override {
        AI_Stand_In::Enable(false);
        BattleScene::TearDown();
    }
    /// A player tank: the fixture's, with the hull settings and input settings of a tank file and no AI.
    Varnak::Ostrak::Respawn_Controller_CS* playerTank() {
        platform::GameObject* proto = tankTemplate();
        if (!proto->GetComponent<Varnak::Ostrak::Input_Type_Settings_CS>()) {
            if (auto* ai = proto->GetComponent<AI_Settings_CS>()) platform::DestroyImmediate(ai);
            proto->transform().Find("MainBody")->gameObject().AddComponent<Varnak::Ostrak::MainBody_Setting_CS>();
        }
        auto* tank = makeTank("Player", {0, 0, 0}, 2, true, 0);
        if (auto* ai = tank->GetComponent<AI_Settings_CS>()) platform::DestroyImmediate(ai);
        return tank;
    }
};

TEST_F(AIStandIn, does_nothing_unless_switched_on) {
    auto* tank = playerTank();
    tank->gameObject().AddComponent<Varnak::Ostrak::Input_Type_Settings_CS>();
    AI_Stand_In::Apply(tank->gameObject());
    EXPECT_EQ(tank->GetComponent<AI_Settings_CS>(), nullptr);
    EXPECT_EQ(tank->GetComponentInChildren<AI_CS>(true), nullptr);
}

TEST_F(AIStandIn, a_player_tank_gets_a_brain_and_keeps_it_through_a_rebuild) {
    auto* tank = playerTank();
    tank->gameObject().AddComponent<Varnak::Ostrak::Input_Type_Settings_CS>();
    platform::GameObject* original = tank->This_Prefab.get();
    AI_Stand_In::Enable(true);
    AI_Stand_In::Apply(tank->gameObject());
    ASSERT_NE(tank->GetComponent<AI_Settings_CS>(), nullptr);
    EXPECT_EQ(tank->GetComponent<AI_Settings_CS>()->Tank_Name, "Player");
    EXPECT_NE(tank->GetComponent<Varnak::Ostrak::AI_Stand_In_Goal_CS>(), nullptr) << "it goes where the level wants it";
    platform::Transform* core = hullOf(*tank).transform().Find("AI_Core");
    ASSERT_NE(core, nullptr);
    EXPECT_NE(core->Find("AI_Eye"), nullptr);
    EXPECT_NE(core->Find("AI_Hand"), nullptr);
    EXPECT_NE(core->gameObject().GetComponent<AI_CS>(), nullptr);

    // Rebuilt from a copy of its template that carries the brain; the template itself is untouched.
    ASSERT_NE(tank->This_Prefab.get(), original);
    EXPECT_EQ(original->GetComponentInChildren<AI_CS>(true), nullptr);
    frames(2);
    destroy(*tank);
    tank->Spawn_Tank();
    frames(2);
    EXPECT_NE(tank->GetComponentInChildren<AI_CS>(true), nullptr);

    // A second tank from the same template shares the one copy.
    auto* other = playerTank();
    other->gameObject().AddComponent<Varnak::Ostrak::Input_Type_Settings_CS>();
    AI_Stand_In::Apply(other->gameObject());
    EXPECT_EQ(other->This_Prefab.get(), tank->This_Prefab.get());
}

}  // namespace
