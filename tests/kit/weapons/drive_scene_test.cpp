// The player's tank in the Drive scene locks the hostile tank; the trace shows its turret and gun
// laid on it within the laying time while the hull turns beneath.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "platform/core/trace.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

class AimingInDriveScene : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        ASSERT_TRUE(platform::SceneManager::LoadNow("Drive"));
        Varnak::Ostrak::Layer_Settings_CS::Layers_Collision_Settings();
        platform::Trace::setEnabled(true);
    }
    void TearDown() override {
        platform::InputState::Get().SetAxis("Horizontal", 0);
        platform::Trace::setEnabled(false);
    }

    /// This frame's trace entry of the named tank's aiming controller.
    static nlohmann::json AimingOf(const nlohmann::json& frame, const char* tank) {
        for (const auto& e : frame["aiming"])
            if (e["tank"] == tank) return e;
        return {};
    }
};

TEST_F(AimingInDriveScene, the_player_turret_lays_on_a_locked_hostile_tank_as_the_hull_turns_beneath) {
    GameObject* player = scene().Find("Tank_1");
    GameObject* enemy = scene().Find("Enemy");
    ASSERT_TRUE(player && enemy);
    GameObject& hull = player->transform().Find("MainBody")->gameObject();
    auto* aiming = hull.GetComponent<Aiming_Control_CS>();
    ASSERT_TRUE(aiming) << "the medium tank carries its aiming controller";
    EXPECT_TRUE(aiming->Use_Auto_Turn) << "the template lays automatically until an adapter says otherwise";
    aiming->OpenFire_Angle = 2;  // ready only when laid close

    Seconds(1);
    aiming->Auto_Lock(2, 0);
    ASSERT_TRUE(aiming->Target_Transform);
    ASSERT_EQ(&aiming->Target_Transform->root(), &enemy->transform());
    // The player's stick pivots the hull slowly (about 5 deg/s, well inside the turret's 20 deg/s)
    // for the whole run.
    platform::InputState::Get().SetAxis("Horizontal", 0.1f);

    const float hullYawAtLock = hull.transform().eulerAngles().y;
    // Half a turn at the turret's 20 deg/s, the gun's swing, and the ramps.
    const float layingTime = 180.0f / 20.0f + 2.0f;
    float laidAt = -1;
    float worstAfterLaid = 0;
    for (float t = 0; t < layingTime + 4; t += kStep) {
        Steps(1);
        nlohmann::json frame;
        platform::Trace::Collect(frame);
        nlohmann::json entry = AimingOf(frame, "Tank_1");
        ASSERT_FALSE(entry.is_null());
        ASSERT_EQ(entry["Mode"], Aiming_Control_CS::Mode_Locked);
        ASSERT_EQ(entry["target"], "Enemy");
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
