// The garage's cards and prices come from the tank table and the tank models themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/DorPlayerSelection.h"
#include "game/DorTankCard.h"
#include "kit/battle/Tank_Table.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "tests/game/shell_fixture.h"

using namespace Varnak::Ostrak;
using shell_test::ShellWorld;

namespace {

// Loads a small garage from JSON, two tank models and a card, and compares what the card prints
// and the prices DorPlayerSelection lists with the rows of Tank_Table. The expected values are
// read from the table at run time, so retuning a tank needs no change here. The tanks and the card
// load inactive and are reached through their active roots with child; the card's column of
// figures is taken apart with line.
const char* kGarage = R"({"objects": [
  {"name": "Tanks", "children": [
    {"name": "Scout", "template": "templates/player_tanks/scout", "active": false},
    {"name": "Hydra", "template": "templates/player_tanks/hydra", "active": false}]},
  {"name": "Cards", "children": [
    {"name": "Card", "template": "templates/ui/menu_tank_card", "active": false, "components": [
      {"type": "DorTankCard", "Tank": {"ref": "Tanks/Hydra"}}]}]}]})";

// Scene-wide finds skip inactive objects, as the garage's are until shown.
platform::GameObject* child(platform::Scene& scene, const char* root, const char* path) {
    // The root's result is used unchecked, so it must name an active object; only a missing path
    // below it gives null.
    platform::Transform* t = scene.Find(root)->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Counts lines from 0: for "a\nb\nc" and n = 1 the start moves to 2 and the next break is at 3,
// giving "b". The last line has no break after it and runs to the end. Line n must exist, because
// npos + 1 wraps to 0 and the search starts over.
std::string line(const std::string& text, int n) {
    size_t from = 0;
    for (int i = 0; i < n; ++i) from = text.find('\n', from) + 1;
    return text.substr(from, text.find('\n', from) - from);
}

}  // namespace

TEST(TankCard, shows_the_table_name_and_the_figures_the_tank_fights_with) {
    ShellWorld world;
    platform::LogCapture log;
    ASSERT_TRUE(platform::LoadSceneText(kGarage, "garage", world.scene()));
    platform::GameObject* card = child(world.scene(), "Cards", "Card");
    ASSERT_NE(card, nullptr);
    // The card's texts are read only after it has been shown and given a frame to start in.
    card->SetActive(true);
    world.Frames(1);
    const Tank_Figures& hydra = *Tank_Table::Get().Find("hydra");
    auto text = [&](const char* child) { return card->transform().Find(child)->gameObject().GetComponent<platform::Text>()->text; };
    EXPECT_EQ(text("Name"), hydra.Title);
    EXPECT_EQ(text("Role"), hydra.Role);
    const std::string values = text("Values");
    EXPECT_EQ(line(values, 0), std::to_string(std::lround(*hydra.Hull_HP)) + " HP");
    // The armour figure is the share of damage let through, so 0.75 would read as "stops 25 %".
    EXPECT_EQ(line(values, 1), "stops " + std::to_string(std::lround((1 - hydra.Armour.at("Armor_Front")) * 100)) + " %");
    EXPECT_EQ(line(values, 2), "2 × " + std::to_string(std::lround(*hydra.AP_Damage))) << "both guns counted";
    EXPECT_EQ(line(values, 3), std::to_string(std::lround(*hydra.Shell_Speed)) + " m/s");
    char reload[16];
    std::snprintf(reload, sizeof reload, "%.1f s", static_cast<double>(*hydra.Reload));
    EXPECT_EQ(line(values, 4), reload) << "the seconds a player waits, not the counter's target";
    // The table holds metres a second; 10 m/s would show as 36 km/h, rounded after the conversion.
    EXPECT_EQ(line(values, 5), std::to_string(std::lround(*hydra.Max_Speed * 3.6f)) + " km/h");
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

TEST(TankCard, the_garage_without_prices_of_its_own_charges_the_table_prices) {
    ShellWorld world;
    ASSERT_TRUE(platform::LoadSceneText(kGarage, "garage", world.scene()));
    std::vector<platform::Ref<platform::GameObject>> tanks = {child(world.scene(), "Tanks", "Scout"),
                                                            child(world.scene(), "Tanks", "Hydra")};
    std::vector<int> prices = DorPlayerSelection::Table_Prices(tanks);
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_EQ(prices[0], Tank_Table::Get().Find("scout")->Price);
    EXPECT_EQ(prices[1], Tank_Table::Get().Find("hydra")->Price);

    // Capturing starts after the first, complete list, so the error found below belongs to the
    // second call.
    platform::LogCapture log;
    // The list becomes Scout, Card, Hydra. The card has no row, so only Scout's price is left:
    // Hydra is dropped although it has one, which keeps prices in step with tank indices. The
    // error counts from 0, hence tank 1.
    tanks.insert(tanks.begin() + 1, platform::Ref<platform::GameObject>(child(world.scene(), "Cards", "Card")));
    EXPECT_EQ(DorPlayerSelection::Table_Prices(tanks).size(), 1u) << "the list ends at a model without a row";
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "tank 1 names no row of the tank table"));
}
