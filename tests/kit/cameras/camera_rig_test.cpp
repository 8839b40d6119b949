#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/battle/ID_Manager_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/cameras/CameraPoint.h"
#include "kit/cameras/Camera_Avoid_Obstacle_CS.h"
#include "kit/cameras/Camera_Points_Manager_CS.h"
#include "kit/cameras/Camera_PopUp_CS.h"
#include "kit/cameras/Camera_Rotation_CS.h"
#include "kit/cameras/Camera_Zoom_CS.h"
#include "kit/input/control_test_support.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

using namespace Varnak::Ostrak;
using ostrak_test::ControlWorld;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kDistance = 10.0f;  // camera's local x on the pivot

/// A tank with a hull, two mounts and the five-component rig as a tank file lays it out:
/// rig object (manager and pivot) > pop-up object > camera object (camera, zoom, avoidance, listener).
struct Rig {
    GameObject* root;
    GameObject* hull;
    GameObject* mount;       // third-person mount on the hull
    GameObject* gunnerSeat;  // first-person mount on the hull
    Camera_Points_Manager_CS* manager;
    Camera_Rotation_CS* rotation;
    Camera_PopUp_CS* popUp;
    platform::Camera* camera;
    Camera_Zoom_CS* zoom;
    Camera_Avoid_Obstacle_CS* avoid;
    platform::AudioListener* listener;
};

Rig makeRig(ControlWorld& world, const std::string& name, const Vector3& at, int tankId = 0) {
    platform::Scene::Batch batch(world.scene());
    Rig r{};
    r.root = world.Make(name);
    r.root->transform().setPosition(at);
    if (tankId > 0) r.root->AddComponent<ID_Settings_CS>()->Tank_ID = tankId;
    r.hull = world.Make("MainBody", r.root);
    r.mount = world.Make("Camera_Mount", r.hull);
    r.mount->transform().setLocalPosition({0, 1, 0});
    r.gunnerSeat = world.Make("Gunner_Seat", r.hull);
    r.gunnerSeat->transform().setLocalPosition({0.3f, 1.6f, 1.0f});
    GameObject* rig = world.Make("Camera_Rig", r.root);
    rig->transform().setLocalEulerAngles({0, 90, 10});  // behind the tank, looking slightly down
    r.manager = rig->AddComponent<Camera_Points_Manager_CS>();
    r.rotation = rig->AddComponent<Camera_Rotation_CS>();
    GameObject* popUp = world.Make("PopUp", rig);
    r.popUp = popUp->AddComponent<Camera_PopUp_CS>();
    GameObject* cam = world.Make("Camera", popUp);
    cam->transform().setLocalPosition({kDistance, 0, 0});
    cam->transform().setLocalEulerAngles({0, -90, 0});
    r.camera = cam->AddComponent<platform::Camera>();
    r.zoom = cam->AddComponent<Camera_Zoom_CS>();
    r.avoid = cam->AddComponent<Camera_Avoid_Obstacle_CS>();
    r.listener = cam->AddComponent<platform::AudioListener>();
    CameraPoint third;
    third.Camera_Point = &r.mount->transform();
    third.FOV = 40;
    CameraPoint first;
    first.Camera_Point = &r.gunnerSeat->transform();
    first.Rotation_Type = CameraPoint::First_Person;
    first.FOV = 50;
    r.manager->Camera_Points = {third, first};
    // A number with no camera adapters, so the inputs the tests write stay as written.
    r.manager->inputType = r.rotation->Input_Type = r.zoom->Input_Type = 7;
    return r;
}

float yawOf(const platform::Transform& t) { return t.eulerAngles().y; }
float pitchOf(const platform::Transform& t) { return platform::Mathf::DeltaAngle(0, t.eulerAngles().z); }

class CameraRig : public ::testing::Test {
protected:
    void Select(Rig& r) {
        r.root->BroadcastMessage("Selected", true);
    }
    platform::LogCapture log;
    ControlWorld world;
};

}  // namespace

TEST_F(CameraRig, the_rig_moves_to_its_first_point_and_only_the_selected_rig_keeps_its_camera_and_listener) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    Rig b = makeRig(world, "B", {20, 0, 0});
    Select(a);  // before any start: the manager applies it when it starts
    world.Frame();
    EXPECT_EQ(a.manager->index, 0);
    EXPECT_EQ(a.manager->transform().parent(), &a.mount->transform());
    EXPECT_NEAR(Vector3::Distance(a.manager->transform().position(), a.mount->transform().position()), 0.0f, 1e-5);
    EXPECT_TRUE(a.camera->enabled());
    EXPECT_FALSE(b.camera->enabled());
    EXPECT_EQ(platform::Camera::main(), a.camera);
    EXPECT_EQ(platform::AudioListener::active(), a.listener);
    EXPECT_EQ(a.camera->gameObject().tag(), "MainCamera");
    EXPECT_FLOAT_EQ(a.camera->fieldOfView, 40.0f);  // the point's view was applied
    // Behind and above the tank, which faces +z.
    const Vector3 offset = a.camera->transform().position() - a.mount->transform().position();
    EXPECT_LT(offset.z, -9.0f);
    EXPECT_GT(offset.y, 1.0f);
    EXPECT_NEAR(offset.x, 0.0f, 1e-3);
}

TEST_F(CameraRig, switching_the_selected_tank_moves_the_main_camera_and_the_audio_listener) {
    world.Make("Registry")->AddComponent<ID_Manager_CS>();
    Rig a = makeRig(world, "A", {0, 0, 0}, 1);
    Rig b = makeRig(world, "B", {20, 0, 0}, 2);
    world.Frame();
    ASSERT_EQ(platform::Camera::main(), a.camera);
    ostrak_test::input().KeyDown(platform::KeyCode::KeypadPlus);
    world.Frame();
    EXPECT_EQ(platform::Camera::main(), b.camera);
    EXPECT_EQ(platform::AudioListener::active(), b.listener);
    EXPECT_FALSE(a.camera->enabled());
    EXPECT_FALSE(a.listener->enabled());
}

TEST_F(CameraRig, the_third_person_view_keeps_its_world_heading_while_the_tank_turns) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    Select(a);
    world.Frame();
    const float yaw = yawOf(a.rotation->transform());
    const float pitch = pitchOf(a.rotation->transform());
    EXPECT_NEAR(yaw, 90.0f, 1e-3);
    EXPECT_NEAR(pitch, 10.0f, 1e-3);
    for (int i = 1; i <= 30; ++i) {
        a.hull->transform().setLocalEulerAngles({0, 3.0f * i, 4.0f});
        world.Frame();
    }
    EXPECT_NEAR(platform::Mathf::DeltaAngle(yawOf(a.rotation->transform()), yaw), 0.0f, 1e-3);
    EXPECT_NEAR(pitchOf(a.rotation->transform()), pitch, 1e-3);
    // The rig still rides on the mount.
    EXPECT_NEAR(Vector3::Distance(a.manager->transform().position(), a.mount->transform().position()), 0.0f, 1e-4);
}

TEST_F(CameraRig, pitch_input_stops_at_the_clamp_unless_it_is_off_and_yaw_turns_the_short_way) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    Select(a);
    world.Frame();
    Camera_Rotation_CS& r = *a.rotation;
    struct Case {
        float verticalInput;
        bool clamp;
        float wantPitch;
    };
    for (const Case c : {Case{-100, true, 90}, Case{100, true, -10}, Case{-30, false, 50}, Case{-30, false, 110}}) {
        SCOPED_TRACE(c.verticalInput);
        r.Use_Clamp = c.clamp;
        r.Vertical_Input = c.verticalInput;
        world.Frame();
        r.Vertical_Input = 0;
        world.Frames(10);
        EXPECT_NEAR(r.targetAngles.z, c.wantPitch, 1e-3);
        EXPECT_NEAR(r.currentAngles.z, c.wantPitch, 1e-3);
    }

    r.Use_Clamp = true;
    r.targetAngles.z = 10;
    world.Frames(10);
    r.targetAngles.y = r.currentAngles.y + 350.0f;
    const float before = yawOf(r.transform());
    world.Frame();  // 18 degrees may pass in a 60th of a second: enough for the short way
    EXPECT_NEAR(platform::Mathf::DeltaAngle(before, yawOf(r.transform())), -10.0f, 1e-3);
}

TEST_F(CameraRig, zoom_input_grows_the_wanted_view_by_its_rate_within_the_limits) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    Select(a);
    world.Frame();
    Camera_Zoom_CS& z = *a.zoom;
    z.targetFOV = z.currentFOV = 30.0f;
    a.camera->fieldOfView = 30.0f;
    z.Zoom_Input = 0.1f;
    float expected = 30.0f;
    for (int i = 0; i < 12; ++i) {
        world.Frame();
        expected = std::min(expected * 1.1f, 60.0f);
        EXPECT_NEAR(z.targetFOV, expected, 1e-3) << "frame " << i;
        EXPECT_LE(a.camera->fieldOfView, 60.0f);
    }
    world.Frames(30);
    EXPECT_FLOAT_EQ(a.camera->fieldOfView, 60.0f);
    // The widest view moves 4 degrees a frame, the narrowest 0.7.
    z.Zoom_Input = -0.9f;
    world.Frame();
    EXPECT_FLOAT_EQ(z.targetFOV, 6.0f);
    EXPECT_NEAR(a.camera->fieldOfView, 56.0f, 1e-4);
    world.Frames(200);
    EXPECT_FLOAT_EQ(z.targetFOV, 5.0f);
    EXPECT_FLOAT_EQ(a.camera->fieldOfView, 5.0f);
    // Zoomed in, the camera rose above the pivot by the pop-up length.
    EXPECT_NEAR(a.popUp->transform().localPosition().y, 1.0f, 1e-4);
}

TEST_F(CameraRig, a_first_person_point_puts_the_camera_at_the_mount_and_turns_pop_up_and_avoidance_off) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    Select(a);
    a.zoom->Zoom_Input = -0.5f;  // zoomed in first, so the pop-up has raised the camera
    world.Frames(60);
    a.zoom->Zoom_Input = 0;
    ASSERT_GT(a.popUp->transform().localPosition().y, 0.5f);
    a.manager->Switch_Camera_Point();
    world.Frame();
    EXPECT_EQ(a.manager->index, 1);
    EXPECT_FALSE(a.popUp->enableThisFunction);
    EXPECT_FALSE(a.avoid->enableThisFunction);
    EXPECT_NEAR(Vector3::Distance(a.camera->transform().position(), a.gunnerSeat->transform().position()), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(a.camera->fieldOfView, 50.0f);
    // First person looks along the hull.
    EXPECT_NEAR(Vector3::Dot(a.camera->transform().forward(), a.hull->transform().forward()), 1.0f, 1e-3);

    a.manager->Switch_Camera_Point();  // and back: the camera returns to its third-person place
    world.Frame();
    EXPECT_EQ(a.manager->index, 0);
    EXPECT_TRUE(a.avoid->enableThisFunction);
    EXPECT_NEAR(a.camera->transform().localPosition().x, kDistance, 1e-4);
}

TEST_F(CameraRig, swinging_to_a_target_respects_the_point_and_never_gives_nan) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    Select(a);
    world.Frame();
    Camera_Rotation_CS& r = *a.rotation;
    // A target to the right of the tank: the view turns to look along +x, lowered by 15 x 40 / 50 degrees.
    r.Look_At_Target(r.transform().position() + Vector3(50, 0, 0));
    world.Frames(20);
    EXPECT_NEAR(Vector3::Dot(a.camera->transform().forward(), Vector3(1, 0, 0)), std::cos(12.0f * platform::kDeg2Rad), 0.01f);
    EXPECT_LT(a.camera->transform().forward().y, 0.0f);
    // Straight above the pivot: no bearing, no swing.
    const Vector3 target = r.targetAngles;
    r.Look_At_Target(r.transform().TransformPoint(Vector3(0, 30, 0)));
    EXPECT_EQ(r.targetAngles, target);
    r.Enable_Auto_Look = false;
    r.Look_At_Target(r.transform().position() + Vector3(-50, 0, 0));
    EXPECT_EQ(r.targetAngles, target);

    a.manager->Switch_Camera_Point();  // first person: the swing levels the view
    world.Frame();
    r.targetAngles.z = 7;
    r.Look_At_Target(r.transform().position() + Vector3(0, 0, 80));
    EXPECT_FLOAT_EQ(r.targetAngles.z, 0.0f);
    EXPECT_TRUE(r.targetAngles.isFinite());
    EXPECT_TRUE(r.transform().rotation().isFinite());
}

TEST_F(CameraRig, an_empty_point_list_is_reported_and_the_rig_stays_where_it_is) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    a.manager->Camera_Points.clear();
    Select(a);
    world.Frames(3);
    a.manager->Switch_Camera_Point();
    EXPECT_EQ(a.manager->index, -1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "has no camera points"));
    EXPECT_TRUE(a.camera->enabled());
}

TEST_F(CameraRig, a_rig_without_a_camera_logs_and_removes_its_pivot) {
    platform::GameObject* rig = world.Make("Camera_Rig");
    rig->AddComponent<Camera_Rotation_CS>();
    platform::Ref<GameObject> ref(rig);
    world.Frames(2);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "'Camera_Rotation_CS' cannot find the main camera."));
    EXPECT_FALSE(ref);
}

TEST_F(CameraRig, a_wall_between_tank_and_camera_pulls_the_camera_in_after_half_a_second_of_obstruction) {
    Rig a = makeRig(world, "A", {0, 0, 0});
    Select(a);
    // A box on the own hull right behind the mount counts as clear.
    auto* ownBox = a.hull->AddComponent<platform::BoxCollider>();
    ownBox->center = {0, 1, -2};
    GameObject* wall = world.Make("Wall");
    wall->transform().setPosition({0, 1, -7});  // about 7 m from the pivot, across the line to the camera
    wall->AddComponent<platform::BoxCollider>()->size = {6, 6, 0.5f};
    wall->SetActive(false);
    world.Frames(5);
    EXPECT_FALSE(a.avoid->isAvoidingObstacle);

    auto obstruct = [&](float seconds) {
        wall->SetActive(true);
        world.Frames(static_cast<int>(std::lround(seconds * 50)), 0.02f);
        const bool avoiding = a.avoid->isAvoidingObstacle;
        wall->SetActive(false);
        return avoiding;
    };
    EXPECT_FALSE(obstruct(0.4f));
    world.Frames(10, 0.02f);
    EXPECT_FALSE(a.avoid->isAvoidingObstacle);
    EXPECT_TRUE(obstruct(0.2f));  // the hits add up: over half a second in all

    wall->SetActive(true);
    world.Frames(25, 0.02f);
    // In front of the wall's near face, and no nearer than the minimum.
    const float pulled = a.camera->transform().localPosition().x;
    EXPECT_NEAR(pulled, 6.75f / std::cos(10.0f * platform::kDeg2Rad), 0.05f);
    EXPECT_GE(pulled, a.avoid->Min_Dist);
    const Vector3 toCamera = a.camera->transform().position() - a.avoid->transform().parent()->position();
    EXPECT_LT(toCamera.magnitude(), 7.0f);

    wall->SetActive(false);  // clear again: back out to where it was
    world.Frames(25, 0.02f);
    EXPECT_FALSE(a.avoid->isAvoidingObstacle);
    EXPECT_NEAR(a.camera->transform().localPosition().x, kDistance, 1e-4);
}
