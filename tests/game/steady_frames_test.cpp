// Steady frames allocate nothing: the Range and the Drive as the game starts them, headless, after
// three seconds (and the Drive with its tank driving ahead), then two seconds of 1/60 s frames during
// which not one malloc of the process may happen. The count is exact (every malloc, calloc, realloc and aligned allocation of the program, so
// Bullet, Detour and the C library are in it), not a time. Where it reports allocations,
// `OSTRAK_ALLOC_TRACE=50 build/tests/test_game --gtest_filter='*SteadyFrames*'` prints their stacks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bench/support/alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/temp_folder.h"
#include "platform/store/store.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SteadyFrames : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
#ifndef OSTRAK_ALLOC_COUNTER
        GTEST_SKIP() << "this program has no allocation counter (sanitizer build)";
#endif
        platform::Store::OpenGlobal(folder.path());
    }

    ostrak_test::TempFolder folder{"ostrak-steady"};
};

class SteadyFramesDriving : public SteadyFrames {
protected:
    void TearDown() override { platform::InputState::Get().SetAxis("Vertical", 0.0f); }
};

TEST(SteadyFramesCounter, counts_an_allocation_made_in_its_scope) {
#ifndef OSTRAK_ALLOC_COUNTER
    GTEST_SKIP() << "this program has no allocation counter (sanitizer build)";
#else
    bench::AllocationScope scope;
    void* block = std::malloc(64);
    static void* volatile kept;
    kept = block;  // so the pair cannot be left out
    EXPECT_EQ(kept, block);
    std::free(block);
    EXPECT_GE(scope.count(), 1u);
#endif
}

TEST_P(SteadyFrames, two_seconds_of_a_started_scene_allocate_nothing) {
    platform::Log::SetEcho(false);
    platform::Engine engine;
    ASSERT_TRUE(platform::SceneManager::LoadNow(GetParam()));
    for (int i = 0; i < 180; ++i) engine.Frame(kFrame);  // loaded, started, settled, particles built up
    bench::AllocationScope allocations;
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
    EXPECT_EQ(allocations.count(), 0u) << GetParam() << ": allocations in 120 steady frames";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SteadyFrames, ::testing::Values("Range", "Drive"));

TEST_F(SteadyFramesDriving, a_tank_driving_ahead_on_the_drive_allocates_nothing) {
    platform::Log::SetEcho(false);
    platform::Engine engine;
    ASSERT_TRUE(platform::SceneManager::LoadNow("Drive"));
    engine.Frame(kFrame);
    platform::InputState::Get().SetAxis("Vertical", 1.0f);  // tracks turning, dust and exhaust building up
    for (int i = 0; i < 180; ++i) engine.Frame(kFrame);
    platform::GameObject* tank = engine.scene().Find("Tank_1");
    platform::Transform* hull = tank ? tank->transform().Find("MainBody") : nullptr;
    ASSERT_NE(hull, nullptr);
    const platform::Vector3 from = hull->position();
    bench::AllocationScope allocations;
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
    const uint64_t made = allocations.count();
    EXPECT_GT(platform::Vector3::Distance(hull->position(), from), 5.0f) << "the tank is meant to be driving";
    EXPECT_EQ(made, 0u) << "allocations in 120 frames of driving";
}

}  // namespace
