// The garage: which tank shows, browsing, the lock rule, buying with coins and storing the choice.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/DorPlayerSelection.h"
#include "game/Progress_Keys.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using shell_test::ShellWorld;
using shell_test::Store;
using shell_test::Stored;

namespace {

/// A garage of `count` tanks built in code, with prices 0, 100, 200, ...
struct Garage {
    // A negative `cards` means one card for each tank, so `Garage(world, 6, 4)` is the way to get
    // lists of unequal length. Tank `i` costs 100 * `i`: tank 0 is free and tank 3 costs 300.
    // Anything the garage should read at start, such as the chosen tank, has to be stored before
    // this constructor runs.
    explicit Garage(ShellWorld& world, int count = 6, int cards = -1) : world(world) {
        platform::Scene& s = world.scene();
        auto make = [&](const std::string& name) { return s.CreateGameObject(name); };
        auto button = [&](const std::string& name) {
            platform::GameObject* go = make(name);
            go->AddComponent<platform::RectTransform>();
            return go->AddComponent<platform::Button>();
        };
        // Inactive until the fields are set, so creation sees them as the scene loader's would.
        platform::GameObject* root = make("Garage");
        root->SetActive(false);
        selection = root->AddComponent<DorPlayerSelection>();
        for (int i = 0; i < count; ++i) {
            selection->PlayerList.emplace_back(make("Tank_" + std::to_string(i)));
            selection->PlayersPrice.push_back(100 * i);
        }
        for (int i = 0; i < (cards < 0 ? count : cards); ++i) selection->Specifications.emplace_back(make("Card_" + std::to_string(i)));
        selection->playButton = make("Play");
        selection->Lock = make("Lock");
        selection->BuyButton = make("Buy");
        selection->insuficientCash = make("Notice");
        // Hidden from the start, so a notice seen later comes from a call on the selection and not
        // from the setup.
        selection->insuficientCash->SetActive(false);
        selection->leftButton = button("Left");
        selection->rightButton = button("Right");
        platform::GameObject* price = make("Price");
        selection->PlayerPrice = price->AddComponent<platform::Text>();
        root->SetActive(true);
        // Two frames let the component start and refresh its objects before a test looks at them.
        world.Frames(2);
    }
    // `n` is not range-checked; it must be an index into `PlayerList`, from 0 to `count` - 1.
    bool shown(int n) const { return selection->PlayerList[static_cast<size_t>(n)]->activeSelf(); }
    bool noticeShown() const { return selection->insuficientCash->activeSelf(); }

    // Held by reference, so the world must outlive the garage. Each test declares the world first
    // for that reason.
    ShellWorld& world;
    DorPlayerSelection* selection = nullptr;
};

}  // namespace

TEST(PlayerSelection, a_fresh_store_shows_tank_0_unlocked_with_its_play_button) {
    ShellWorld world;
    Garage g(world);
    // Flag keys count from one while tanks count from zero: "Player1" belongs to tank 0, "Player4"
    // to tank 3.
    EXPECT_EQ(Stored("Player1"), 1);
    EXPECT_TRUE(g.shown(0));
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(g.shown(i)) << i;
    EXPECT_FALSE(g.selection->isLocked);
    EXPECT_TRUE(g.selection->playButton->activeSelf());
    EXPECT_FALSE(g.selection->BuyButton->activeSelf());
    EXPECT_FALSE(g.selection->Lock->activeSelf());
    EXPECT_EQ(g.selection->PlayerPrice->text, "$0");
}

TEST(PlayerSelection, the_lock_rule_counts_a_tank_unlocked_only_when_its_flag_is_exactly_1) {
    ShellWorld world;
    struct Case { int tank; int flag; bool absent; bool locked; };
    // The order is tank, flag, absent, locked. With `absent` set nothing is written, so {1, 0,
    // true} covers a missing key and {1, 0, false} a stored 0. Flags 2 and -1 are non-zero yet
    // still locked. Tank 6 can be unlocked although the default garage has only tanks 0 to 5,
    // while tank 7 stays locked even with a 1.
    const Case cases[] = {{1, 0, true, true}, {1, 0, false, true}, {1, 1, false, false}, {2, 2, false, true},
                          {3, -1, false, true}, {5, 1, false, false}, {6, 1, false, false}, {7, 1, false, true}};
    for (const Case& c : cases) {
        // Tank 1 occurs three times, so a flag left by one case would otherwise decide the next.
        platform::Store::global().DeleteAll();
        // A tank whose key comes back empty gets no flag written; the case then checks the rule
        // with nothing stored.
        if (!c.absent && !Progress_Keys::Unlock_Flag(c.tank).empty()) Store(Progress_Keys::Unlock_Flag(c.tank), c.flag);
        EXPECT_EQ(DorPlayerSelection::Locked(c.tank), c.locked) << "tank " << c.tank << " flag " << c.flag;
    }
    EXPECT_TRUE(DorPlayerSelection::Locked(-1));
}

TEST(PlayerSelection, buying_needs_the_whole_price_and_leaves_the_rest) {
    ShellWorld world;
    Garage g(world);
    g.selection->SelectPlayer(3);  // price 300
    world.Frames(2);
    ASSERT_TRUE(g.selection->isLocked);
    EXPECT_TRUE(g.selection->BuyButton->activeSelf());
    EXPECT_TRUE(g.selection->Lock->activeSelf());
    EXPECT_FALSE(g.selection->playButton->activeSelf());

    // One coin short of 300. `Play` on a locked tank ends in the notice and leaves both the coins
    // and the flag as they were.
    Store(Progress_Keys::EarnCoins, 299);
    g.selection->Play();
    EXPECT_TRUE(g.noticeShown());
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 299);
    EXPECT_EQ(Stored("Player4"), 0);
    EXPECT_FALSE(platform::Store::global().HasKey(Progress_Keys::Player)) << "a locked tank is never chosen";
    // `Wait` takes the notice down, so the check after the next purchase is not reading the old
    // one.
    g.selection->Wait();
    EXPECT_FALSE(g.noticeShown());

    Store(Progress_Keys::EarnCoins, 300);
    // Exactly the price is enough: 300 - 300 leaves 0, and the flag becomes 1 in the same call,
    // before another frame runs.
    g.selection->ShowDialogs();
    EXPECT_FALSE(g.noticeShown());
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 0);
    EXPECT_EQ(Stored("Player4"), 1);
    world.Frames(2);
    EXPECT_TRUE(g.selection->playButton->activeSelf()) << "shown unlocked from the next frames on";
    // The same call that was refused above now stores the choice as the zero-based index 3,
    // although the flag is named "Player4".
    g.selection->Play();
    EXPECT_EQ(Stored(Progress_Keys::Player), 3);
}

TEST(PlayerSelection, a_flag_of_2_stays_locked_and_cannot_be_bought_and_tank_0_is_never_sold) {
    ShellWorld world;
    Garage g(world);
    Store(Progress_Keys::EarnCoins, 5000);
    // This is the flag of tank 2, which costs 200. With 5000 coins in the store, the refusal must
    // come from the flag and not from the price.
    Store("Player3", 2);
    g.selection->SelectPlayer(2);
    g.selection->ShowDialogs();
    EXPECT_TRUE(g.noticeShown());
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 5000);
    EXPECT_EQ(Stored("Player3"), 2);

    g.selection->Wait();
    g.selection->SelectPlayer(0);
    // At a price of 0 a sale would leave the coins at 5000 as well, so the notice is what shows
    // that nothing was sold.
    g.selection->ShowDialogs();
    EXPECT_TRUE(g.noticeShown());
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 5000);
}

TEST(PlayerSelection, browsing_stops_at_both_ends_and_disables_the_button_there) {
    ShellWorld world;
    Garage g(world);
    // Five steps lead from tank 0 to tank 5; the other two must leave the index there, neither
    // wrapping round nor running past the list.
    for (int i = 0; i < 7; ++i) g.selection->NextPlayer();
    EXPECT_EQ(DorPlayerSelection::activeObjectIdx, 5);
    EXPECT_TRUE(g.shown(5));
    // No frame has run since the last step, so the button is already disabled when `NextPlayer`
    // returns.
    EXPECT_FALSE(g.selection->rightButton->interactable);
    for (int i = 0; i < 7; ++i) g.selection->Previousplayer();
    EXPECT_EQ(DorPlayerSelection::activeObjectIdx, 0);
    EXPECT_TRUE(g.shown(0));
    EXPECT_FALSE(g.selection->leftButton->interactable);
}

TEST(PlayerSelection, the_stored_tank_shows_first_and_next_still_starts_from_the_first_position) {
    ShellWorld world;
    Store(Progress_Keys::Player, 3);
    Garage g(world);
    EXPECT_TRUE(g.shown(3));
    // The stored tank 3 is on show, but browsing still counts from position 0, so one step gives 1
    // and not 4.
    g.selection->NextPlayer();
    EXPECT_EQ(DorPlayerSelection::activeObjectIdx, 1);
}

TEST(PlayerSelection, a_stored_tank_outside_the_list_falls_back_to_tank_0_and_bad_bindings_change_nothing) {
    ShellWorld world;
    // The capture has to exist before the garage, because the error is logged while the garage
    // starts.
    platform::LogCapture log;
    Store(Progress_Keys::Player, 12);
    Garage g(world);
    EXPECT_TRUE(g.shown(0));
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "\"Player\" holds 12"));
    // 6 is one past the last tank and -2 lies below the first; both calls leave the index at 0.
    g.selection->SelectPlayer(6);
    g.selection->SelectPlayer(-2);
    EXPECT_EQ(DorPlayerSelection::activeObjectIdx, 0);
}

TEST(PlayerSelection, unequal_lists_count_as_long_as_the_shortest_and_an_empty_one_does_nothing) {
    {
        // This world and its log capture end with the block, before the second world is created.
        ShellWorld world;
        platform::LogCapture log;
        Store(Progress_Keys::Player, 4);
        Garage shortCards(world, 6, 4);
        EXPECT_TRUE(shortCards.shown(0)) << "only four cards: tank 4 is out of reach";
        // Four cards leave positions 0 to 3, so six steps stop at 3 even though there are six
        // tanks.
        for (int i = 0; i < 6; ++i) shortCards.selection->NextPlayer();
        EXPECT_EQ(DorPlayerSelection::activeObjectIdx, 3);
        EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "lists differ in length"));
    }
    ShellWorld world;
    // With a count of 0 the tanks, prices and cards are all empty, so none of the calls below has
    // a valid index to use.
    Garage none(world, 0);
    none.selection->NextPlayer();
    none.selection->Previousplayer();
    none.selection->Play();
    none.selection->ShowDialogs();
    world.Frames(2);
    EXPECT_TRUE(none.noticeShown()) << "nothing to buy";
}

TEST(PlayerSelection, free_cash_feeds_the_second_counter_and_saturates) {
    ShellWorld world;
    Garage g(world);
    Store(Progress_Keys::EarnCoins, 40);
    g.selection->Freecash();
    EXPECT_EQ(Stored(Progress_Keys::TotalEarning), 100);
    EXPECT_EQ(Stored(Progress_Keys::EarnCoins), 40);
    // One below the largest `int`: adding the usual 100 would overflow, so the counter must stop
    // at the maximum.
    Store(Progress_Keys::TotalEarning, std::numeric_limits<int>::max() - 1);
    g.selection->Freecash();
    EXPECT_EQ(Stored(Progress_Keys::TotalEarning), std::numeric_limits<int>::max());
}
