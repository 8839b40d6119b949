/*
 * Loads the battle HUD and a camera from scene text and gives the tests short ways to find parts
 * by path, step time and ask whether a canvas is on. The screen size is set before the scene
 * loads, so the HUD starts at the requested size. That size is static, which is why the destructor
 * puts the default back for the next test. Tests check `loaded` first, since the lookups return
 * null when the scene did not load.
 */
#pragma once
// The HUD tests' world: the battle HUD template on a 1280x720 screen, a main camera at the origin
// looking along +z, and small tanks built in code whose parts the HUD reads.
#include <gtest/gtest.h>

#include <string>

#include "kit/input/aim_test_support.h"
#include "kit/input/control_test_support.h"
#include "platform/core/game_object.h"
#include "platform/data/loader.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace hud_test {

inline constexpr float kDt = 1.0f / 60.0f;

class HudWorld {
public:
    // The extra text is pasted right after the HUD object inside the array, so it has to begin
    // with a comma.
    explicit HudWorld(int width = 1280, int height = 720, const std::string& extra = "") {
        platform::RenderScreen::SetSize(width, height);
        const std::string text = R"({"objects": [
          {"name": "View", "tag": "MainCamera", "position": [0, 2, 0], "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 2000}]},
          {"name": "HUD", "template": "templates/hud/battle_hud"})" + extra + "]}";
        loaded = platform::LoadSceneText(text, "hud_world.json", scene());
    }
    ~HudWorld() { platform::RenderScreen::SetSize(1280, 720); }

    platform::Scene& scene() { return world.scene(); }
    platform::GameObject* find(const std::string& path) { return ostrak_test::FindPath(scene(), path); }
    // Null both for a path that leads nowhere and for an object without that component.
    template <class T> T* get(const std::string& path) {
        platform::GameObject* go = find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    void Frames(int n = 1) { world.Frames(n, kDt); }
    // Rounds to the nearest frame: 0.5 s is 30 frames, where plain truncation could give 29 if the
    // float quotient fell just short.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    platform::Camera* camera() { return get<platform::Camera>("View"); }
    // A missing canvas counts as off.
    bool canvasOn(const std::string& path) {
        auto* c = get<platform::Canvas>(path);
        return c && c->enabled();
    }

    ostrak_test::ControlWorld world;
    bool loaded = false;
};

}  // namespace hud_test
