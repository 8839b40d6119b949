// The six garage tanks on the ground: each lands on its running gear, reaches its table top speed
// and climbs a 15 degree slope without tipping.
#include <algorithm>
#include <cmath>
#include <string>

#include "kit/battle/Tank_Table.h"
#include "platform/math/mathf.h"
#include "tank_fixture.h"

using namespace Varnak::Ostrak;
using chassis_test::kStep;
using chassis_test::TankOnGround;
using platform::Vector3;

namespace {

// The parameter is a tank name that serves twice: joined to the template folder it gives the asset
// to spawn, and in the speed test it is the key looked up in Tank_Table.
class GarageTankDrive : public TankOnGround, public ::testing::WithParamInterface<const char*> {
protected:
    std::string asset() const { return std::string("templates/tanks/") + GetParam(); }
    /// Pitch or roll of the hull away from level, degrees.
    static float tilt(platform::GameObject& tank) {
        // The angle between two up vectors has no sign and ignores heading, so nose up, nose down
        // and leaning sideways read alike, and standing on a slope adds the slope's own angle.
        return Vector3::Angle(mainBody(tank).transform().up(), Vector3::up());
    }
};

}  // namespace

TEST_P(GarageTankDrive, it_rests_level_on_its_wheels_and_reaches_its_top_speed) {
    platform::GameObject& tank = spawn(Vector3(0.0f, 0.0f, -100.0f), 0.0f, 0.0f, asset().c_str());
    settle(3.0f);
    const float rest = mainBody(tank).transform().position().y;
    EXPECT_GT(rest, 0.2f) << "the hull stands on its wheels, clear of the ground";
    EXPECT_LT(tilt(tank), 3.0f);
    auto& d = control(tank);
    const Tank_Figures* row = Tank_Table::Get().Find(GetParam());
    ASSERT_NE(row, nullptr);
    // The speed target below is a share of d.Max_Speed, so the component must first be shown to
    // carry the table's value; otherwise a slow tank could pass against its own low figure.
    ASSERT_EQ(d.Max_Speed, *row->Max_Speed);
    command(d, -1.0f, 1.0f);
    float best = 0.0f, worstTilt = 0.0f;
    for (int i = 0; i < static_cast<int>(12.0f / kStep); ++i) {
        frames(1);
        best = std::max(best, d.Current_Velocity);
        worstTilt = std::max(worstTilt, tilt(tank));
    }
    EXPECT_GE(best, 0.85f * d.Max_Speed);
    EXPECT_LT(worstTilt, 8.0f) << "no rearing or nosing over at full power";
    EXPECT_TRUE(std::isfinite(mainBody(tank).transform().position().magnitude()));
}

TEST_P(GarageTankDrive, it_climbs_the_15_degree_slope) {
    platform::GameObject& tank = spawn(Vector3(60.0f, 0.0f, 5.0f), 0.0f, 0.0f, asset().c_str());
    settle();
    const float startY = mainBody(tank).transform().position().y;
    command(control(tank), -1.0f, 1.0f);
    float highest = startY;
    for (int i = 0; i < static_cast<int>(14.0f / kStep); ++i) {
        frames(1);
        // The peak is kept rather than the final height, so a tank that rolls down again within
        // the 14 s still counts as having climbed.
        highest = std::max(highest, mainBody(tank).transform().position().y);
    }
    EXPECT_GT(highest - startY, 7.0f) << "up onto the plateau 7.8 m higher";
    // Read once, after the run: 20 degrees leaves 5 over the slope itself.
    EXPECT_LT(tilt(tank), 20.0f);
}

INSTANTIATE_TEST_SUITE_P(SixTanks, GarageTankDrive,
                         ::testing::Values("scout", "warden", "hydra", "ranger", "bastion", "tempest"),
                         [](const auto& info) { return std::string(info.param); });
