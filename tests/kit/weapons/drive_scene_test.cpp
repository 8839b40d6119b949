// The player's tank on the DriveTest ground locks a hostile tank; the trace shows its turret and
// gun laid on it within the laying time while the hull turns beneath.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/chassis/Drive_Test_Command_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/clone.h"
#include "platform/core/trace.h"
#include "platform/data/loader.h"
#include "platform/scene/scene_manager.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

using Varnak::Ostrak::Drive_Test_Command_CS;
using Varnak::Ostrak::ID_Settings_CS;

class AimingInDriveScene : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        ASSERT_TRUE(platform::SceneManager::LoadNow("DriveTest"));
        Varnak::Ostrak::Layer_Settings_CS::Layers_Collision_Settings();
        platform::Trace::setEnabled(true);
    }
    void TearDown() override { platform::Trace::setEnabled(false); }

    /// This frame's trace entry of the named tank's aiming controller.
    static nlohmann::json AimingOf(const nlohmann::json& frame, const char* tank) {
        for (const auto& e : frame["aiming"])
            if (e["tank"] == tank) return e;
        return {};
    }
};

TEST_F(AimingInDriveScene, the_player_turret_lays_on_a_locked_hostile_tank_as_the_hull_turns_beneath) {
    GameObject* player = scene().Find("MediumTank");
    ASSERT_TRUE(player);
    GameObject& hull = player->transform().Find("MainBody")->gameObject();
    auto* aiming = hull.GetComponent<Aiming_Control_CS>();
    ASSERT_TRUE(aiming) << "the medium tank carries its aiming controller";
    EXPECT_TRUE(aiming->Use_Auto_Turn) << "the template lays automatically until an adapter says otherwise";
    aiming->OpenFire_Angle = 2;  // ready only when laid close
    // The hull turns on the spot, slower than the turret can traverse, for the whole run.
    hull.GetComponent<Drive_Test_Command_CS>()->Steps = {{1.0f, -0.4f, -0.4f, 0.0f}};

    platform::GameObject* proto = platform::LoadTemplate("templates/tanks/light");
    ASSERT_TRUE(proto);
    GameObject* enemy = platform::Instantiate(*proto, Vector3(30, 0, 50), platform::Quaternion::Euler(0, -90, 0));
    enemy->setName("Hostile");
    auto* id = enemy->AddComponent<ID_Settings_CS>();
    id->Tank_ID = 0;
    id->Relationship = 1;

    Seconds(1);
    aiming->Auto_Lock(2, 0);
    ASSERT_TRUE(aiming->Target_Transform);
    ASSERT_EQ(&aiming->Target_Transform->root(), &enemy->transform());

    const float hullYawAtLock = hull.transform().eulerAngles().y;
    // Half a turn at the turret's 20 deg/s, the gun's swing, and the ramps.
    const float layingTime = 180.0f / 20.0f + 2.0f;
    float laidAt = -1;
    float worstAfterLaid = 0;
    for (float t = 0; t < layingTime + 4; t += kStep) {
        Steps(1);
        nlohmann::json frame;
        platform::Trace::Collect(frame);
        nlohmann::json entry = AimingOf(frame, "MediumTank");
        ASSERT_FALSE(entry.is_null());
        ASSERT_EQ(entry["Mode"], Aiming_Control_CS::Mode_Locked);
        ASSERT_EQ(entry["target"], "Hostile");
        float yawError = std::fabs(entry["turrets"][0]["yaw_error"].get<float>());
        bool ready = entry["turrets"][0]["Is_Ready"].get<bool>() && entry["guns"][0]["Is_Ready"].get<bool>();
        if (laidAt < 0 && yawError < 1.0f && ready) laidAt = t;
        if (laidAt >= 0) worstAfterLaid = std::max(worstAfterLaid, yawError);
    }
    EXPECT_GE(laidAt, 0.0f) << "never laid";
    EXPECT_LE(laidAt, layingTime);
    EXPECT_LT(worstAfterLaid, 2.0f) << "the turret keeps its lay while the hull turns";
    float hullTurned = std::fabs(platform::Mathf::DeltaAngle(hullYawAtLock, hull.transform().eulerAngles().y));
    EXPECT_GT(hullTurned, 20.0f) << "the hull really turned underneath";
}

}  // namespace
}  // namespace weapons_test
