#pragma once
// A running engine with a fixed step of 0.02 s and frames of the same length (one step per frame).
#include <gtest/gtest.h>

#include <string>

#include "kit/chassis/Drive_Control_CS.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace chassis_test {

inline constexpr float kStep = 0.02f;

class ChassisTest : public ::testing::Test {
protected:
    ChassisTest() { platform::Time::setFixedDeltaTime(kStep); }

    platform::Scene& scene() { return engine.scene(); }
    platform::GameObject& object(const std::string& name, platform::GameObject* parent = nullptr) {
        return *scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    void frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    /// A floating hull (no gravity, no drag) with a drive controller of default settings.
    platform::GameObject& hull(float mass = 1000.0f) {
        platform::GameObject& go = object("MainBody");
        auto* rb = go.AddComponent<platform::Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        rb->drag = 0.0f;
        rb->angularDrag = 0.0f;
        rb->maxAngularVelocity = 50.0f;
        return go;
    }
    Varnak::Ostrak::Drive_Control_CS& drive(platform::GameObject& go) {
        auto* d = go.GetComponent<Varnak::Ostrak::Drive_Control_CS>();
        return d ? *d : *go.AddComponent<Varnak::Ostrak::Drive_Control_CS>();
    }
    static void command(Varnak::Ostrak::Drive_Control_CS& d, float left, float right, float brake = 0.0f) {
        d.L_Input_Rate = left;
        d.R_Input_Rate = right;
        d.Turn_Brake_Rate = brake;
        d.Stop_Flag = left == 0.0f && right == 0.0f && brake == 0.0f;
    }

    platform::LogCapture log;
    platform::Engine engine;
};

}  // namespace chassis_test
