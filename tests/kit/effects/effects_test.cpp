// Spawned effects: they flash, sound after the travel time of sound, and remove themselves once
// their particles and sound are done; delete timers count scaled game time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/effects/Delete_Timer_CS.h"
#include "kit/effects/Particle_Control_CS.h"
#include "kit/weapons/Bullet_Control_CS.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/data/loader.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"

using namespace Varnak::Ostrak;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

constexpr float kStep = 0.02f;  // s, one frame and one fixed step

// A mono clip with a constant sample value, since only its length matters: 0.5 s at 8000 samples a
// second gives 4000 samples.
std::shared_ptr<platform::AudioClip> Clip(float seconds) {
    const int rate = 8000;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate), 1000);
    return platform::AudioClip::FromPcm("test tone", rate, 1, std::move(samples));
}

// The last particle may be born as emission ends, so a burst is over after duration plus lifetime:
// 0.1 + 0.3 = 0.4 s with these defaults. A looping burst has no such end.
struct Burst {
    float duration = 0.1f;  // s of emission
    float lifetime = 0.3f;  // s each particle lives
    bool loop = false;
};

class Effects : public ::testing::Test {
protected:
    platform::Engine engine;
    platform::Scene& scene() { return engine.scene(); }

    void SetUp() override {
        // Matches the fixed step to the frame length, so that at time scale 1 a frame holds one
        // fixed step. The time settings are static and would otherwise carry over from earlier
        // tests.
        platform::Time::setFixedDeltaTime(kStep);
        platform::Time::setTimeScale(1);
    }
    // Also covers a test that ends early while time is slowed or stopped.
    void TearDown() override { platform::Time::setTimeScale(1); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    // Rounds to the nearest whole frame. Plain truncation could lose a frame where the division
    // comes out just below a whole number.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kStep))); }
    /// Real seconds until `gone` reads null, or infinity when it outlives `limit`.
    float SecondsUntilGone(const Ref<GameObject>& gone, float limit) {
        float t = 0;
        // The reference turns null once its object is destroyed. It is tested before each frame,
        // so an object already gone gives 0. Time is added per frame whatever the time scale,
        // which is why the result is real time.
        while (gone && t < limit) {
            engine.Frame(kStep);
            t += kStep;
        }
        return gone ? std::numeric_limits<float>::infinity() : t;
    }

    static platform::ParticleSystem* AddBurst(GameObject& go, const Burst& b) {
        auto* ps = go.AddComponent<platform::ParticleSystem>();
        ps->duration = b.duration;
        ps->loop = b.loop;
        ps->startLifetime = b.lifetime;
        // At 100 a second, an emission of 0.1 s yields about ten particles.
        ps->rateOverTime = 100;
        ps->startSpeed = 1;
        ps->Play();
        return ps;
    }
    /// An effect at `where`: a burst on the root, optionally one on a child, then the control.
    GameObject* MakeEffect(const Burst& root, const Burst* child = nullptr, Vector3 where = {}) {
        GameObject* fx = scene().CreateGameObject("Effect");
        fx->transform().setPosition(where);
        AddBurst(*fx, root);
        // The child gets its own particle system, which the control on the root must wait for as
        // well.
        if (child) AddBurst(*scene().CreateGameObject("Smoke", &fx->transform()), *child);
        fx->AddComponent<Particle_Control_CS>();
        return fx;
    }
    /// A sound played at normal speed, so its play head counts real seconds.
    static platform::AudioSource* AddSound(GameObject& fx, float seconds) {
        auto* source = fx.AddComponent<platform::AudioSource>();
        source->clip = Clip(seconds);
        // The control must already be on the object, so call this after MakeEffect.
        auto* control = fx.GetComponent<Particle_Control_CS>();
        control->Use_Random_Pitch = true;
        // Equal limits leave the random pitch only one value, 1. Otherwise the pitch would fall
        // with distance, and a slower clip would last longer than its length says.
        control->Random_Pitch_Min = control->Random_Pitch_Max = 1.0f;
        return source;
    }
    // The tag makes it the main camera, from which effects measure the distance their sound has to
    // travel. Without such a camera they stay silent.
    GameObject* MakeCamera(Vector3 where) {
        GameObject* cam = scene().CreateGameObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition(where);
        cam->AddComponent<platform::Camera>();
        return cam;
    }
};

}  // namespace

TEST_F(Effects, a_non_looping_effect_stops_and_removes_itself_once_its_last_particle_has_died) {
    struct Case {
        const char* what;
        Burst root;
        bool withChild;
        Burst child;
        float expected;  // s until removal: the longest emission plus its particles' life
    };
    const Case cases[] = {
        {"a short burst", {0.1f, 0.3f}, false, {}, 0.4f},
        {"a long emission", {1.0f, 0.5f}, false, {}, 1.5f},
        {"smoke on a child outliving the root's flash", {0.05f, 0.1f}, true, {0.5f, 2.0f}, 2.5f},
        {"a root outliving its child", {0.6f, 1.0f}, true, {0.05f, 0.1f}, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<GameObject> alive(MakeEffect(c.root, c.withChild ? &c.child : nullptr));
        // The tolerance of 0.1 s allows for five frames of start-up, emission steps and removal.
        // In the smoke case the child decides: 0.5 + 2.0 = 2.5 s, long after the root's 0.15 s.
        EXPECT_NEAR(SecondsUntilGone(alive, 10), c.expected, 0.1f);
    }
}

TEST_F(Effects, a_non_looping_system_stops_emitting_and_then_stops) {
    GameObject* fx = scene().CreateGameObject("Particles");
    platform::ParticleSystem* ps = AddBurst(*fx, {0.2f, 0.3f});
    // Halfway through the 0.2 s of emission.
    Seconds(0.1f);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0);
    // Now at 0.3 s: emission ended at 0.2 s, but particles born near its end live until about 0.5
    // s.
    Seconds(0.2f);
    EXPECT_FALSE(ps->isEmitting()) << "its one cycle is over";
    EXPECT_FALSE(ps->isStopped()) << "the last particles still live";
    // Now at 0.7 s, well past the death of the last particle.
    Seconds(0.4f);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Effects, a_looping_system_never_stops_so_its_effect_stays) {
    GameObject* fx = MakeEffect({0.2f, 0.2f, true});
    Ref<GameObject> alive(fx);
    // The same burst without looping would be gone after 0.4 s. Infinity is what the helper
    // returns when the limit of 5 s runs out.
    EXPECT_EQ(SecondsUntilGone(alive, 5), std::numeric_limits<float>::infinity());
}

TEST_F(Effects, an_effect_without_particles_goes_at_once_unless_its_sound_plays) {
    GameObject* bare = scene().CreateGameObject("Bare");
    bare->AddComponent<Particle_Control_CS>();
    Ref<GameObject> bareRef(bare);
    // One frame to start and find nothing to wait for, and one more for the removal.
    EXPECT_LE(SecondsUntilGone(bareRef, 1), 2 * kStep);

    // The camera makes the sound audible, and at distance 0 there is neither a delay nor a lowered
    // pitch, so the effect lasts just as long as the 0.5 s clip.
    MakeCamera({0, 0, 0});
    GameObject* loud = scene().CreateGameObject("Loud");
    auto* source = loud->AddComponent<platform::AudioSource>();
    source->clip = Clip(0.5f);
    loud->AddComponent<Particle_Control_CS>();
    Ref<GameObject> loudRef(loud);
    EXPECT_NEAR(SecondsUntilGone(loudRef, 3), 0.5f, 0.06f);
}

TEST_F(Effects, the_light_flashes_for_a_moment_and_goes_out) {
    // The particles last 1.5 s, so the effect and its light still exist when the light is checked
    // for the last time.
    GameObject* fx = MakeEffect({1.0f, 0.5f});
    auto* light = fx->AddComponent<platform::Light>();
    Frames(1);  // start
    EXPECT_TRUE(light->enabled());
    // Two more frames after the start: the light must not go out at once.
    Seconds(0.04f);
    EXPECT_TRUE(light->enabled()) << "still within the flash";
    // Four further frames, about 0.12 s after the start in all, by which time the flash is over.
    Seconds(0.08f);
    EXPECT_FALSE(light->enabled());
}

// The wait is the distance over the speed of sound, multiplied by the time scale. At 340.29 m that
// is 1 s at scale 1 and 0.5 s at scale 0.5; half the distance at scale 1 also gives 0.5 s.
TEST_F(Effects, the_sound_is_heard_after_its_travel_time_and_the_time_scale_shortens_the_wait) {
    struct Case {
        float distance;   // m from the camera
        float timeScale;
        float heardAfter; // real s
    };
    for (const Case& c : {Case{340.29f, 1.0f, 1.0f}, Case{340.29f, 0.5f, 0.5f}, Case{170.145f, 1.0f, 0.5f},
                          Case{0.0f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.distance << " m at time scale " << c.timeScale);
        // Set before the effect starts, because the delay is worked out from the scale at that
        // time.
        platform::Time::setTimeScale(c.timeScale);
        GameObject* cam = MakeCamera({0, 0, 0});
        // The particles are done after 0.15 s, so in every case it is the waiting or playing sound
        // that keeps the effect alive until the checks.
        GameObject* fx = MakeEffect({0.05f, 0.1f}, nullptr, {0, 0, c.distance});
        // At 2 s the clip is far longer than the 0.3 s listened to, so it must still be playing.
        platform::AudioSource* source = AddSound(*fx, 2.0f);
        Ref<GameObject> alive(fx);
        Frames(1);  // start: the delayed play is set up
        // Real time runs on whatever the scale; the clip's play head shows when it was heard.
        const float waited = 0.3f;
        Seconds(c.heardAfter + waited);
        ASSERT_TRUE(alive) << "the effect waits for its sound";
        EXPECT_TRUE(source->isPlaying());
        // The play head starts when the sound is first heard, so it reads 0.3 s only if the wait
        // had the expected length. A sound that began too early would read more.
        EXPECT_NEAR(source->time(), waited, 0.05f);
        platform::DestroyImmediate(fx);
        platform::DestroyImmediate(cam);
        platform::Time::setTimeScale(1);
    }
}

TEST_F(Effects, a_sound_still_waiting_for_its_delay_keeps_the_effect_after_the_particles_are_gone) {
    MakeCamera({0, 0, 0});
    // 2 s of travel; the particles are done in half a second.
    GameObject* fx = MakeEffect({0.2f, 0.3f}, nullptr, {0, 0, 2 * Particle_Control_CS::Speed_Of_Sound});
    // Removal is due after 2 s of travel plus the 0.5 s clip. During the wait the source is not
    // playing yet, so a check for playing sound alone would remove the effect too soon.
    AddSound(*fx, 0.5f);
    Ref<GameObject> alive(fx);
    EXPECT_NEAR(SecondsUntilGone(alive, 5), 2.5f, 0.06f);
}

TEST_F(Effects, an_effect_without_a_main_camera_stays_silent_and_goes_with_its_particles) {
    GameObject* fx = MakeEffect({0.2f, 0.3f});
    // Much longer than the particles' 0.5 s, so the time of removal shows that the sound was
    // neither played nor waited for.
    AddSound(*fx, 3.0f);
    Ref<GameObject> alive(fx);
    EXPECT_NEAR(SecondsUntilGone(alive, 5), 0.5f, 0.06f);
}

TEST_F(Effects, the_pitch_falls_with_distance_and_stays_a_number_for_any_range) {
    struct Case {
        float maxDistance;
        float distance;
        float pitch;
    };
    // Long-lived particles keep the effect alive while its pitch is probed.
    GameObject* fx = scene().CreateGameObject("Effect");
    AddBurst(*fx, {5.0f, 5.0f});
    auto* source = fx->AddComponent<platform::AudioSource>();
    auto* control = fx->AddComponent<Particle_Control_CS>();
    // The control finds its audio source at start, and the pitch depends on that source's range.
    Frames(1);
    ASSERT_TRUE(control->thisAudioSource);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The pitch falls in a straight line from 1 at the camera to 0.1 at the range and stays there
    // beyond: 250 m of 500 gives 1 - 0.9 x 0.5 = 0.55. A range that is zero, negative, infinite or
    // NaN gives the lowest pitch at 10 m, and so does a NaN distance, so a broken value never
    // reaches the audio source. At distance 0 even a zero range gives 1, without dividing zero by
    // zero.
    for (const Case& c : {Case{500, 0, 1.0f}, Case{500, 250, 0.55f}, Case{500, 500, 0.1f}, Case{500, 2000, 0.1f},
                          Case{0, 0, 1.0f}, Case{0, 10, 0.1f}, Case{-5, 10, 0.1f}, Case{nan, 10, 0.1f},
                          Case{inf, 10, 0.1f}, Case{500, nan, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << "range " << c.maxDistance << ", " << c.distance << " m");
        source->maxDistance = c.maxDistance;
        EXPECT_NEAR(control->Sound_Pitch(c.distance), c.pitch, 1e-4f);
    }
    control->Use_Random_Pitch = true;
    control->Random_Pitch_Min = 0.7f;
    control->Random_Pitch_Max = 0.9f;
    // The pitch is drawn anew on each call, so several draws are checked, and only against the
    // limits.
    for (int i = 0; i < 20; ++i) {
        const float p = control->Sound_Pitch(100);
        EXPECT_GE(p, 0.7f);
        EXPECT_LE(p, 0.9f);
    }
    // The time scale is 1 here, so the distance equal to the speed of sound takes exactly one
    // second.
    EXPECT_FLOAT_EQ(Particle_Control_CS::Sound_Delay(340.29f), 1.0f);
    // Distances that make no sense give no delay, so such a sound plays at once instead of never.
    EXPECT_EQ(Particle_Control_CS::Sound_Delay(nan), 0.0f);
    EXPECT_EQ(Particle_Control_CS::Sound_Delay(-3.0f), 0.0f);
}

TEST_F(Effects, a_delete_timer_counts_scaled_game_time) {
    struct Case {
        float count;      // s of game time
        float timeScale;
        float realWait;   // s until removal
    };
    // The real wait is the count divided by the time scale: 1 s lasts 2 s at half speed and 0.5 s
    // at double speed. Zero and negative counts remove the object right away.
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f}, Case{1.0f, 0.5f, 2.0f}, Case{1.0f, 2.0f, 0.5f}, Case{0.0f, 1.0f, 0.0f},
                          Case{-3.0f, 1.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.count << " s at time scale " << c.timeScale);
        platform::Time::setTimeScale(c.timeScale);
        GameObject* go = scene().CreateGameObject("Leftover");
        scene().CreateGameObject("Child", &go->transform());
        go->AddComponent<Delete_Timer_CS>()->Count = c.count;
        Ref<GameObject> alive(go);
        EXPECT_NEAR(SecondsUntilGone(alive, 5), c.realWait, 0.05f);
        platform::Time::setTimeScale(1);
    }
}

TEST_F(Effects, a_delete_timer_is_frozen_while_the_game_is_paused) {
    GameObject* go = scene().CreateGameObject("Leftover");
    go->AddComponent<Delete_Timer_CS>()->Count = 1.0f;
    Ref<GameObject> alive(go);
    // Uses up half of the one second before the pause.
    Seconds(0.5f);
    platform::Time::setTimeScale(0);
    // Three real seconds, six times what is left on the timer, must not bring it to its end.
    Seconds(3.0f);
    EXPECT_TRUE(alive) << "no game time passed while paused";
    platform::Time::setTimeScale(1);
    // The remaining 0.5 s runs on from where it stopped; the timer does not begin again.
    EXPECT_NEAR(SecondsUntilGone(alive, 3), 0.5f, 0.05f);
}

TEST_F(Effects, a_delete_timer_that_is_not_a_number_is_reported_and_an_infinite_one_keeps_its_object) {
    // Opened before the timers start, so the warning from the first frame is caught.
    platform::LogCapture log;
    GameObject* bad = scene().CreateGameObject("Bad");
    bad->AddComponent<Delete_Timer_CS>()->Count = std::numeric_limits<float>::quiet_NaN();
    GameObject* forever = scene().CreateGameObject("Forever");
    // Infinity is a valid count that never runs out, unlike NaN, for which the object is removed
    // and the log names it.
    forever->AddComponent<Delete_Timer_CS>()->Count = std::numeric_limits<float>::infinity();
    Ref<GameObject> badRef(bad), foreverRef(forever);
    Frames(2);
    EXPECT_FALSE(badRef);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Warning, "'Count' of the 'Delete_Timer_CS' in Bad"));
    Seconds(5);
    EXPECT_TRUE(foreverRef);
}

TEST_F(Effects, a_paused_effect_keeps_its_particles_and_stays) {
    GameObject* fx = MakeEffect({0.2f, 0.3f});
    Ref<GameObject> alive(fx);
    // Three frames emit a few particles, so there is something to keep during the pause.
    Frames(3);
    platform::Time::setTimeScale(0);
    // Four times the 0.5 s the effect would normally last.
    Seconds(2);
    EXPECT_TRUE(alive);
    EXPECT_GT(fx->GetComponent<platform::ParticleSystem>()->particleCount(), 0);
    platform::Time::setTimeScale(1);
    // Only 0.06 s had passed before the pause, so about 0.44 s is left to play.
    EXPECT_LT(SecondsUntilGone(alive, 2), 0.6f);
}

// ---- the authored effects and shells ----

namespace {
// Limits for one effect that is loaded from data. They are wide on purpose, so its look can be
// tuned without touching the test, while an effect that vanishes at once or never ends still
// fails.
struct EffectAsset {
    const char* asset;
    float minLife;  // s it must at least show
    float maxLife;  // s by which it must be gone
};
const EffectAsset kEffects[] = {
    {"templates/effects/muzzle_flash", 0.05f, 4},  {"templates/effects/impact", 0.5f, 5},
    {"templates/effects/ricochet", 0.3f, 4},       {"templates/effects/explosion", 1.0f, 8},
    {"templates/effects/turret_destroyed", 5, 20}, {"templates/effects/tank_destroyed", 25, 60},
};
}  // namespace

TEST_F(Effects, every_authored_effect_plays_once_and_removes_itself) {
    for (const EffectAsset& e : kEffects) {
        SCOPED_TRACE(e.asset);
        std::vector<platform::LoadError> errors;
        GameObject* original = platform::LoadTemplate(e.asset, &errors);
        // Load errors are reported one by one as failures without ending the test, so all of them
        // show in a single run.
        for (auto& err : errors) ADD_FAILURE() << err.text();
        ASSERT_NE(original, nullptr);
        EXPECT_NE(original->GetComponent<Particle_Control_CS>(), nullptr) << "the root controls the effect";
        // Only the copy plays and removes itself; the loaded template is left alone.
        GameObject* fx = platform::Instantiate(*original, Vector3(0, 1, 0), platform::Quaternion::identity());
        Ref<GameObject> alive(fx);
        // Searching a second past the upper limit is enough: an effect that overstays gives a time
        // above the limit or infinity, and both fail the check.
        const float life = SecondsUntilGone(alive, e.maxLife + 1);
        EXPECT_GE(life, e.minLife);
        EXPECT_LE(life, e.maxLife);
    }
}

TEST_F(Effects, a_flying_shell_draws_a_trail_of_light_along_its_path) {
    for (const char* asset : {"templates/shells/ap", "templates/shells/he"}) {
        SCOPED_TRACE(asset);
        GameObject* original = platform::LoadTemplate(asset);
        ASSERT_NE(original, nullptr);
        GameObject* shell = platform::Instantiate(*original, Vector3(0, 50, 0), platform::Quaternion::identity());
        shell->GetComponent<Bullet_Control_CS>()->Life_Time = 5;  // the gun's spawner sets it
        auto* body = shell->GetComponent<platform::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // Without gravity the shell keeps its height of 50 m and flies straight along z, so the
        // trail can be checked against a plain line.
        body->useGravity = false;
        // The shell's components start in this frame, before the shell is given its speed.
        Frames(1);
        body->setVelocity({0, 0, 500});
        Seconds(0.1f);  // 50 m
        auto* trail = shell->GetComponentInChildren<platform::ParticleSystem>();
        ASSERT_NE(trail, nullptr);
        // Asserted, since the loop below would check nothing for an empty trail.
        ASSERT_GT(trail->particleCount(), 10);
        // The trail lies behind the shell, along its line of flight, and is short-lived.
        const Vector3 nose = shell->transform().position();
        float farthest = 0;
        for (const platform::Particle& p : trail->particles()) {
            // Converted to world space, so that each particle can be compared with the path of the
            // shell.
            const Vector3 w = trail->worldPosition(p);
            EXPECT_NEAR(w.x, 0, 0.01f);
            EXPECT_NEAR(w.y, 50, 0.01f);
            EXPECT_LE(w.z, nose.z + 0.01f);
            // Keeps the greatest distance behind the nose, which is the length of the visible
            // streak. At 500 m/s the shell covers 10 m in each frame.
            farthest = std::max(farthest, nose.z - w.z);
        }
        EXPECT_GT(farthest, 10.0f) << "a streak, not a dot";
        EXPECT_LT(farthest, 60.0f) << "it fades behind the shell";
        // Removed before the second shell type is created at the same place.
        platform::DestroyImmediate(shell);
    }
}
