// The Drive scene as a player gets it: the scheme of its manager (or of the command line) reaches
// the tanks and the on-screen controls, and the held stick drives the selected tank only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/cameras/Camera_Points_Manager_CS.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/chassis/Drive_Control_Input_00_Base_CS.h"
#include "kit/input/control_test_support.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::GameObject;

namespace {

// Gives null when either the tank or its MainBody is missing; callers have to check before using
// it.
GameObject* hullOf(ControlWorld& world, const char* tank) {
    GameObject* root = world.scene().Find(tank);
    if (!root) return nullptr;
    platform::Transform* hull = root->transform().Find("MainBody");
    return hull ? &hull->gameObject() : nullptr;
}

/// Ground distance: the tanks settle onto their suspension after the load.
float flatDistance(const platform::Vector3& a, const platform::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The name of the input adapter actually in use. A gap anywhere in the chain gives "none", so a
// comparison fails with a readable name and does not crash.
std::string adapterOf(GameObject* hull) {
    auto* drive = hull ? hull->GetComponent<Drive_Control_CS>() : nullptr;
    auto* adapter = drive ? drive->Input_Script() : nullptr;
    return adapter && adapter->typeInfo() ? adapter->typeInfo()->name : std::string("none");
}

bool groupShown(ControlWorld& world, int scheme) {
    GameObject* controls = world.scene().Find("Controls");
    platform::Transform* group = controls ? controls->transform().Find("Scheme_" + std::to_string(scheme)) : nullptr;
    // activeSelf reads the group's own switch, whatever its parents are set to. A missing group
    // counts as not shown.
    return group && group->gameObject().activeSelf();
}

}  // namespace

TEST(DriveScene, holding_the_stick_forward_drives_the_selected_tank_and_its_camera_follows) {
    platform::LogCapture log;
    ControlWorld world;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Drive"));
    // The adapters and control groups are read only after one frame has run.
    world.Frame();
    GameObject* first = hullOf(world, "Tank_1");
    GameObject* second = hullOf(world, "Tank_2");
    GameObject* enemy = hullOf(world, "Enemy");
    ASSERT_TRUE(first && second && enemy);
    EXPECT_EQ(adapterOf(first), "Drive_Control_Input_03_Single_Stick_CS");
    // Just one group may be visible; with no override on the command line it is that of scheme 3.
    for (int scheme = 0; scheme <= 5; ++scheme) EXPECT_EQ(groupShown(world, scheme), scheme == 3) << scheme;

    const platform::Vector3 start1 = first->transform().position();
    const platform::Vector3 start2 = second->transform().position();
    const platform::Vector3 startEnemy = enemy->transform().position();
    // The axis is set through a free function and not through the world, so the test puts it back
    // to 0 at its end.
    ostrak_test::SetAxis("Vertical", 1.0f);
    world.Frames(240);  // 4 s
    const platform::Vector3 moved = first->transform().position() - start1;
    // 15 m in 4 s asks for an average of at least 3.75 m/s along +z, while the sideways drift
    // stays under 1 m.
    EXPECT_GT(moved.z, 15.0f);
    EXPECT_LT(std::fabs(moved.x), 1.0f);
    // Neither the player's other tank nor the enemy may react to the stick. The 0.2 m leaves room
    // for small movement while settling.
    EXPECT_LT(flatDistance(second->transform().position(), start2), 0.2f);
    EXPECT_LT(flatDistance(enemy->transform().position(), startEnemy), 0.2f);

    // The main camera is the first tank's, behind it and looking its way.
    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->transform().IsChildOf(world.scene().Find("Tank_1")->transform()));
    const platform::Vector3 toTank = first->transform().position() - camera->transform().position();
    // The tank heads along +z, so a positive z here means that the camera is behind it, by more
    // than 8 m.
    EXPECT_GT(toTank.z, 8.0f);
    // A dot product above 0.95 keeps the hull within about 18 degrees of the camera's line of
    // sight.
    EXPECT_GT(platform::Vector3::Dot(camera->transform().forward(), toTank.normalized()), 0.95f);
    ostrak_test::SetAxis("Vertical", 0.0f);
}

TEST(DriveScene, the_command_line_scheme_reaches_the_tanks_and_the_controls) {
    platform::LogCapture log;
    platform::EngineOptions options;
    // Has to be set before the world is built, because the options are handed to its constructor.
    options.inputTypeOverride = 5;
    ControlWorld world(options);
    ASSERT_TRUE(platform::SceneManager::LoadNow("Drive"));
    world.Frame();
    EXPECT_EQ(adapterOf(hullOf(world, "Tank_1")), "Drive_Control_Input_05_Triggers_CS");
    // The tank that is not selected gets the scheme as well, so it is ready when the player
    // switches to it.
    EXPECT_EQ(adapterOf(hullOf(world, "Tank_2")), "Drive_Control_Input_05_Triggers_CS");
    for (int scheme = 0; scheme <= 5; ++scheme) EXPECT_EQ(groupShown(world, scheme), scheme == 5) << scheme;
}
