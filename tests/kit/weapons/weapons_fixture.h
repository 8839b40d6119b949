#pragma once
// A tank built in code for the laying and aiming tests: root, hull with the aiming controller,
// and a turret whose parts are already nested.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace weapons_test {

using platform::GameObject;
using platform::Vector3;
using Varnak::Ostrak::Aiming_Control_CS;
using Varnak::Ostrak::Cannon_Vertical_CS;
using Varnak::Ostrak::Turret_Horizontal_CS;

inline constexpr float kStep = 0.02f;  // s, the fixed step the tests run at

struct TurretSetup {
    bool limit = false;
    float maxLeft = 170, maxRight = 170;
    float speed = 10, acceleration = 0.5f, deceleration = 0.5f;
    float startYaw = 0;           // deg, local yaw the turret is authored at
    float gunSpeed = 5;
    float maxElevation = 13, maxDepression = 7;
};

struct Tank {
    GameObject* root = nullptr;
    GameObject* hull = nullptr;
    Aiming_Control_CS* aiming = nullptr;
    GameObject* turretBase = nullptr;
    Turret_Horizontal_CS* turret = nullptr;
    GameObject* cannonBase = nullptr;
    Cannon_Vertical_CS* gun = nullptr;
};

/// Root "Tank" at `position` turned by `hullYaw`; hull; turret 1.5 m up; gun 0.3 m ahead of the turret pivot.
inline Tank MakeTank(platform::Scene& scene, const TurretSetup& s = {}, Vector3 position = {}, float hullYaw = 0,
                     const char* name = "Tank") {
    Tank t;
    t.root = scene.CreateGameObject(name);
    t.root->transform().setPosition(position);
    t.root->transform().setEulerAngles(Vector3(0, hullYaw, 0));
    t.hull = scene.CreateGameObject("MainBody", &t.root->transform());
    t.hull->transform().setLocalPosition(Vector3(0, 0.5f, 0));
    t.aiming = t.hull->AddComponent<Aiming_Control_CS>();
    t.aiming->Use_Auto_Turn = true;
    t.aiming->Input_Type = 7;  // a scheme without an adapter: the tests drive the operations
    GameObject* turretRoot = scene.CreateGameObject("Turret", &t.hull->transform());
    t.turretBase = scene.CreateGameObject("Turret_Base", &turretRoot->transform());
    t.turretBase->transform().setLocalPosition(Vector3(0, 1.0f, 0));
    t.turretBase->transform().setLocalEulerAngles(Vector3(0, s.startYaw, 0));
    t.turret = t.turretBase->AddComponent<Turret_Horizontal_CS>();
    t.turret->Limit_Flag = s.limit;
    t.turret->Max_Left = s.maxLeft;
    t.turret->Max_Right = s.maxRight;
    t.turret->Speed_Mag = s.speed;
    t.turret->Acceleration_Time = s.acceleration;
    t.turret->Deceleration_Time = s.deceleration;
    t.cannonBase = scene.CreateGameObject("Cannon_Base", &t.turretBase->transform());
    t.cannonBase->transform().setLocalPosition(Vector3(0, 0.2f, 0.3f));
    t.gun = t.cannonBase->AddComponent<Cannon_Vertical_CS>();
    t.gun->Speed_Mag = s.gunSpeed;
    t.gun->Max_Elevation = s.maxElevation;
    t.gun->Max_Depression = s.maxDepression;
    return t;
}

/// A world point `distance` m from the turret pivot at `bearing` deg right of the hull's forward, `height` m up.
inline Vector3 PointAtBearing(const Tank& t, float bearing, float distance, float height = 0) {
    const platform::Transform& hull = t.hull->transform();
    Vector3 pivot = t.turretBase->transform().position();
    float r = bearing * platform::Mathf::Deg2Rad;
    Vector3 dir = hull.right() * std::sin(r) + hull.forward() * std::cos(r);
    return pivot + dir * distance + Vector3(0, height, 0);
}

class WeaponsTest : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::Scene& scene() { return engine.scene(); }
    void SetUp() override { platform::Time::setFixedDeltaTime(kStep); }
    /// Frames of one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    void Seconds(float s) { Steps(static_cast<int>(std::lround(s / kStep))); }
};

}  // namespace weapons_test
