#pragma once
// Small arenas for the AI tests: flat ground with a navmesh, AI tanks from the AI templates and
// plain tanks as targets, stepped headless at the game's fixed step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/ai/AI_CS.h"
#include "kit/ai/AI_Hand_CS.h"
#include "kit/ai/AI_Headquaters_CS.h"
#include "kit/ai/AI_Settings_CS.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/data/loader.h"

namespace ai_test {

using platform::GameObject;
using platform::Vector3;
using namespace Varnak::Ostrak;

inline constexpr float kStep = 0.02f;

class ArenaTest : public ::testing::Test {
protected:
    std::filesystem::path cache;
    platform::Engine engine;

    void SetUp() override {
        char dir[] = "/tmp/ostrak-ai-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        cache = dir;
        setenv("XDG_CACHE_HOME", dir, 1);
        platform::Time::setFixedDeltaTime(kStep);
        Layer_Settings_CS::Layers_Collision_Settings();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(cache, ec);
    }
    platform::Scene& scene() { return engine.scene(); }
    /// The transform of a tank's hull (its body).
    platform::Transform* BodyOf(const char* tank) { return &Hull(tank)->transform(); }

    /// Loads objects (JSON array items) on a 160 m ground with a navmesh; false on a load error.
    bool Build(const std::string& objects) {
        const std::string text = R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [160, 1, 160]}]},
          {"name": "Navigation", "components": [{"type": "NavMeshSettings", "agentRadius": 2.2, "tileSize": 64}]},
          )" + objects + "]}";
        return platform::LoadSceneText(text, "arena.json", scene());
    }
    GameObject* Find(const char* path) { return scene().Find(path); }
    AI_CS* Brain(const char* tank) {
        GameObject* root = Find(tank);
        return root ? root->GetComponentInChildren<AI_CS>() : nullptr;
    }
    GameObject* Hull(const char* tank) {
        GameObject* root = Find(tank);
        platform::Transform* t = root ? root->transform().Find("MainBody") : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
    /// Steps until `done` holds or `limit` seconds pass; the simulated time it took, or -1.
    template <class F>
    float Until(float limit, F done) {
        for (int i = 0; i * kStep < limit; ++i) {
            engine.Frame(kStep);
            if (done()) return static_cast<float>(i + 1) * kStep;
        }
        return -1;
    }
};

/// A hostile AI medium tank; `settings` adds fields to its AI_Settings_CS.
inline std::string AITank(const std::string& name, int id, const std::string& at, float yaw,
                          const std::string& settings = "", int side = 1) {
    return R"({"name": ")" + name + R"(", "template": "templates/tanks/medium_ai", "position": )" + at +
           R"(, "rotation": [0, )" + std::to_string(yaw) + R"(, 0], "components": [{"type": "ID_Settings_CS", "Tank_ID": )" +
           std::to_string(id) + R"(, "Relationship": )" + std::to_string(side) + R"(}, {"type": "AI_Settings_CS")" +
           (settings.empty() ? "" : ", " + settings) + "}]}";
}

/// An idle friendly medium tank registered with the headquarters.
inline std::string Target(const std::string& name, int id, const std::string& at, float yaw) {
    return R"({"name": ")" + name + R"(", "template": "templates/tanks/medium", "position": )" + at +
           R"(, "rotation": [0, )" + std::to_string(yaw) + R"(, 0], "components": [{"type": "ID_Settings_CS", "Tank_ID": )" +
           std::to_string(id) + R"(, "Relationship": 0}, {"type": "AI_Headquaters_Helper_CS"}]})";
}

inline std::string Wall(const std::string& name, const std::string& at, const std::string& size, bool kinematicBody = false) {
    return R"({"name": ")" + name + R"(", "position": )" + at + R"(, "components": [{"type": "BoxCollider", "size": )" + size +
           "}" + (kinematicBody ? R"(, {"type": "Rigidbody", "isKinematic": true, "mass": 50000})" : "") + "]}";
}

inline const char* kHeadquarters = R"({"name": "HQ", "components": [{"type": "AI_Headquaters_CS", "Order_Interval": 1}]})";

}  // namespace ai_test
