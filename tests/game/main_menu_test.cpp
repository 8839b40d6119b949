// The main menu scene as a player meets it: the first-run coins, the balance, the panels its
// buttons switch, going back, and quitting.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

#include "game/CustomAnalytics.h"
#include "game/DorMainMenu_Handler.h"
#include "game/DorMenuSounds.h"
#include "platform/audio/audio.h"
#include "game/Progress_Keys.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/analytics.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using shell_test::ShellWorld;
using shell_test::Stored;

namespace {

constexpr const char* kBalance = "Menu_UI/Top_Bar/Coins/Balance";

// Calling this again in the same world loads the menu afresh while the stored values remain, which
// is how the tests play a later run.
void openMenu(ShellWorld& world) {
    ASSERT_TRUE(platform::SceneManager::LoadNow("DorMainMenu"));
    world.Frames(2);
}

std::string analyticsLog() {
    // If the log cannot be opened the result is an empty string, and the searches of the callers
    // then fail.
    std::ifstream in(platform::Analytics::LogPath());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ProgressKeys, coin_sums_stop_at_the_ends_of_the_int_range) {
    constexpr int max = std::numeric_limits<int>::max(), min = std::numeric_limits<int>::min();
    struct Case { int a, b, sum; };
    // Each end is crossed once by a wide margin: max - 500 + 1000 would be 500 too high and stops
    // at max, min + 5 - 10 would be 5 too low and stops at min. The first and last cases stay in
    // range and add up normally.
    const Case cases[] = {{1000, 100, 1100}, {max - 500, 1000, max}, {max, 1, max}, {min + 5, -10, min}, {-5, 5, 0}};
    for (const Case& c : cases) EXPECT_EQ(Progress_Keys::Saturating_Add(c.a, c.b), c.sum) << c.a << " + " << c.b;

    ShellWorld world;
    shell_test::Store(Progress_Keys::EarnCoins, max - 50);
    // Add both returns the new balance and stores it, so the limit is checked in both places.
    EXPECT_EQ(Progress_Keys::Add(Progress_Keys::EarnCoins, 1000), max);
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), max);
}

TEST(ProgressKeys, an_index_outside_its_list_reads_as_zero_with_one_error_per_value) {
    ShellWorld world;
    platform::LogCapture log;
    struct Case { int stored, count, expect; };
    // With 6 entries the valid indices are 0 to 5, so 5 is the last good value and 6 the first bad
    // one. An empty list has no valid index and still reads as 0.
    const Case cases[] = {{3, 6, 3}, {5, 6, 5}, {6, 6, 0}, {9, 6, 0}, {-1, 6, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        shell_test::Store(Progress_Keys::Player, c.stored);
        EXPECT_EQ(Progress_Keys::Index(Progress_Keys::Player, c.count), c.expect) << c.stored;
    }
    // The count is taken after the loop, in which 9 was already reported. Reading 9 again must
    // leave it unchanged.
    const int errors = log.Count(platform::LogLevel::Error);
    shell_test::Store(Progress_Keys::Player, 9);
    Progress_Keys::Index(Progress_Keys::Player, 6);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), errors) << "the same bad value is reported once";
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "\"Player\" holds 9"));
}

TEST(MainMenu, the_first_run_grants_1000_coins_and_shows_the_main_panel) {
    ShellWorld world;
    openMenu(world);
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 1000);
    EXPECT_EQ(Stored(Progress_Keys::first), 1);
    EXPECT_EQ(world.TextAt(kBalance), "$ 1000");
    EXPECT_TRUE(world.Shown("Menu_UI/Main"));
    EXPECT_TRUE(world.Shown("Menu_UI/Top_Bar")) << "the overlay shown at creation";
    // These panels have to be closed at the start, so that the main panel and the bar above it are
    // all the player sees.
    for (const char* hidden : {"Menu_UI/Levels", "Menu_UI/Loading", "Menu_UI/Exit_Confirm", "Menu_UI/Mode",
                               "Menu_UI/Free_Locked", "Menu_UI/Garage"})
        EXPECT_FALSE(world.Shown(hidden)) << hidden;
    ASSERT_NE(DorMainMenu_Handler::instance.get(), nullptr);
}

TEST(MainMenu, the_grant_replaces_a_balance_left_under_a_cleared_flag_and_a_later_run_keeps_the_balance) {
    ShellWorld world;
    // A cleared flag makes the next opening count as a first run, although there is already a
    // balance.
    shell_test::Store(Progress_Keys::first, 0);
    shell_test::Store(Progress_Keys::EarnCoins, 500);
    openMenu(world);
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 1000) << "replaced, not 1500";

    // The flag is 1 again after the opening above, so this second opening must leave the 200
    // alone.
    shell_test::Store(Progress_Keys::EarnCoins, 200);
    openMenu(world);
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 200);
    EXPECT_EQ(world.TextAt(kBalance), "$ 200");
}

TEST(MainMenu, exit_asks_first_no_returns_and_yes_quits_after_logging) {
    ShellWorld world;
    openMenu(world);
    // Opening the question must not quit; only the answer Yes does.
    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/Exit"));
    EXPECT_TRUE(world.Shown("Menu_UI/Exit_Confirm"));
    EXPECT_FALSE(world.Shown("Menu_UI/Main"));
    ASSERT_TRUE(world.Press("Menu_UI/Exit_Confirm/Card/No"));
    EXPECT_FALSE(world.Shown("Menu_UI/Exit_Confirm"));
    EXPECT_TRUE(world.Shown("Menu_UI/Main"));
    EXPECT_FALSE(platform::App::QuitRequested());

    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/Exit"));
    ASSERT_TRUE(world.Press("Menu_UI/Exit_Confirm/Card/Yes"));
    // Quitting is a request that can be read back, so the test process goes on and can look into
    // the log.
    EXPECT_TRUE(platform::App::QuitRequested());
    const std::string events = analyticsLog();
    // The tab and the line break enclose the whole event name, so a longer name would not match.
    // The blank before the last underscore is part of this name and is absent from the Exit_Yes_
    // one; both must stay exactly as written.
    EXPECT_NE(events.find("\tlevel_started_Exit _\n"), std::string::npos) << events;
    EXPECT_NE(events.find("\tlevel_started_Exit_Yes_\n"), std::string::npos) << events;
}

TEST(MainMenu, going_back_walks_the_panels_in_reverse_and_from_the_main_panel_asks_to_quit) {
    ShellWorld world;
    openMenu(world);
    DorMainMenu_Handler& menu = *DorMainMenu_Handler::instance;
    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/Play"));
    ASSERT_TRUE(world.Shown("Menu_UI/Garage"));
    // Jumps from the garage straight to the grid. Back still goes through the mode panel, so it
    // follows a fixed order of panels and not the path the player took.
    menu.Open_Panel(DorMainMenu_Handler::Panel::Level_Grid);
    // The fourth step leads from the main panel to the question, and the fifth answers it like No:
    // back to the main panel, with no quit requested.
    for (const char* expected : {"Menu_UI/Mode", "Menu_UI/Garage", "Menu_UI/Main", "Menu_UI/Exit_Confirm", "Menu_UI/Main"}) {
        menu.Back();
        EXPECT_TRUE(world.Shown(expected)) << expected;
    }
    EXPECT_TRUE(world.Shown("Menu_UI/Top_Bar")) << "the overlay stays";
    EXPECT_FALSE(platform::App::QuitRequested());
}

TEST(MainMenu, a_short_panel_list_is_reported_once_and_the_buttons_skip_what_is_missing) {
    ShellWorld world;
    platform::LogCapture log;
    platform::GameObject* go = world.scene().CreateGameObject("Menu");
    std::vector<platform::Ref<platform::GameObject>> panels;
    // Seven panels, without the overlay. They start switched off, so one found active later was
    // switched on by the menu.
    for (int i = 0; i < 7; ++i) {
        panels.emplace_back(world.scene().CreateGameObject("Panel_" + std::to_string(i)));
        panels.back()->SetActive(false);
    }
    // The object is inactive while the component is added, so the menu's start-up code runs only
    // at SetActive(true), when its panel list is already filled.
    go->SetActive(false);
    auto* menu = go->AddComponent<DorMainMenu_Handler>();
    menu->panels = panels;
    go->SetActive(true);  // creation asks for the missing overlay
    world.Frames(2);
    EXPECT_TRUE(panels[DorMainMenu_Handler::Panel::Main]->activeSelf());
    // Exit shows the question, No returns to the main panel, and Back from there shows the
    // question again.
    menu->Exit();
    menu->Exit_No();
    menu->Back();
    EXPECT_TRUE(panels[DorMainMenu_Handler::Panel::Exit_Confirm]->activeSelf()) << "Back from the main panel asks to quit";
    // One error in total, for the creation and the three calls together.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
}

TEST(MainMenu, the_store_pages_are_logged_without_a_desktop) {
    ShellWorld world;
    openMenu(world);
    platform::LogCapture log;
    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/More"));
    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/Rate"));
    // The expected text comes from Build_Address itself, so the test holds no copy of the
    // addresses.
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Line, DorMainMenu_Handler::Build_Address(DorMainMenu_Handler::Store_Page::More_Apps)));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Line, DorMainMenu_Handler::Build_Address(DorMainMenu_Handler::Store_Page::Rate)));
    const std::string events = analyticsLog();
    EXPECT_NE(events.find("\tlevel_started_More _\n"), std::string::npos);
    EXPECT_NE(events.find("\tlevel_started_Rate _\n"), std::string::npos);
}

TEST(MainMenu, every_button_of_the_menu_clicks_audibly) {
    ShellWorld world;
    openMenu(world);
    auto* sounds = world.Find("Menu_UI")->GetComponent<DorMenuSounds>();
    ASSERT_NE(sounds, nullptr);
    EXPECT_GE(sounds->Buttons(), 25) << "the hidden panels' buttons too";
    auto* source = world.Find("Menu_UI")->GetComponent<platform::AudioSource>();
    // Silence before the press proves that the sound heard afterwards comes from the click.
    EXPECT_FALSE(source->isPlaying());
    ASSERT_TRUE(world.Press("Menu_UI/Main/Column/Play"));
    // One frame passes between the press and the check.
    world.Frame();
    EXPECT_TRUE(source->isPlaying());
}
