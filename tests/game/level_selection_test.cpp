// Mode choice, the mission grid, the loading panel's five-second bar and the scene switch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/DorAsync_Loading.h"
#include "game/DorLevelSelectionManager.h"
#include "game/DorMainMenu_Handler.h"
#include "game/Progress_Keys.h"
#include "game/Scene_Open_CS.h"
#include "kit/hud/Fade_Control_CS.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using shell_test::ShellWorld;
using shell_test::Store;
using shell_test::Stored;

namespace {

void openMenu(ShellWorld& world) {
    // An ASSERT in a helper returns from the helper only. After a failed load the calling test
    // still carries on, with the failure recorded.
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));
    world.Frames(2);
}

std::string level(int k) { return "Menu_UI/Levels/Grid/Level_" + std::to_string(k); }

/// Whether level k's button can be pressed and its lock icon is hidden (read with the grid shown).
bool open(ShellWorld& world, int k) {
    platform::GameObject* b = world.Find(level(k));
    // Both signs have to agree: a button that can be pressed under a visible lock counts as
    // closed, and so does a level that is not found.
    return b && b->GetComponent<platform::Button>()->interactable && !world.Find(level(k) + "/Lock")->activeSelf();
}

float fill(ShellWorld& world) { return world.Find("Menu_UI/Loading/Bar/Fill")->GetComponent<platform::Image>()->fillAmount(); }

}  // namespace

TEST(LevelSelection, the_grid_opens_levels_0_to_unlocked_and_locks_the_rest) {
    struct Case { int unlocked; int openUpTo; };
    // 42 lies past the last level and opens all ten; -1 opens none, since no k is <= -1.
    const Case cases[] = {{0, 0}, {3, 3}, {9, 9}, {42, 9}, {-1, -1}};
    for (const Case& c : cases) {
        ShellWorld world;
        // Stored before the menu loads, so the grid is built from this value. Each case has a
        // world of its own.
        Store(Progress_Keys::unlocked, c.unlocked);
        openMenu(world);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(open(world, k), k <= c.openUpTo) << "unlocked " << c.unlocked << ", level " << k;
    }
}

TEST(LevelSelection, free_mode_waits_for_a_finished_mission_and_missions_clear_the_flag) {
    {
        // Progress is left untouched in this world, so no mission counts as finished. The block
        // ends the world before the second one is made.
        ShellWorld world;
        openMenu(world);
        DorMainMenu_Handler::instance->Open_Panel(DorMainMenu_Handler::Panel::Mode_Selection);
        ASSERT_TRUE(world.Press("Menu_UI/Mode/Free"));
        EXPECT_TRUE(world.Shown("Menu_UI/Free_Locked"));
        EXPECT_TRUE(world.Shown("Menu_UI/Mode"));
        EXPECT_FALSE(world.Shown("Menu_UI/Loading"));
        // isfreemode is a static member, so it is not tied to a scene or to a menu object.
        EXPECT_FALSE(DorLevelSelectionManager::isfreemode);
        world.Frames(30);
        EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu");
    }
    ShellWorld world;
    Store(Progress_Keys::unlocked, 1);
    openMenu(world);
    DorMainMenu_Handler::instance->Open_Panel(DorMainMenu_Handler::Panel::Mode_Selection);
    ASSERT_TRUE(world.Press("Menu_UI/Mode/Free"));
    EXPECT_TRUE(DorLevelSelectionManager::isfreemode);
    EXPECT_TRUE(world.Shown("Menu_UI/Loading")) << "the panel's first showing already finds its loader";
    ASSERT_NE(DorAsync_Loading::instance.get(), nullptr);
    EXPECT_TRUE(DorAsync_Loading::instance->Loading());
    // About 312 frames at 60 a second, 0.2 s more than the five-second bar needs.
    world.Frames(5.2f * 60);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorFreeMode");
    EXPECT_TRUE(DorLevelSelectionManager::isfreemode) << "the flag outlives the load";

    ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));
    world.Frames(2);
    DorMainMenu_Handler::instance->Open_Panel(DorMainMenu_Handler::Panel::Mode_Selection);
    // The flag is still true from the free mode run, so finding it false afterwards shows that
    // this button clears it.
    ASSERT_TRUE(world.Press("Menu_UI/Mode/Missions"));
    EXPECT_FALSE(DorLevelSelectionManager::isfreemode);
    EXPECT_TRUE(world.Shown("Menu_UI/Levels"));
}

TEST(LevelSelection, choosing_an_earlier_level_stores_it_and_the_grid_closes_behind_it) {
    ShellWorld world;
    Store(Progress_Keys::unlocked, 3);
    openMenu(world);
    DorMainMenu_Handler::instance->Open_Panel(DorMainMenu_Handler::Panel::Level_Grid);
    // The stored value is both the chosen level and the highest open one. Choosing 1 with 3 stored
    // writes 1, and levels 2 and 3 are locked when the menu is loaded again.
    ASSERT_TRUE(world.Press(level(1)));
    EXPECT_EQ(Stored(Progress_Keys::unlocked), 1);
    EXPECT_TRUE(world.Shown("Menu_UI/Loading"));
    EXPECT_FALSE(world.Shown("Menu_UI/Levels"));

    ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));
    world.Frames(2);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(open(world, k), k <= 1) << k;
}

TEST(AsyncLoading, the_bar_takes_five_seconds_in_whole_percents_and_the_scene_switches_only_then) {
    ShellWorld world;
    openMenu(world);
    DorMainMenu_Handler::instance->Open_Panel(DorMainMenu_Handler::Panel::Level_Grid);
    ASSERT_TRUE(world.Press(level(0)));
    ASSERT_NE(DorAsync_Loading::instance.get(), nullptr);
    DorAsync_Loading::instance->loadButton();  // a second tap while loading starts nothing
    float last = 0;
    int frames = 0;
    // 4.9 s of frames: the quick background load must still wait for the bar.
    for (; frames < 294; ++frames) {
        world.Frame();
        // An ASSERT, because after a switch the menu's objects are gone and fill() would look up a
        // bar that no longer exists.
        ASSERT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu") << "switched after " << frames << " frames";
        const float f = fill(world);
        // The bar may stand still between two percents but may not run backwards, and it must not
        // be full before the five seconds are up.
        EXPECT_GE(f, last);
        EXPECT_LT(f, 1.0f);
        last = f;
        const std::string text = world.TextAt("Menu_UI/Loading/Percent");
        // Rounded and not cut, so a fill stored slightly below 0.29 still reads 29%.
        EXPECT_EQ(text, "<size=150>" + std::to_string(std::lround(f * 100)) + "%</size>");
    }
    // 4.9 s of 5 s is 0.98; the tolerance is one percent step.
    EXPECT_NEAR(last, 0.98f, 0.01f);
    // At most half a second more. The limit turns a load that never finishes into a failure and
    // not an endless loop.
    for (int i = 0; i < 30 && platform::SceneManager::ActiveSceneName() == "DorMainMenu"; ++i) world.Frame();
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorGamePlay");
}

TEST(AsyncLoading, a_scene_that_does_not_exist_is_an_error_and_the_menu_stays) {
    ShellWorld world;
    openMenu(world);
    // Opened after the menu has loaded, so it holds only what the failed load reports.
    platform::LogCapture log;
    DorMainMenu_Handler::instance->Open_Panel(DorMainMenu_Handler::Panel::Loading);
    DorAsync_Loading* loading = DorAsync_Loading::instance.get();
    ASSERT_NE(loading, nullptr);
    // Changed before loadButton, because a call made during a running load has no effect.
    loading->Mission_Scene = "NoSuchScene";
    loading->loadButton();
    // 20 frames are a third of a second: the failure has to show at once, without the bar running
    // its five seconds.
    world.Frames(20);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu");
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "NoSuchScene"));
    EXPECT_TRUE(world.Shown("Menu_UI/Main")) << "back to the menu, not stuck on the bar";
    // If this stayed true, later calls of loadButton would be ignored and the player could not
    // start another load.
    EXPECT_FALSE(loading->Loading());
}

TEST(SceneOpen, a_push_freezes_every_button_and_opens_the_scene_and_a_missing_scene_leaves_them_usable) {
    ShellWorld world;
    openMenu(world);
    platform::GameObject* go = world.scene().CreateGameObject("Opener");
    go->AddComponent<platform::RectTransform>();
    go->AddComponent<platform::Button>();
    auto* opener = go->AddComponent<Scene_Open_CS>();
    // A button that has nothing to do with the opener, to show that the push reaches every button
    // and not just its own.
    platform::Button* play = world.Find("Menu_UI/Main/Column/Play")->GetComponent<platform::Button>();

    platform::LogCapture log;
    opener->Scene_Name = "NoSuchScene";
    opener->Button_Push();
    world.Frames(2);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu");
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "NoSuchScene"));
    // After the failed push the button and its label are both still usable.
    EXPECT_TRUE(play->enabled());
    EXPECT_TRUE(play->text()->enabled());

    // Stands for a paused game. The push has to set the time scale back to 1, or the next scene
    // would start frozen.
    platform::Time::setTimeScale(0);
    opener->Scene_Name = "DorFreeMode";
    opener->Button_Push();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    // Read before any further frame, since play belongs to the menu scene and must not be used
    // once that scene is replaced.
    EXPECT_FALSE(play->enabled());
    EXPECT_FALSE(play->text()->enabled());
    EXPECT_FALSE(go->GetComponent<platform::Button>()->enabled());
    world.Frames(2);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorFreeMode");
}

TEST(SceneOpen, with_a_fade_controller_the_screen_fades_out_before_the_scene_changes) {
    ShellWorld world;
    openMenu(world);
    platform::GameObject* cover = world.scene().CreateGameObject("Fade");
    cover->AddComponent<platform::RectTransform>();
    cover->AddComponent<platform::Image>();
    auto* fade = cover->AddComponent<Fade_Control_CS>();
    fade->Fade_Time = 0.5f;
    platform::GameObject* go = world.scene().CreateGameObject("Opener");
    auto* opener = go->AddComponent<Scene_Open_CS>();
    opener->Scene_Name = "DorFreeMode";
    // 40 frames are 0.67 s, longer than the 0.5 s fade.
    world.Frames(40);  // the scene's own fade-in is over
    opener->Button_Push();
    world.Frames(24);  // 0.4 s
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorMainMenu") << "still fading";
    // 24 + 12 = 36 frames, or 0.6 s since the push, so the 0.5 s fade is over and the scene has
    // changed.
    world.Frames(12);
    EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "DorFreeMode");
}
