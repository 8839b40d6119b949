#pragma once
// A running engine with one canvas scaled to a 1280×720 reference, and helpers that drive the
// pointer through the input layer exactly as devices and scripts do.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::test {

struct UiFixture : ::testing::Test {
    Engine engine;
    InputState& in = InputState::Get();
    GameObject* canvas = nullptr;

    UiFixture() {
        RenderScreen::SetSize(1280, 720);
        canvas = engine.scene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
    }
    ~UiFixture() override { RenderScreen::SetSize(1280, 720); }

    /// An element under `parent` (the canvas by default) with an image that takes pointer events.
    GameObject* element(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr,
                        Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = engine.scene().CreateGameObject(name, &(parent ? parent : canvas)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        go->AddComponent<Image>();
        return go;
    }
    void frame() { engine.Frame(1.0f / 60.0f); }
    void pointer(Vector2 p) { in.SetPointer(p); }
    void press(Vector2 p) { in.SetPointer(p); in.MouseDown(0, InputSource::Script); }
    void release() { in.MouseUp(0, InputSource::Script); }
    void click(Vector2 p) {
        press(p);
        frame();
        release();
        frame();
    }
    void touch(int id, TouchPhase phase, Vector2 p) { in.TouchEvent(id, phase, p); }
};

}  // namespace platform::test
