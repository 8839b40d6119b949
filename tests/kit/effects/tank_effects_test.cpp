// A tank's own sound and smoke: the engine note follows the drive wheels, the motor whine the
// laying rate, the hull thumps on jolts, exhaust and dust emit with speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/chassis/Drive_Control_CS.h"
#include "kit/effects/Emission_Control_CS.h"
#include "kit/effects/Flare_Control_CS.h"
#include "kit/effects/Sound_Control_Engine_CS.h"
#include "kit/effects/Sound_Control_Impact_CS.h"
#include "kit/effects/Sound_Control_Motor_CS.h"
#include "kit/weapons/weapons_fixture.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"

using namespace Varnak::Ostrak;
using platform::GameObject;
using platform::Vector3;
using weapons_test::kStep;

namespace {

// Every sample has the same value, because these tests read the source's state, volume and pitch
// rather than the waveform. Only the length matters: 0.05 s gives 400 samples.
std::shared_ptr<platform::AudioClip> Tone(float seconds) {
    const int rate = 8000;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate), 1000);
    return platform::AudioClip::FromPcm("test tone", rate, 1, std::move(samples));
}

/// A hull with a drive control and two free "sprockets" whose speed the test sets, and the engine sound.
struct Driven {
    GameObject* hull;
    Drive_Control_CS* drive;
    platform::Rigidbody* left;
    platform::Rigidbody* right;
    Sound_Control_Engine_CS* engine;
    platform::AudioSource* source;

    // Sets linear velocity, the same on both sides, so even a pivot turn is told apart by the
    // drive commands and not by the sign of the wheels' speed.
    void Speed(float metresPerSecond) {
        left->setVelocity({0, 0, metresPerSecond});
        right->setVelocity({0, 0, metresPerSecond});
    }
};

// Gravity is off so that a body's velocity changes when a test writes it and not by falling in
// between. The impact test depends on this, since it measures changes in vertical velocity.
platform::Rigidbody* FreeBody(GameObject& go) {
    auto* body = go.AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    body->mass = 100;
    return body;
}

// Builds Tank / MainBody, with SprocketWheels (holding the L and R wheels) and Engine_Sound under
// MainBody. The engine sound finds its wheels by these names, so renaming an object here means
// changing the reference names below as well. The batch stays open until the function returns, by
// which time the names are set.
Driven MakeDriven(platform::Scene& scene, Vector3 at = {}) {
    platform::Scene::Batch batch(scene);
    Driven d{};
    GameObject* root = scene.CreateGameObject("Tank");
    root->transform().setPosition(at);
    d.hull = scene.CreateGameObject("MainBody", &root->transform());
    FreeBody(*d.hull);
    d.drive = d.hull->AddComponent<Drive_Control_CS>();
    // A top speed of 10 makes the wheel speeds in the tests read as tenths: 5 m/s is half speed.
    d.drive->Max_Speed = 10;
    d.drive->Input_Type = 7;  // no drive adapter: the commands stay as the test writes them
    GameObject* group = scene.CreateGameObject("SprocketWheels", &d.hull->transform());
    GameObject* l = scene.CreateGameObject("SprocketWheel_L", &group->transform());
    l->transform().setLocalPosition({-3, 0, 0});
    GameObject* r = scene.CreateGameObject("SprocketWheel_R", &group->transform());
    r->transform().setLocalPosition({3, 0, 0});
    d.left = FreeBody(*l);
    d.right = FreeBody(*r);
    GameObject* sound = scene.CreateGameObject("Engine_Sound", &d.hull->transform());
    d.source = sound->AddComponent<platform::AudioSource>();
    d.source->clip = Tone(1);
    d.engine = sound->AddComponent<Sound_Control_Engine_CS>();
    d.engine->Reference_Parent_Name_L = d.engine->Reference_Parent_Name_R = "SprocketWheels";
    d.engine->Reference_Name_L = "SprocketWheel_L";
    d.engine->Reference_Name_R = "SprocketWheel_R";
    return d;
}

class TankEffects : public weapons_test::WeaponsTest {
protected:
    platform::LogCapture log;  // the bare hulls report their missing running gear
};

}  // namespace

// Pitch is 1 + s and volume 0.5 + 0.5 × s, where s is speed / 10 held to at most 1. At 5 m/s that
// gives 1.5 and 0.75; at 14 m/s s stops at 1, so the note is the same as at 10.
TEST_F(TankEffects, the_engine_note_rises_with_the_wheels_speed_from_idle_to_full) {
    struct Case {
        float speed;  // m/s of both sprockets; top speed 10
        float pitch, volume;
    };
    for (const Case c : {Case{0, 1.0f, 0.5f}, Case{5, 1.5f, 0.75f}, Case{10, 2.0f, 1.0f}, Case{14, 2.0f, 1.0f}}) {
        SCOPED_TRACE(c.speed);
        Driven d = MakeDriven(scene());
        Steps(1);
        ASSERT_TRUE(d.source->isPlaying()) << "a looping note from the start";
        EXPECT_TRUE(d.source->loop);
        d.Speed(c.speed);
        // The note lags behind the wheels, so it gets half a second to settle before it is
        // compared.
        Seconds(0.5f);
        EXPECT_NEAR(d.source->pitch, c.pitch, 0.01f);
        EXPECT_NEAR(d.source->volume, c.volume, 0.01f);
        EXPECT_NEAR(d.engine->Left_Velocity, c.speed, 0.01f);
        // Destroying the root takes hull, wheels and sound together, and the step after it lets
        // the removal happen before the next case builds another tank of the same names.
        platform::Destroy(d.hull->transform().root().gameObject());
        Steps(1);
    }
}

// The step counts bracket the two limits: 0.1 s and 0.14 s lie either side of an eighth of a
// second, 0.22 s and 0.26 s either side of a quarter. The exact comparisons require the pitch to
// arrive at its target, which an ease that merely creeps closer would not do. Changing either rate
// or the step length means choosing new counts.
TEST_F(TankEffects, the_note_takes_load_within_an_eighth_of_a_second_and_runs_down_within_a_quarter) {
    Driven d = MakeDriven(scene());
    Steps(1);
    d.Speed(10);
    Steps(5);  // 0.1 s: not yet
    EXPECT_LT(d.source->pitch, 2.0f);
    Steps(2);  // 0.14 s
    EXPECT_FLOAT_EQ(d.source->pitch, 2.0f);
    d.Speed(0);
    Steps(11);  // 0.22 s
    EXPECT_GT(d.source->pitch, 1.0f);
    Steps(2);  // 0.26 s
    EXPECT_FLOAT_EQ(d.source->pitch, 1.0f);
}

TEST_F(TankEffects, a_pivot_turn_revs_the_players_engine_at_a_fraction_of_top_speed_but_not_a_computer_tanks) {
    Driven d = MakeDriven(scene());
    Steps(1);
    // Turning on the spot: equal commands (the left side mirrored), the tracks at 0.3 of top speed.
    d.drive->Stop_Flag = false;
    // Full ahead is L -1 with R 1, so equal signs mean a turn on the spot. By wheel speed alone 3
    // of 10 m/s would give a pitch of 1.3; the player's tank is expected at 2.0 instead.
    d.drive->L_Input_Rate = d.drive->R_Input_Rate = 1.0f;
    d.Speed(3);
    Seconds(0.5f);
    EXPECT_NEAR(d.source->pitch, 2.0f, 0.01f);
    // Switching the same tank to type 10 leaves commands and speed untouched, so the drop from 2.0
    // to the plain 1 + 3 / 10 comes from the input type alone.
    d.drive->Input_Type = 10;
    Seconds(0.5f);
    EXPECT_NEAR(d.source->pitch, 1.3f, 0.01f);
}

// Dividing 5 m/s by a top speed of 0 would give infinity, and a standing tank 0 / 0, which is NaN.
// The idle values 1.0 and 0.5 show that neither reaches the source.
TEST_F(TankEffects, a_zero_top_speed_keeps_the_engine_at_idle_and_a_number) {
    Driven d = MakeDriven(scene());
    d.drive->Max_Speed = 0;
    Steps(1);
    d.Speed(5);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(d.source->pitch, 1.0f);
    EXPECT_FLOAT_EQ(d.source->volume, 0.5f);
}

TEST_F(TankEffects, a_paused_engine_is_silent_and_sounds_again_when_resumed) {
    Driven d = MakeDriven(scene());
    Steps(1);
    d.hull->transform().root().gameObject().BroadcastMessage("Pause", true);
    Steps(1);
    EXPECT_FALSE(d.source->isPlaying());
    EXPECT_FALSE(d.engine->enabled());
    // The resume message has to reach a component that the pause has disabled, so delivery must
    // not depend on enabled().
    d.hull->transform().root().gameObject().BroadcastMessage("Pause", false);
    Steps(1);
    EXPECT_TRUE(d.source->isPlaying());
    EXPECT_TRUE(d.engine->enabled());
}

TEST_F(TankEffects, an_engine_without_its_wheels_is_reported_and_removed_and_a_dead_hull_falls_silent) {
    {
        Driven d = MakeDriven(scene());
        // The name is spoiled after MakeDriven has returned but before the first step, so this
        // works as long as the wheels are looked up when the scene runs and not when the component
        // is added.
        d.engine->Reference_Name_R = "Nothing";
        // A Ref turns false once its component is destroyed, where the raw d.engine would dangle.
        // d.source may still be read afterwards because just the sound component goes, not its
        // object.
        platform::Ref<Sound_Control_Engine_CS> engine(d.engine);
        Steps(2);
        EXPECT_FALSE(engine);
        EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Reference Rigidbody' for the engine sound cannot be found."));
        EXPECT_FALSE(d.source->isPlaying());
    }
    // The first tank is still in the scene, so this one is built 50 m to the side.
    Driven d = MakeDriven(scene(), {50, 0, 0});
    platform::Ref<Sound_Control_Engine_CS> engine(d.engine);
    Steps(1);
    d.hull->transform().root().gameObject().BroadcastMessage("MainBody_Destroyed_Linkage");
    Steps(1);
    EXPECT_FALSE(engine);
    EXPECT_FALSE(d.source->isPlaying());
}

TEST_F(TankEffects, the_motor_whines_while_the_turret_traverses_and_falls_quiet_when_it_is_laid) {
    weapons_test::Tank t = weapons_test::MakeTank(scene(), {.speed = 20, .acceleration = 0.2f, .deceleration = 0.2f});
    auto* source = t.turretBase->AddComponent<platform::AudioSource>();
    source->clip = Tone(1);
    auto* motor = t.turretBase->AddComponent<Sound_Control_Motor_CS>();
    motor->Max_Motor_Volume = 0.6f;
    // The motor follows the turret while its tank is selected; the end of this test shows the
    // volume left alone once it is not.
    t.root->BroadcastMessage("Selected", true);
    Steps(2);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(motor->type, Sound_Control_Motor_CS::Turret);
    EXPECT_EQ(source->volume, 0.0f) << "a still turret is silent";
    t.aiming->Target_Position = weapons_test::PointAtBearing(t, 120, 200);
    float loudest = 0, previous = 0;
    for (int s = 0; s < 100; ++s) {  // 2 s: the turret is at full rate most of it
        Steps(1);
        // At 0.8 a second a step of 0.02 s may add 0.016, with 1e-5 for rounding. Rising from 0 to
        // the 0.6 maximum then takes 0.75 s, well inside the 2 s loop. Falls in volume are not
        // limited by this check.
        EXPECT_LE(source->volume - previous, 0.8f * kStep + 1e-5f) << "the volume eases in";
        previous = source->volume;
        loudest = std::max(loudest, source->volume);
    }
    EXPECT_NEAR(loudest, 0.6f, 0.01f);
    Seconds(6);  // laid: the rate is back at 0 and so is the whine
    EXPECT_NEAR(t.turret->angleY, 120.0f, 0.1f);
    EXPECT_EQ(source->volume, 0.0f);

    // Another tank selected: the whine keeps what it had; a destroyed turret takes its motor with it.
    t.root->BroadcastMessage("Selected", false);
    // A value set by hand as a marker: with the turret ordered to a new bearing, any write by the
    // motor would move it off 0.3, and the comparison is exact.
    source->volume = 0.3f;
    t.aiming->Target_Position = weapons_test::PointAtBearing(t, -60, 200);
    Steps(20);
    EXPECT_EQ(source->volume, 0.3f);
    platform::Ref<Sound_Control_Motor_CS> kept(motor);
    // Sent from the turret base rather than the root, so the message reaches that object and its
    // children but not the hull.
    t.turretBase->BroadcastMessage("Turret_Destroyed_Linkage");
    Steps(1);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(source->isPlaying());
}

// The component picks its own type from the object it sits on: Turret on the turret base, Gun on
// the cannon base. On an object with neither it logs a warning and removes itself.
TEST_F(TankEffects, the_gun_motor_follows_the_elevation_and_a_motor_on_neither_is_reported) {
    weapons_test::Tank t = weapons_test::MakeTank(scene());
    t.cannonBase->AddComponent<platform::AudioSource>()->clip = Tone(1);
    auto* motor = t.cannonBase->AddComponent<Sound_Control_Motor_CS>();
    t.root->BroadcastMessage("Selected", true);
    // Bearing 0 is straight ahead, so the elevation is what has to move.
    t.aiming->Target_Position = weapons_test::PointAtBearing(t, 0, 30, 8);  // well above: the gun rises
    Seconds(0.5f);
    EXPECT_EQ(motor->type, Sound_Control_Motor_CS::Gun);
    EXPECT_GT(t.cannonBase->GetComponent<platform::AudioSource>()->volume, 0.2f);

    GameObject* bare = scene().CreateGameObject("Bare");
    bare->AddComponent<platform::AudioSource>()->clip = Tone(1);
    platform::Ref<Sound_Control_Motor_CS> orphan(bare->AddComponent<Sound_Control_Motor_CS>());
    Steps(2);
    EXPECT_FALSE(orphan);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "The reference script for the 'Motor Sound' cannot be found."));
}

// Strength is the change in (vertical velocity × step) relative to 0.05, and both pitch and volume
// are 0.5 + 0.5 × strength. Stopping from 2.5 m/s gives 2.5 × 0.02 = 0.05, full strength; stopping
// from 0.75 m/s gives 0.015, a strength of 0.3 and so 0.65 for both.
TEST_F(TankEffects, a_hard_jolt_thumps_at_full_strength_and_the_next_within_the_interval_is_skipped) {
    GameObject* hull = scene().CreateGameObject("MainBody");
    platform::Rigidbody* body = FreeBody(*hull);
    auto* source = hull->AddComponent<platform::AudioSource>();
    source->clip = Tone(0.05f);
    auto* impact = hull->AddComponent<Sound_Control_Impact_CS>();
    hull->BroadcastMessage("Selected", true);
    Steps(2);
    EXPECT_FALSE(source->isPlaying()) << "a one-shot, not played on creation";
    // Falling at 2.5 m/s, then stopped dead: (vertical velocity × step) changes by 0.05.
    body->setVelocity({0, -2.5f, 0});
    Steps(1);
    body->setVelocity({0, 0, 0});
    Steps(1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    EXPECT_FALSE(impact->isPrepared);
    // A second, small jolt 0.04 s later is not heard; after the interval one is, softer and lower.
    body->setVelocity({0, -0.75f, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(source->volume, 1.0f);
    // With the step before, 0.12 s have passed since the thump was checked, enough for the
    // interval to end. The body keeps its -0.75 m/s meanwhile, so these steps bring no new jolt.
    Steps(5);
    EXPECT_TRUE(impact->isPrepared);
    body->setVelocity({0, 0, 0});
    Steps(1);
    EXPECT_NEAR(source->pitch, 0.5f + 0.5f * 0.3f, 1e-3);
    EXPECT_NEAR(source->volume, 0.5f + 0.5f * 0.3f, 1e-3);
}

// The rate is 10 × (speed / 7)², held at Max_Rate: 3.5 m/s gives 10 × 0.25 = 2.5, and 14 m/s would
// give 40 but stays at 10. The sun is created before the emitters because the opacity is already
// checked after their first step.
TEST_F(TankEffects, exhaust_and_dust_emit_in_proportion_to_speed_and_smoke_is_fainter_under_a_dim_sun) {
    GameObject* sun = scene().CreateGameObject("Sun");
    auto* light = sun->AddComponent<platform::Light>();
    light->type = platform::LightType::Directional;
    light->intensity = 0.7f;
    struct Case {
        int type;
        float speed;   // m/s of the reference; the curve is linear in (speed / 7)²
        float rate;    // particles per second (type 0) or per metre (type 1), Max_Rate 10
    };
    for (const Case c : {Case{0, 0, 0}, Case{0, 3.5f, 2.5f}, Case{0, 7, 10}, Case{1, 7, 10}, Case{1, 14, 10}}) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.speed));
        Driven d = MakeDriven(scene());
        GameObject* exhaust = scene().CreateGameObject("Exhaust", &d.hull->transform());
        auto* system = exhaust->AddComponent<platform::ParticleSystem>();
        system->startColor.a = 0.6f;
        auto* emission = exhaust->AddComponent<Emission_Control_CS>();
        emission->Emission_Type = c.type;
        emission->Max_Rate = 10;
        emission->Reference_Parent_Name = "SprocketWheels";
        emission->Reference_Name = "SprocketWheel_L";
        Steps(1);
        // An intensity of 0.7 being half the standard puts the standard at 1.4, so the alpha is
        // 0.6 × 0.7 / 1.4 = 0.3.
        EXPECT_NEAR(system->startColor.a, 0.3f, 1e-5) << "half the standard sun, half the opacity";
        d.Speed(c.speed);
        Steps(2);
        EXPECT_NEAR(emission->currentRate, c.rate, 1e-3);
        EXPECT_NEAR(c.type == 0 ? system->rateOverTime : system->rateOverDistance, c.rate, 1e-3);
        // The rate of the other kind must be exactly 0, or the system would emit by time and by
        // distance at once.
        EXPECT_EQ(c.type == 0 ? system->rateOverDistance : system->rateOverTime, 0.0f);
        platform::Destroy(d.hull->transform().root().gameObject());
        Steps(1);
    }
}

TEST_F(TankEffects, an_emitter_without_its_reference_is_reported_and_removed_and_no_sun_leaves_the_smoke_as_authored) {
    Driven d = MakeDriven(scene());
    GameObject* lost = scene().CreateGameObject("Dust", &d.hull->transform());
    lost->AddComponent<platform::ParticleSystem>();
    // A wheel of this name does exist under the hull; without the parent's name it is still not
    // found. Here the whole Dust object is removed, not just the component, which is why the Ref
    // below holds the GameObject.
    lost->AddComponent<Emission_Control_CS>()->Reference_Name = "SprocketWheel_L";  // no parent name
    platform::Ref<GameObject> kept(lost);
    GameObject* plain = scene().CreateGameObject("Exhaust", &d.hull->transform());
    auto* system = plain->AddComponent<platform::ParticleSystem>();
    system->startColor.a = 0.6f;
    // Assigning the body directly makes the names unnecessary, so this emitter survives and shows
    // what happens to the opacity without a sun.
    plain->AddComponent<Emission_Control_CS>()->Reference_Rigidbody = d.hull->GetComponent<platform::Rigidbody>();
    Steps(2);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Reference_Rigidbody' is not assigned in Dust in Tank"));
    EXPECT_FLOAT_EQ(system->startColor.a, 0.6f);
}

// Equal minimum and maximum intervals fix the wait at 0.5 s. The light then climbs to its authored
// 2.0 at 4 a second, taking 0.5 s, and falls at 2 a second, taking 1 s, so it is dark again about
// 1.5 s after ignition, or 2 s after the start.
TEST_F(TankEffects, a_flare_waits_then_burns_once_its_light_swelling_and_fading_with_its_particles) {
    GameObject* flare = scene().CreateGameObject("Flare");
    auto* system = flare->AddComponent<platform::ParticleSystem>();
    system->playOnAwake = false;
    system->loop = false;
    system->duration = 0.2f;
    system->startLifetime = 1.0f;
    system->Stop(true);
    auto* light = flare->AddComponent<platform::Light>();
    light->intensity = 2.0f;
    auto* control = flare->AddComponent<Flare_Control_CS>();
    control->Min_Interval = control->Max_Interval = 0.5f;
    Steps(2);
    EXPECT_EQ(light->intensity, 0.0f) << "dark until it burns";
    // The authored intensity is kept in targetIntensity while the light itself is set to 0; it is
    // the peak the flare later rises to.
    EXPECT_FLOAT_EQ(control->targetIntensity, 2.0f);
    Seconds(0.4f);
    // About 0.44 s have passed, just short of the wait.
    EXPECT_FALSE(system->isPlaying());
    Seconds(0.35f);  // 0.25 s into the flare: rising at 4 a second
    EXPECT_TRUE(system->isPlaying());
    EXPECT_NEAR(light->intensity, 1.0f, 0.25f);  // within a few frames of the wait
    Seconds(0.5f);  // up after 0.5 s, then down at 2 a second
    // Roughly 0.8 s into the flare: 0.3 s past the peak at 2 a second leaves about 1.4. The wide
    // bounds allow for the few frames by which ignition can shift.
    EXPECT_LT(light->intensity, 2.0f);
    EXPECT_GT(light->intensity, 0.5f);
    Seconds(1.0f);
    EXPECT_EQ(light->intensity, 0.0f);
    Seconds(12.0f);
    EXPECT_EQ(light->intensity, 0.0f) << "once only";

    GameObject* bare = scene().CreateGameObject("Bare");
    bare->AddComponent<platform::Light>();
    platform::Ref<Flare_Control_CS> lacking(bare->AddComponent<Flare_Control_CS>());
    Steps(2);
    EXPECT_FALSE(lacking) << "no particles: it removes itself";
}
