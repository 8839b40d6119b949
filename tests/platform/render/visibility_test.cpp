/*
 * Checks when a renderer counts as visible and when the visible and invisible hooks fire, with no
 * pixels drawn. A Stage holds an engine, a camera at the origin looking along +z, and a box that
 * carries both a MeshRenderer and a VisibleFlag. Tests change the camera, the box or their
 * components, run a frame, and then read the flag and its event list. The frame in between
 * matters, since visibility is worked out by the pass and not at the moment of the change.
 */
#include "platform/render/visibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/render_module.h"
#include "render_fixtures.h"

using platform::Engine;
using platform::Vector3;

namespace {

// Stands in for the track's visibility flag: records the hooks it is sent, enabled or not.
class VisibleFlag : public platform::Component {
public:
    bool visible = false;
    // Kept beside the flag because the order and number of hooks matter: a hook sent twice in a
    // row would leave the flag as it was.
    std::vector<std::string> events;
    void OnBecameVisible() override {
        visible = true;
        events.push_back("visible");
    }
    void OnBecameInvisible() override {
        visible = false;
        events.push_back("invisible");
    }
};

struct Stage {
    Engine engine;
    platform::Camera* camera = nullptr;
    platform::MeshRenderer* renderer = nullptr;
    VisibleFlag* flag = nullptr;

    // The box is a unit cube, so at the default place it spans z 9.5 to 10.5, straight ahead of
    // the camera.
    explicit Stage(Vector3 boxAt = {0, 0, 10}) {
        camera = render_test::AddCamera(engine.scene(), {0, 0, 0}, {0, 0, 1});
        platform::GameObject* box = engine.scene().CreateGameObject("Box");
        box->transform().setPosition(boxAt);
        renderer = render_test::AddMesh(*box, render_test::Cube(), std::make_shared<platform::Material>());
        flag = box->AddComponent<VisibleFlag>();
    }
    void Frame() { engine.Frame(1.0f / 60.0f); }
};

}  // namespace

TEST(Visibility, the_null_backend_runs_the_pass_every_frame) {
    Stage s;
    EXPECT_FALSE(s.engine.module<platform::RenderModule>()->drawsPixels());
    EXPECT_FALSE(s.renderer->isVisible());  // invisible until the first pass
    s.Frame();
    EXPECT_TRUE(s.renderer->isVisible());
    EXPECT_TRUE(s.flag->visible);
}

TEST(Visibility, callbacks_turn_on_and_off_as_the_camera_pans) {
    Stage s({0, 0, 20});
    struct Step {
        float yaw;     // degrees the camera turns to
        bool visible;  // expected after the frame
    };
    // Half the horizontal view is about 51 degrees at 16:9 and 60 degrees vertical.
    const Step pan[] = {{0, true}, {30, true}, {60, false}, {180, false}, {-40, true}, {-80, false}, {0, true}};
    // Seven steps give five events: turning from 0 to 30 and from 60 to 180 changes nothing, so
    // those frames must stay silent.
    for (const Step& step : pan) {
        s.camera->transform().setEulerAngles({0, step.yaw, 0});
        s.Frame();
        EXPECT_EQ(s.flag->visible, step.visible) << "yaw " << step.yaw;
        EXPECT_EQ(s.renderer->isVisible(), step.visible) << "yaw " << step.yaw;
    }
    // Fired on changes only, in order.
    EXPECT_EQ(s.flag->events, (std::vector<std::string>{"visible", "invisible", "visible", "invisible", "visible"}));
}

TEST(Visibility, a_disabled_renderer_counts_as_invisible_and_the_hooks_still_reach_disabled_components) {
    Stage s;
    // Only the listener is disabled here; the renderer stays enabled, so the box is still seen and
    // the hook must arrive.
    s.flag->setEnabled(false);
    s.Frame();
    EXPECT_TRUE(s.flag->visible);
    s.renderer->setEnabled(false);
    s.Frame();
    EXPECT_FALSE(s.flag->visible);
    s.renderer->setEnabled(true);
    s.Frame();
    EXPECT_TRUE(s.flag->visible);
}

TEST(Visibility, only_enabled_cameras_that_draw_the_layer_see_it) {
    Stage s;
    s.Frame();
    ASSERT_TRUE(s.flag->visible);
    struct Case {
        const char* what;
        bool cameraEnabled;
        int cullingMask;
        int layer;
        bool visible;
    };
    // Bit n of the mask stands for layer n: -1 has all bits set, and ~(1 << 9) all but layer 9's.
    // The flag carries over between cases, so the order counts: it is on before the first case,
    // must come back on in the third and go off again in the fourth.
    const Case cases[] = {
        {"camera disabled", false, -1, 0, false},
        {"layer masked out", true, ~(1 << 9), 9, false},
        {"layer in the mask", true, 1 << 9, 9, true},
        {"other layers only", true, 1 << 3, 0, false},
    };
    for (const Case& c : cases) {
        s.camera->setEnabled(c.cameraEnabled);
        s.camera->cullingMask = c.cullingMask;
        s.renderer->gameObject().setLayer(c.layer);
        s.Frame();
        EXPECT_EQ(s.flag->visible, c.visible) << c.what;
    }
    // A second camera that looks at it is enough.
    s.camera->cullingMask = 0;
    // The first camera is enabled but its mask of 0 draws no layer, so only this one can see the
    // box. Its tag shows that the camera need not be the main one.
    render_test::AddCamera(s.engine.scene(), {0, 5, 0}, {0, 0, 10}, "Untagged");
    s.Frame();
    EXPECT_TRUE(s.flag->visible);
}

TEST(Visibility, an_object_scaled_or_parented_out_of_view_is_tested_with_its_world_box) {
    Stage s({12, 0, 10});  // just outside the right edge
    s.Frame();
    EXPECT_FALSE(s.flag->visible);
    // Scaling by 8 about the centre at x = 12 makes the box span x 8 to 16 instead of 11.5 to
    // 12.5.
    s.renderer->transform().setLocalScale({8, 1, 1});  // now reaches back into view
    s.Frame();
    EXPECT_TRUE(s.flag->visible);
    platform::GameObject* parent = s.engine.scene().CreateGameObject("Turntable");
    // Parented before the turntable turns, so that the turn carries the box along, from (12, 0,
    // 10) to about (-12, 0, -10).
    s.renderer->transform().SetParent(&parent->transform());
    parent->transform().setEulerAngles({0, 180, 0});  // swings it behind the camera
    s.Frame();
    EXPECT_FALSE(s.flag->visible);
}

TEST(Visibility, a_deactivated_object_gets_no_hook_and_is_seen_again_when_it_returns) {
    Stage s;
    s.Frame();
    // Emptied so that the list shows only what deactivation and return cause. Going inactive sends
    // nothing, yet coming back sends "visible" again, so a listener can get two of these with no
    // "invisible" between.
    s.flag->events.clear();
    s.renderer->gameObject().SetActive(false);
    s.Frame();
    EXPECT_TRUE(s.flag->events.empty());
    s.renderer->gameObject().SetActive(true);
    s.Frame();
    EXPECT_EQ(s.flag->events, (std::vector<std::string>{"visible"}));
}

TEST(Visibility, headless_what_joins_after_frames_ran_is_tested_from_the_next_frame) {
    // Nothing drawn: only renderers on objects with a listener are tested, so each way of gaining one counts.
    enum class Join { NewObject, ListenerOnShownObject, RendererOnListeningObject };
    for (Join join : {Join::NewObject, Join::ListenerOnShownObject, Join::RendererOnListeningObject}) {
        SCOPED_TRACE(static_cast<int>(join));
        Stage s;
        platform::GameObject* other = s.engine.scene().CreateGameObject("Other");
        other->transform().setPosition({1, 0, 10});
        if (join == Join::ListenerOnShownObject) render_test::AddMesh(*other, render_test::Cube(), std::make_shared<platform::Material>());
        if (join == Join::RendererOnListeningObject) other->AddComponent<VisibleFlag>();
        // These frames run before the late part is added, so it joins a pass that is already under
        // way. Until then the other object has a renderer or a listener at most, not both.
        for (int i = 0; i < 3; ++i) s.Frame();
        ASSERT_TRUE(s.flag->visible);
        VisibleFlag* late = nullptr;
        switch (join) {
            case Join::NewObject: {
                platform::GameObject* box = s.engine.scene().CreateGameObject("Late");
                box->transform().setPosition({-1, 0, 10});
                render_test::AddMesh(*box, render_test::Cube(), std::make_shared<platform::Material>());
                late = box->AddComponent<VisibleFlag>();
                break;
            }
            case Join::ListenerOnShownObject: late = other->AddComponent<VisibleFlag>(); break;
            case Join::RendererOnListeningObject:
                late = other->GetComponent<VisibleFlag>();
                render_test::AddMesh(*other, render_test::Cube(), std::make_shared<platform::Material>());
                break;
        }
        // Whichever way was taken, the late object now has both parts and stands in view, so one
        // frame must be enough for exactly one "visible".
        s.Frame();
        EXPECT_EQ(late->events, (std::vector<std::string>{"visible"}));
        EXPECT_TRUE(s.flag->visible) << "the first one is still tested";
    }
}
