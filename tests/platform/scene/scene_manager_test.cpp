#include <gtest/gtest.h>

#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"

using namespace platform;

namespace {
const std::string kScene = std::string(OSTRAK_SOURCE_DIR) + "/tests/data/scenes/tiny.json";

class Keeper : public Component {
public:
    int loads = 0;
    void OnSceneLoaded() { ++loads; }
};
const Register<Keeper> keeperType("Keeper", [](TypeBuilder<Keeper>& t) {
    t.message("OnSceneLoaded", &Keeper::OnSceneLoaded);
});
}  // namespace

TEST(SceneManager, a_background_load_holds_at_0_9_until_activation_is_allowed) {
    Engine engine;
    auto op = SceneManager::LoadSceneAsync(kScene);
    op->allowSceneActivation = false;
    engine.RunFor(1.0f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scene().Find("Crate"), nullptr);  // the old scene keeps running
    op->allowSceneActivation = true;
    for (int i = 0; i < 5 && !op->isDone(); ++i) engine.Frame(1.0f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(engine.scene().Find("Crate"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "tiny");
}

TEST(SceneManager, an_unknown_scene_is_an_error_and_nothing_switches) {
    Engine engine;
    engine.scene().CreateGameObject("Stay");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
    engine.Frame(1.0f / 60);
    EXPECT_NE(engine.scene().Find("Stay"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "NoSuchScene"));
}

TEST(SceneManager, persistent_objects_survive_a_switch_and_hear_it) {
    Engine engine;
    GameObject* music = engine.scene().CreateGameObject("Music");
    Keeper* k = music->AddComponent<Keeper>();
    music->DontDestroyOnLoad();
    engine.scene().CreateGameObject("Gone");
    Ref<Keeper> ref(k);
    ASSERT_TRUE(SceneManager::LoadScene(kScene));
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->loads, 1);
    EXPECT_EQ(engine.scene().Find("Gone"), nullptr);
    EXPECT_EQ(engine.scene().Find("Music"), music);
    EXPECT_NE(engine.scene().Find("Crate"), nullptr);
}
