// Aiming control: screen-ray and sphere-cast locks, free aiming, the automatic lock, the target
// record as its target moves, modes, destruction of the target and of the own hull, pause.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/battle/ID_Settings_CS.h"
#include "kit/cameras/Camera_Rotation_CS.h"
#include "kit/weapons/Aiming_Control_CS.h"
#include "kit/weapons/Aiming_Control_Input_00_Base_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/describe.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

using platform::Camera;
using platform::Mathf::DeltaAngle;
using platform::Transform;
using Varnak::Ostrak::Aiming_Control_Input_00_Base_CS;
using Varnak::Ostrak::ID_Settings_CS;

/// Records what the controller asks of its adapter.
class Probe_Adapter : public Aiming_Control_Input_00_Base_CS {
public:
    Varnak::Ostrak::Aiming_Control_CS* preparedWith = nullptr;
    // Frame counts are not negative, so -1 means that input has not been read yet.
    int lastInputFrame = -1;
    void Prepare(Varnak::Ostrak::Aiming_Control_CS& a) override {
        // The base preparation still runs, so the probe adds its record without replacing the
        // normal setup.
        Aiming_Control_Input_00_Base_CS::Prepare(a);
        preparedWith = &a;
    }
    void Get_Input() override { lastInputFrame = platform::Time::frameCount(); }
};
// Built during static initialisation, so the type and its link to the adapter base are known
// before a test adds the component.
const platform::Register<Probe_Adapter> probeType("Weapons_Test_Probe_Adapter",
                                                  [](auto& t) { t.template base<Aiming_Control_Input_00_Base_CS>(); });

// Plain pointers into the scene. Destroying root takes the others with it, so a Target must not be
// used once that has taken effect.
struct Target {
    GameObject* root;
    GameObject* hull;
    GameObject* part;  // a turret-like part on the hull, sharing its body
    platform::Rigidbody* body;
};

// Each test places its targets, lets the components start with Start() or a first step, calls the
// controller directly and then steps time to see what the turret and the target record make of it.
class AimingControl : public WeaponsTest {
protected:
    Camera* camera = nullptr;
    Tank own;

    void SetUp() override {
        WeaponsTest::SetUp();
        GameObject* ground = scene().CreateGameObject("Ground");
        // The slab is 1 m thick, so with its centre at -0.5 the upper face lies at y = 0, where
        // the tests place their ground points.
        ground->transform().setPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<platform::BoxCollider>()->setSize(Vector3(2000, 1, 2000));
        GameObject* cam = scene().CreateGameObject("Main Camera");
        cam->setTag("MainCamera");
        // Placed 7 m behind the own tank and 4 m up. A ray to a target 50 m down the field is
        // still about 3.5 m high over the own hull, so that hull does not block it.
        cam->transform().setPosition(Vector3(0, 4, -12));
        camera = cam->AddComponent<Camera>();
        own = MakeTank(scene(), {.speed = 40, .acceleration = 0.2f, .deceleration = 0.2f}, Vector3(0, 0, -5));
        own.root->AddComponent<ID_Settings_CS>()->Tank_ID = 1;
        auto* hullBody = own.hull->AddComponent<platform::Rigidbody>();
        // The own hull must not move, or the bearings compared with the turret angle would drift.
        hullBody->isKinematic = true;
        own.hull->setLayer(11);
        // Gives rays something to hit on the own tank, which the tap that sends the guns home
        // relies on.
        own.hull->AddComponent<platform::BoxCollider>()->setSize(Vector3(3, 1.5f, 6));
    }

    /// A tank of side `relationship` whose hull floats (no gravity) at `position`.
    Target MakeTarget(const char* name, Vector3 position, int relationship = 1) {
        Target t;
        t.root = scene().CreateGameObject(name);
        t.root->transform().setPosition(position);
        auto* id = t.root->AddComponent<ID_Settings_CS>();
        id->Tank_ID = 0;
        id->Relationship = relationship;
        t.hull = scene().CreateGameObject("MainBody", &t.root->transform());
        t.hull->setLayer(11);
        t.body = t.hull->AddComponent<platform::Rigidbody>();
        t.body->useGravity = false;
        t.body->mass = 10000;
        t.hull->AddComponent<platform::BoxCollider>()->setSize(Vector3(3, 1.5f, 6));
        t.part = scene().CreateGameObject("Turret_Base", &t.hull->transform());
        t.part->transform().setLocalPosition(Vector3(0, 1.2f, 0.5f));
        t.part->AddComponent<platform::BoxCollider>()->setSize(Vector3(2, 0.8f, 2.5f));
        return t;
    }

    // Depth is dropped, since the casts start from a pixel position alone.
    Vector3 Screen(const Vector3& world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return Vector3(s.x, s.y, 0);
    }
    /// Bearing of a world point from the own turret's pivot in the hull's frame.
    float BearingFromTurret(const Vector3& p) const {
        // Both points are brought into the hull's frame before subtracting, so the result does not
        // depend on where the turret points now and can be compared with its angleY.
        return Turret_Horizontal_CS::Bearing(own.hull->transform().InverseTransformPoint(p) -
                                             own.hull->transform().InverseTransformPoint(own.turretBase->transform().position()));
    }
    void Start() { engine.Frame(0); }  // runs the pending starts without a fixed step
};

TEST_F(AimingControl, a_ray_lock_keeps_the_hit_point_in_the_part_axes_as_the_target_moves_and_turns) {
    struct Case { const char* what; Vector3 partScale; };
    const Case cases[] = {{"unit scale", {1, 1, 1}}, {"scaled part", {1.5f, 1, 2}}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases stand at x = -3 and x = 3.
        Target target = MakeTarget("Enemy", Vector3(6.0f * i++ - 3, 0.8f, 40));
        target.part->transform().setLocalScale(c.partScale);
        Start();
        Steps(1);
        // Aim at the part's upper left corner region, not its centre.
        Vector3 aimed = target.part->transform().TransformPoint(Vector3(-0.3f, 0.2f, -0.5f));
        own.aiming->Cast_Ray_Lock(Screen(aimed));
        ASSERT_EQ(own.aiming->Target_Transform.get(), &target.part->transform());
        EXPECT_EQ(own.aiming->Target_Rigidbody.get(), target.body);
        EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Locked);
        Steps(1);
        Vector3 hitPoint = own.aiming->Target_Position;
        // The hit point lies on the part's surface along the ray toward the aimed point.
        Vector3 local = target.part->transform().InverseTransformPoint(hitPoint);
        // Half of the 2.5 m depth. The value is in the part's own units, so it stays 1.25 in the
        // scaled case, where the face is really 2.5 m from the centre.
        EXPECT_NEAR(std::fabs(local.z), 1.25f, 0.01f) << "on the rear face of the part";
        // Move and turn the target; the aimed point follows the same material point of the part.
        target.root->transform().setPosition(target.root->transform().position() + Vector3(10, 2, 25));
        target.root->transform().setEulerAngles(Vector3(0, 70, 10));
        Steps(1);
        // The same local point is put through the new pose. An offset kept in world metres would
        // pass at unit scale and fail on the scaled part.
        Vector3 expected = target.part->transform().TransformPoint(local);
        EXPECT_LT((own.aiming->Target_Position - expected).magnitude(), 0.01f);
        // Removed and stepped away so that this tank cannot catch the ray of the next case.
        platform::Destroy(target.root);
        Steps(1);
    }
}

TEST_F(AimingControl, locking_the_ground_after_a_tank_clears_the_stale_body_and_leads_nothing) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 60));
    own.aiming->Use_Auto_Lead = true;
    Start();
    // The speed matters for what follows: if the old body were kept after the ground lock, its 8
    // m/s would still pull the aim ahead of the point.
    target.body->setVelocity(Vector3(8, 0, 0));
    own.aiming->Cast_Ray_Lock(Screen(target.hull->transform().position()));
    ASSERT_EQ(own.aiming->Target_Rigidbody.get(), target.body);
    Seconds(1);
    Vector3 groundPoint(-30, 0, 80);
    own.aiming->Cast_Ray_Lock(Screen(groundPoint));
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Locked);
    // A lock without a transform is a lock on a fixed point, so the mode is Locked while both
    // target handles are empty.
    EXPECT_FALSE(own.aiming->Target_Transform);
    EXPECT_FALSE(own.aiming->Target_Rigidbody);
    EXPECT_LT((own.aiming->Target_Position - groundPoint).magnitude(), 0.5f);
    // Leaves the turret time to turn across to the other side and settle before its angle is
    // judged.
    Seconds(6);
    EXPECT_NEAR(DeltaAngle(own.turret->angleY, BearingFromTurret(own.aiming->Target_Position)), 0, 0.05f)
        << "laid on the point itself, not ahead of it";
}

TEST_F(AimingControl, tapping_the_own_tank_sends_every_gun_home) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    Start();
    own.aiming->Cast_Ray_Lock(Screen(target.hull->transform().position()));
    Seconds(2);
    // The point lies within the hull box, whose half sizes are 1.5, 0.75 and 3, so the ray is sure
    // to strike the own tank. That hit must send the guns home, not lock onto the hull.
    own.aiming->Cast_Ray_Lock(Screen(own.hull->transform().position() + Vector3(0, 0.5f, -2)));
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Home);
    EXPECT_FALSE(own.aiming->Target_Transform);
    EXPECT_FALSE(own.turret->isTracking);
    EXPECT_FALSE(own.gun->isTracking);
}

TEST_F(AimingControl, a_ground_tap_beside_a_tank_is_caught_by_the_sphere_cast) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    Start();
    // The ray passes just beside the hull and hits the ground behind it; the sphere touches the hull.
    Vector3 beside = target.hull->transform().position() + Vector3(1.5f + 0.6f, -0.4f, 0);
    own.aiming->Cast_Ray_Lock(Screen(beside));
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Locked);
    EXPECT_EQ(own.aiming->Target_Transform.get(), &target.hull->transform());
    EXPECT_EQ(own.aiming->Target_Rigidbody.get(), target.body);
    // A sphere catch aims at a fixed height above the hull's origin, unlike a direct ray hit,
    // which keeps the struck point.
    EXPECT_EQ(own.aiming->targetOffset, Vector3(0, 0.5f, 0));
}

TEST_F(AimingControl, a_ray_into_the_sky_locks_the_far_point_under_the_screen_position) {
    Start();
    // The camera looks level, so nine tenths up the picture is well above the horizon and the ray
    // meets nothing.
    Vector3 s(camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.9f, 0);
    own.aiming->Cast_Ray_Lock(s);
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Locked);
    EXPECT_FALSE(own.aiming->Target_Transform);
    // With no hit the controller falls back to a point at a depth of 1024 m under the same pixel.
    Vector3 far = camera->ScreenToWorldPoint(Vector3(s.x, s.y, 1024));
    EXPECT_LT((own.aiming->Target_Position - far).magnitude(), 0.01f);
}

TEST_F(AimingControl, free_aiming_follows_a_tank_without_leading_it_and_else_the_ground) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    Start();
    own.aiming->Mode = Aiming_Control_CS::Mode_Free;
    // Setting Mode only stores the number; Switch_Mode is what applies it to the guns and the
    // target.
    own.aiming->Switch_Mode();
    own.aiming->Cast_Ray_Sphere_Free(Screen(target.hull->transform().position()));
    EXPECT_EQ(own.aiming->Target_Transform.get(), &target.hull->transform());
    EXPECT_FALSE(own.aiming->Target_Rigidbody) << "no lead in free aiming";
    // The free cast leaves the mode alone, whereas Cast_Ray_Lock would have set it to Locked.
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Free);
    Vector3 groundPoint(20, 0, 30);
    own.aiming->Cast_Ray_Sphere_Free(Screen(groundPoint));
    EXPECT_FALSE(own.aiming->Target_Transform);
    EXPECT_LT((own.aiming->Target_Position - groundPoint).magnitude(), 0.5f);
}

TEST_F(AimingControl, casts_without_a_view_or_from_a_bad_screen_point_change_nothing) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    Start();
    // Worked out once, before a case takes the camera's tag away, so that the first row fails for
    // want of a camera and not for want of a valid point.
    const Vector3 onTarget = Screen(target.hull->transform().position());
    struct Case { const char* what; Vector3 screen; bool camera; };
    const Case cases[] = {
        {"no main camera", onTarget, false},
        {"screen point not a number", Vector3(std::nanf(""), onTarget.y, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The main camera is found by its tag, so removing the tag hides it. The second case puts
        // it back.
        camera->gameObject().setTag(c.camera ? "MainCamera" : "Untagged");
        Vector3 before = own.aiming->Target_Position;
        own.aiming->Cast_Ray_Lock(c.screen);
        own.aiming->Cast_Ray_Sphere_Free(c.screen);
        // Left out when the camera is there, because this call takes no screen point and would
        // rightly lock the enemy.
        if (!c.camera) own.aiming->Auto_Lock(2, 0);
        EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Home);
        EXPECT_FALSE(own.aiming->Target_Transform);
        EXPECT_EQ(own.aiming->Target_Position, before);
    }
}

TEST_F(AimingControl, a_sphere_cast_of_no_radius_catches_nothing) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    own.aiming->spherecastRadius = -1;
    Start();
    // The same gap of 0.6 m beside the hull that the sphere closes at its default radius, so only
    // the radius decides the different outcome.
    own.aiming->Cast_Ray_Lock(Screen(target.hull->transform().position() + Vector3(2.1f, -0.4f, 0)));
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Locked);
    EXPECT_FALSE(own.aiming->Target_Transform) << "locked on the ground point instead";
    EXPECT_TRUE(own.aiming->Target_Position.isFinite());
}

TEST_F(AimingControl, the_automatic_lock_picks_the_next_hostile_tank_by_bearing) {
    // Camera at (0, 4, -12) looking along +z; targets on a circle of 60 m at these bearings.
    struct Case {
        const char* what;
        // 0 steps to the left, 1 to the right, and 2 takes the tank nearest to the centre of the
        // view.
        int direction;
        // Zero is a real bearing, straight ahead, so NaN has to mark the absence of a target.
        float current;               // bearing of the current target; NaN for none
        std::vector<float> hostile;  // bearings, in creation order
        float expected;              // bearing of the chosen tank
    };
    const float none = std::nanf("");
    // To the right of 10 the candidates are 30 and 50, and the nearer one wins; to the left of 10
    // they are -5 and -20, so -5 wins. With no tank on the wanted side the choice wraps to the far
    // end of the other side.
    const Case cases[] = {
        {"nearest to the centre", 2, none, {25, -15, 40}, -15},
        {"left with every tank to the right wraps to the rightmost", 0, none, {10, 30, 25}, 30},
        {"right with every tank to the left wraps to the leftmost", 1, none, {-10, -35, -5}, -35},
        {"next to the right of the current target", 1, 10, {-20, 10, 50, 30}, 30},
        {"next to the left of the current target", 0, 10, {-20, 10, 50, -5}, -5},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Target> targets;
        Vector3 eye = camera->transform().position();
        for (float b : c.hostile) {
            // Bearings are measured from the camera with 0 along +z and positive to the right,
            // hence sine for x and cosine for z.
            float r = b * platform::Mathf::Deg2Rad;
            targets.push_back(MakeTarget("Enemy", Vector3(eye.x + 60 * std::sin(r), 0.8f, eye.z + 60 * std::cos(r))));
        }
        // A friend and a landmark dead ahead are never candidates.
        Target friendTank = MakeTarget("Friend", Vector3(eye.x, 0.8f, eye.z + 30), 0);
        // At atan(1/35), about 1.6 degrees off centre, the landmark would beat the tank at -15 in
        // the first case if it were counted.
        Target landmark = MakeTarget("Landmark", Vector3(eye.x + 1, 0.8f, eye.z + 35), 2);
        Start();
        // Clears the target of the previous case, so that a row without a current one really
        // starts with none.
        own.aiming->Target_Transform.reset();
        // The current bearing repeats one of the hostile literals, so the exact comparison below
        // finds its tank.
        if (!std::isnan(c.current))
            for (size_t k = 0; k < c.hostile.size(); ++k)
                if (c.hostile[k] == c.current) own.aiming->AI_Lock_On(&targets[k].hull->transform());
        Steps(1);
        own.aiming->Auto_Lock(c.direction, 0);
        ASSERT_TRUE(own.aiming->Target_Transform);
        float chosen = Aiming_Control_CS::Bearing_From(camera->transform(), own.aiming->Target_Transform->position());
        // The tanks of a row stand at least 5 degrees apart, so half a degree cannot confuse two
        // of them.
        EXPECT_NEAR(chosen, c.expected, 0.5f);
        EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Locked);
        EXPECT_EQ(own.aiming->targetOffset, Vector3(0, 0.5f, 0));
        for (auto& t : targets) platform::Destroy(t.root);
        platform::Destroy(friendTank.root);
        platform::Destroy(landmark.root);
        // Lets the removals take effect, or the tanks of this case would be candidates in the next
        // one.
        Steps(1);
        ++i;
    }
}

TEST_F(AimingControl, the_automatic_lock_breaks_a_tie_for_the_tank_found_first) {
    // Both straight ahead of the camera: equal bearings, different ranges, either creation order.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near one made first" : "far one made first");
        Vector3 eye = camera->transform().position();
        Target a = MakeTarget("A", Vector3(eye.x, 0.8f, eye.z + (nearFirst ? 40.0f : 70.0f)));
        Target b = MakeTarget("B", Vector3(eye.x, 0.8f, eye.z + (nearFirst ? 70.0f : 40.0f)));
        Start();
        own.aiming->Target_Transform.reset();
        own.aiming->Auto_Lock(2, 0);
        // Tank a is made first in both runs, so it has to win whether it stands at 40 m or at 70
        // m.
        EXPECT_EQ(own.aiming->Target_Transform.get(), &a.hull->transform());
        platform::Destroy(a.root);
        platform::Destroy(b.root);
        Steps(1);
    }
}

TEST_F(AimingControl, the_automatic_lock_skips_dead_tanks_and_keeps_the_target_when_none_is_left) {
    GameObject* pivot = scene().CreateGameObject("CameraPivot", &own.hull->transform());
    // The lock also swings the view, and this component's targetAngles is where that becomes
    // visible.
    auto* rotation = pivot->AddComponent<Varnak::Ostrak::Camera_Rotation_CS>();
    rotation->Main_Camera = camera;
    Target alive = MakeTarget("Alive", Vector3(10, 0.8f, 50));
    Target dead = MakeTarget("Dead", Vector3(0, 0.8f, 50));
    // The tag marks the tank as dead. It stands at bearing 0 while the living one is about 9
    // degrees off, so it would win if the tag were ignored.
    dead.root->setTag("Finish");
    Start();
    own.aiming->Auto_Lock(2, 0);
    ASSERT_EQ(own.aiming->Target_Transform.get(), &alive.hull->transform());
    // Nobody else: the target stays, and the view still swings to it one fixed step later.
    rotation->targetAngles = Vector3();
    own.aiming->Auto_Lock(2, 0);
    EXPECT_EQ(own.aiming->Target_Transform.get(), &alive.hull->transform());
    // Still zero directly after the call, because the swing waits for the next fixed step.
    EXPECT_EQ(rotation->targetAngles.z, 0.0f);
    Steps(1);
    EXPECT_GT(rotation->targetAngles.z, 0.0f) << "swung toward the target";
}

TEST_F(AimingControl, a_target_straight_above_the_camera_gives_no_nan) {
    Vector3 eye = camera->transform().position();
    // Directly overhead there is no horizontal offset from the camera, so the direction that the
    // bearing is taken from has zero length.
    Target above = MakeTarget("Above", eye + Vector3(0, 40, 0));
    Start();
    own.aiming->Auto_Lock(0, 0);
    EXPECT_EQ(own.aiming->Target_Transform.get(), &above.hull->transform());
    // A bad value in the target record would reach the turret's angle only after some steps.
    Steps(5);
    EXPECT_TRUE(own.aiming->Target_Position.isFinite());
    EXPECT_TRUE(std::isfinite(own.turret->angleY));
}

TEST_F(AimingControl, a_destroyed_target_is_dropped_within_one_step_and_laid_on_where_it_was) {
    Target target = MakeTarget("Enemy", Vector3(20, 0.8f, 50));
    own.aiming->Use_Auto_Lead = true;
    Start();
    own.aiming->AI_Lock_On(&target.hull->transform());
    Seconds(3);
    // Only the tag changes here and the object stays in the scene, so the controller has to notice
    // death by the tag and not by a missing object.
    target.root->setTag("Finish");
    Vector3 last = own.aiming->Target_Position;
    Steps(1);
    EXPECT_FALSE(own.aiming->Target_Transform);
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Locked);
    // The point stays fixed from the moment of loss, which gives the turret something to lay on
    // without a target.
    EXPECT_EQ(own.aiming->Target_Position, last);
    // The wreck is removed later: the kept body reads as gone and the turret holds the last point.
    platform::Destroy(target.root);
    Seconds(3);
    EXPECT_FALSE(own.aiming->Target_Rigidbody);
    EXPECT_NEAR(DeltaAngle(own.turret->angleY, BearingFromTurret(last)), 0, 0.05f);
}

TEST_F(AimingControl, hull_destruction_removes_the_controller_and_its_adapter) {
    auto* adapter = own.hull->AddComponent<Probe_Adapter>();
    // Assigned before the start, because that is when the controller prepares its adapter.
    own.aiming->inputScript = adapter;
    Start();
    EXPECT_EQ(adapter->preparedWith, own.aiming);
    own.aiming->Target_Position = PointAtBearing(own, 60, 100);
    Seconds(1);
    own.root->BroadcastMessage("MainBody_Destroyed_Linkage");
    // The removal takes effect with the step, and afterwards the adapter pointer and own.aiming
    // must not be followed; the checks ask the hull instead.
    Steps(1);
    EXPECT_EQ(own.hull->GetComponent<Aiming_Control_CS>(), nullptr);
    EXPECT_EQ(own.hull->GetComponent<Probe_Adapter>(), nullptr);
    float yaw = own.turret->angleY;
    Seconds(1);
    // Exact equality over a whole second shows that nothing writes the angle any more.
    EXPECT_EQ(own.turret->angleY, yaw) << "the turret holds its last angle";
}

TEST_F(AimingControl, the_adapter_reads_input_each_frame_only_while_selected) {
    auto* adapter = own.hull->AddComponent<Probe_Adapter>();
    own.aiming->inputScript = adapter;
    // Changed before the first step, which is what runs the pending starts here.
    own.root->GetComponent<ID_Settings_CS>()->Tank_ID = 0;  // never the player's tank by itself
    Steps(3);
    EXPECT_EQ(adapter->lastInputFrame, -1);
    own.root->BroadcastMessage("Selected", true);
    Steps(1);
    // Equal to the current frame count only if input was read in the very frame that has just run.
    EXPECT_EQ(adapter->lastInputFrame, platform::Time::frameCount());
}

TEST_F(AimingControl, a_computer_driven_tank_lays_automatically_with_lead_and_ballistics) {
    // Two of the switches are turned off first, so finding them on later proves that the input
    // type set them and not a default.
    own.aiming->Use_Auto_Turn = false;
    own.aiming->Use_Auto_Elevation_Angle = false;
    own.root->BroadcastMessage("Get_Input_Type", 10);
    Start();
    EXPECT_TRUE(own.aiming->Use_Auto_Turn);
    EXPECT_TRUE(own.aiming->Use_Auto_Lead);
    EXPECT_TRUE(own.aiming->Use_Auto_Elevation_Angle);
    EXPECT_FALSE(own.aiming->inputScript);
}

TEST_F(AimingControl, switching_modes_moves_the_guns_between_tracking_and_home) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    Start();
    // Locked keeps the target and uses ballistic elevation, Free keeps the guns tracking but drops
    // both, and Home drops everything.
    struct Case { int mode; bool keepsTarget; bool tracking; bool ballistic; };
    const Case cases[] = {
        {Aiming_Control_CS::Mode_Locked, true, true, true},
        {Aiming_Control_CS::Mode_Free, false, true, false},
        {Aiming_Control_CS::Mode_Home, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // Locked anew for each row, because the modes after the first one drop the target.
        own.aiming->AI_Lock_On(&target.hull->transform());
        // AI_Lock_On has just set the mode to Locked, so the row's mode is written after it.
        own.aiming->Mode = c.mode;
        own.aiming->Switch_Mode();
        EXPECT_EQ(static_cast<bool>(own.aiming->Target_Transform), c.keepsTarget);
        EXPECT_EQ(static_cast<bool>(own.aiming->Target_Rigidbody), c.keepsTarget);
        EXPECT_EQ(own.turret->isTracking, c.tracking);
        EXPECT_EQ(own.gun->isTracking, c.tracking);
        // The elevation setting has no bearing on guns at rest, so it is left unchecked for Home.
        if (c.tracking) {
            EXPECT_EQ(own.gun->useAutoElevationAngle, c.ballistic);
        }
    }
    own.aiming->Mode = 7;  // unknown: nothing changes
    own.aiming->Switch_Mode();
    // The guns stay as the last row left them, which was Home.
    EXPECT_FALSE(own.turret->isTracking);
}

TEST_F(AimingControl, ai_operations_lock_unlock_and_draw_offsets_in_order) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    Start();
    own.aiming->targetOffset = Vector3(0.1f, 0.2f, 0.3f);
    // AI_Lock_On looks for a body on the given object only. A ray that hits the same part does
    // report the hull's body, because the collider belongs to it.
    own.aiming->AI_Lock_On(&target.part->transform());
    EXPECT_EQ(own.aiming->Target_Transform.get(), &target.part->transform());
    EXPECT_FALSE(own.aiming->Target_Rigidbody) << "the part carries no body of its own";
    // This lock leaves the offset as it was, unlike the sphere catch and the automatic lock, which
    // set it to half a metre up.
    EXPECT_EQ(own.aiming->targetOffset, Vector3(0.1f, 0.2f, 0.3f));
    own.aiming->AI_Lock_On(&target.hull->transform());
    EXPECT_EQ(own.aiming->Target_Rigidbody.get(), target.body);
    own.aiming->AI_Lock_Off();
    EXPECT_EQ(own.aiming->Mode, Aiming_Control_CS::Mode_Home);
    EXPECT_FALSE(own.aiming->Target_Transform);

    platform::Random::global().Seed(77);
    own.aiming->AI_Random_Offset();
    // A second generator with the same seed replays the sequence, so a changed order or one extra
    // draw in the controller would show up here.
    platform::Random same(77);
    // Separate variables fix the order x, y, z. Three calls written as arguments of Vector3 could
    // be evaluated in some other order.
    float x = same.Range(-0.5f, 0.5f), y = same.Range(0.0f, 1.0f), z = same.Range(-1.0f, 1.0f);
    EXPECT_EQ(own.aiming->targetOffset, Vector3(x, y, z));
}

TEST_F(AimingControl, pause_freezes_the_target_record_until_resumed) {
    Target target = MakeTarget("Enemy", Vector3(0, 0.8f, 50));
    Start();
    own.aiming->AI_Lock_On(&target.hull->transform());
    // One step fills the target record, so there is a real position to freeze.
    Steps(1);
    own.root->BroadcastMessage("Pause", true);
    Vector3 frozen = own.aiming->Target_Position;
    target.root->transform().setPosition(Vector3(15, 0.8f, 60));
    Steps(3);
    EXPECT_EQ(own.aiming->Target_Position, frozen);
    own.root->BroadcastMessage("Pause", false);
    // A single step after resuming is enough to pick up the move made during the pause.
    Steps(1);
    EXPECT_NE(own.aiming->Target_Position, frozen);
}

}  // namespace
}  // namespace weapons_test
