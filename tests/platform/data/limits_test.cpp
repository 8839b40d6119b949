// What the loader refuses before it can hurt: deep trees, huge or odd files.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Writes a scene whose objects sit inside one another, with a leaf at the bottom: Nested(1) is one
// "n" holding the leaf, so the tree is levels + 1 objects deep. It uses loops, so a huge depth
// costs no stack here.
std::string Nested(int levels) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < levels; ++i) text += "{\"name\": \"n\", \"children\": [";
    text += "{\"name\": \"leaf\"}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

TEST(LoaderLimits, nesting_deeper_than_the_cap_is_one_error_naming_the_place) {
    // One depth lies just past the cap; the other would exhaust the stack of a parser that
    // recursed without a limit.
    for (int levels : {kMaxTreeDepth + 1, 50000}) {
        Engine engine;
        LogCapture log;
        std::vector<LoadError> errors;
        EXPECT_FALSE(LoadSceneText(Nested(levels), "deep.json", engine.scene(), &errors)) << levels;
        ASSERT_EQ(errors.size(), 1u) << levels;
        EXPECT_NE(errors[0].message.find("nested deeper than"), std::string::npos) << errors[0].text();
        // Only the start of the path is compared, as its full length depends on where the loader
        // stops.
        EXPECT_EQ(errors[0].path.rfind("/objects/0/children/0/", 0), 0u) << errors[0].path;
        EXPECT_TRUE(engine.scene().roots().empty());
    }
    Engine engine;
    EXPECT_TRUE(LoadSceneText(Nested(kMaxTreeDepth - 2), "fits.json", engine.scene()));
}

// Runs `body` on a thread with a small stack, so code that recurses per level fails here at a
// depth a normal test would not reach.
void OnSmallStack(void (*body)()) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // With 256 KiB for 20000 levels there are about 13 bytes per level, far less than one call
    // frame needs.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    // The body travels as the thread's void pointer argument and is cast back inside. It cannot
    // capture anything, so it hands results back through statics, which are ready once the join
    // returns.
    ASSERT_EQ(pthread_create(&thread, &attr, [](void* f) -> void* { reinterpret_cast<void (*)()>(f)(); return nullptr; },
                             reinterpret_cast<void*>(body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(DeepTrees, a_tree_built_in_code_clones_and_is_destroyed_without_recursion) {
    // Static, so that the lambda can reach them without a capture and stay convertible to a plain
    // function pointer.
    static int depth = 0;
    static bool empty = false;
    OnSmallStack([] {
        Engine engine;
        Scene& scene = engine.scene();
        GameObject* root = scene.CreateGameObject("root");
        GameObject* at = root;
        for (int i = 0; i < 20000; ++i) at = scene.CreateGameObject("n", &at->transform());
        GameObject* copy = CloneInto(scene, *root, nullptr);
        // Counts the links below the copied root by a loop, since a recursive walk would overflow
        // this stack too.
        for (Transform* t = &copy->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
        scene.DestroyNow(root);
        scene.DestroyNow(copy);
        engine.Frame(1.0f / 60);
        // Read while the engine is still alive, as it ends together with the lambda.
        empty = scene.roots().empty();
    });
    EXPECT_EQ(depth, 20000);
    EXPECT_TRUE(empty);
}

TEST(DeepTrees, destroying_keeps_the_children_first_last_to_first_order) {
    Engine engine;
    Scene& scene = engine.scene();
    GameObject* root = scene.CreateGameObject("root");
    GameObject* a = scene.CreateGameObject("a", &root->transform());
    scene.CreateGameObject("a1", &a->transform());
    scene.CreateGameObject("b", &root->transform());
    std::vector<std::string> order;
    // Logs the name of its object on destruction. `order` must be set right after adding the
    // component, because OnDestroy writes through it unchecked.
    struct Watch : Component {
        std::vector<std::string>* order = nullptr;
        void OnDestroy() override { order->push_back(gameObject().name()); }
    };
    std::vector<GameObject*> all = {root, a, scene.Find("root/a/a1"), scene.Find("root/b")};
    for (GameObject* g : all) {
        ASSERT_NE(g, nullptr);
        g->AddComponent<Watch>()->order = &order;
    }
    scene.DestroyNow(root);
    // The children of root go from the last to the first: b, then a, whose own child a1 goes
    // before it. The root itself comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a1", "a", "root"}));
}

class DataFiles : public ::testing::Test {
protected:
    // The process id keeps test runs that happen at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("ostrak-limits-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(DataFiles, odd_and_oversized_files_are_refused_with_the_reason) {
    const fs::path big = dir / "big.json";
    { std::ofstream(big) << " "; }
    fs::resize_file(big, kMaxDataFileBytes + 1);  // sparse: costs no disk
    // /dev/zero has no end, so it has to be refused by its kind and not by reading until a limit.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "is not a regular file"},
        {dir.string(), "is a folder"},
        {big.string(), "larger than the limit of 32 MiB"},
        {(dir / "absent.json").string(), "cannot be read"},
    };
    for (const auto& [file, reason] : cases) {
        std::string text;
        EXPECT_NE(ReadWholeFile(file, text).find(reason), std::string::npos) << file;
        EXPECT_TRUE(text.empty());
        Engine engine;
        LogCapture log;
        std::vector<LoadError> errors;
        // The scene loader has to pass on the same reason as its one error.
        EXPECT_FALSE(LoadSceneFile(file, engine.scene(), &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text().find(reason), std::string::npos) << errors[0].text();
    }
}

}  // namespace
