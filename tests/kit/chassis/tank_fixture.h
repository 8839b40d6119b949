#pragma once
// Tanks from the templates on the DriveTest ground.
#include <string>

#include "chassis_fixture.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "platform/core/clone.h"
#include "platform/data/loader.h"
#include "platform/scene/scene_manager.h"

namespace chassis_test {

class TankOnGround : public ChassisTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::SceneManager::LoadNow("DriveTest"));
        // The scene's own tank answers to the player; tests bring their own.
        if (platform::GameObject* own = scene().Find("MediumTank")) platform::DestroyImmediate(own);
        Varnak::Ostrak::Layer_Settings_CS::Layers_Collision_Settings();
    }
    platform::GameObject& spawn(const platform::Vector3& at, float yaw = 0.0f, float pitch = 0.0f,
                                const char* asset = "templates/tanks/medium") {
        platform::GameObject* proto = platform::LoadTemplate(asset);
        EXPECT_NE(proto, nullptr) << asset;
        return *platform::Instantiate(*proto, at, platform::Quaternion::Euler(pitch, yaw, 0.0f));
    }
    static platform::GameObject& mainBody(platform::GameObject& tank) {
        return tank.transform().Find("MainBody")->gameObject();
    }
    static Varnak::Ostrak::Drive_Control_CS& control(platform::GameObject& tank) {
        return *mainBody(tank).GetComponent<Varnak::Ostrak::Drive_Control_CS>();
    }
    static platform::Rigidbody& hullBody(platform::GameObject& tank) {
        return *mainBody(tank).GetComponent<platform::Rigidbody>();
    }
    static platform::Vector3 flat(platform::Vector3 v) { return {v.x, 0.0f, v.z}; }
    /// Heading of the hull in degrees, positive turning right (from +z towards +x).
    static float yaw(platform::GameObject& tank) { return mainBody(tank).transform().eulerAngles().y; }
    void settle(float seconds = 2.0f) { frames(static_cast<int>(seconds / kStep)); }
};

}  // namespace chassis_test
