// The same scene stepped the same way gives bit-equal poses: in one process and in another.
// Replays and the battle simulator rely on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "kit/chassis/Drive_Control_CS.h"
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/data/loader.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_manager.h"

namespace {

constexpr int kFrames = 150;  // 2.5 s at 60 frames per second
constexpr const char* kHashFileVariable = "OSTRAK_POSE_HASH_FILE";

void mix(uint64_t& h, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
}

/// DriveTest with a second tank driving a curve next to the scene's own one, stepped `frames`
/// frames of 1/60 s; the hash of every body's position and rotation bits, in scene order.
uint64_t driveTestPoseHash(int frames, int& bodies) {
    platform::Engine engine;
    if (!platform::SceneManager::LoadNow("DriveTest")) return 0;
    platform::GameObject* proto = platform::LoadTemplate("templates/tanks/medium");
    if (!proto) return 0;
    platform::GameObject* tank = platform::Instantiate(*proto, platform::Vector3(8, 0, 0), platform::Quaternion::identity());
    auto* drive = tank->transform().Find("MainBody")->gameObject().GetComponent<Varnak::Ostrak::Drive_Control_CS>();
    if (!drive) return 0;
    drive->L_Input_Rate = 1.0f;
    drive->R_Input_Rate = 0.6f;
    drive->Stop_Flag = false;
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60.0f);

    uint64_t h = 0xcbf29ce484222325ull;
    bodies = 0;
    for (platform::Component* c : engine.scene().components()) {
        auto* rb = dynamic_cast<platform::Rigidbody*>(c);
        if (!rb || c->isDestroying()) continue;
        const platform::Vector3 p = rb->transform().position();
        const platform::Quaternion q = rb->transform().rotation();
        const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        mix(h, v, sizeof v);
        ++bodies;
    }
    return h;
}

}  // namespace

TEST(Determinism, drive_test_stepped_twice_in_one_process_gives_bit_equal_poses) {
    int bodiesA = 0, bodiesB = 0;
    const uint64_t a = driveTestPoseHash(kFrames, bodiesA);
    const uint64_t b = driveTestPoseHash(kFrames, bodiesB);
    ASSERT_NE(a, 0u) << "the scene or the tank did not load";
    EXPECT_GT(bodiesA, 20) << "two tanks on physics wheels";
    EXPECT_EQ(bodiesA, bodiesB);
    EXPECT_EQ(a, b);
    // The hash sees the motion: fewer frames give other poses.
    int bodiesC = 0;
    EXPECT_NE(driveTestPoseHash(kFrames - 30, bodiesC), a);
}

// Run by the next test in a child process; disabled so it does not run on its own.
TEST(Determinism, DISABLED_child_writes_its_pose_hash) {
    const char* file = std::getenv(kHashFileVariable);
    ASSERT_NE(file, nullptr);
    int bodies = 0;
    std::ofstream(file) << driveTestPoseHash(kFrames, bodies) << ' ' << bodies << '\n';
}

TEST(Determinism, drive_test_in_a_second_process_gives_bit_equal_poses) {
    int bodies = 0;
    const uint64_t here = driveTestPoseHash(kFrames, bodies);
    ASSERT_NE(here, 0u);

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string file = testing::TempDir() + "ostrak_pose_hash_" + std::to_string(getpid());
    const std::string command = std::string(kHashFileVariable) + "='" + file + "' '" + self +
                                "' --gtest_also_run_disabled_tests --gtest_filter=Determinism.DISABLED_child_writes_its_pose_hash"
                                " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    uint64_t there = 0;
    int childBodies = 0;
    std::ifstream(file) >> there >> childBodies;
    std::remove(file.c_str());
    EXPECT_EQ(childBodies, bodies);
    EXPECT_EQ(there, here);
}
