// The tank table: reading rows, refusing bad ones by place, and building tanks to their row as
// their files load while instances keep their own overrides.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/battle/Tank_Row_CS.h"
#include "kit/battle/Tank_Table.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/loader.h"

using namespace Varnak::Ostrak;

namespace {

// The base row for the parse tests. It is valid as it stands, so a case that changes one key
// through with() can only be refused for that key.
const char* kRow = R"({"name": "test", "title": "Test", "role": "a row", "price": 120, "max_speed": 9,
  "hull_hp": 900, "hull_threshold": 70, "turret_hp": 700, "turret_threshold": 60, "track_hp": 500,
  "armour": {"Armor_Front": 0.5}, "reload": 3, "turret_speed": 22, "ap_damage": 410, "shell_speed": 800,
  "he_damage": 300, "he_speed": 500})";

// Joins the row texts into one "tanks" array, so several rows are passed as one string with commas
// between them. "tanks.json" is only the label the errors carry; no file is read here.
Tank_Table parse(const std::string& rows, std::vector<std::string>& errors) {
    return Tank_Table::Parse(nlohmann::json::parse("{\"tanks\": [" + rows + "]}"), "tanks.json", errors);
}

// The value is JSON text, not a plain string: a string needs its own quotes, as in "\"fast\"". An
// empty value removes the key, while "\"\"" keeps the key with an empty string in it. A key that
// kRow lacks is added, which is how the unknown "speed" gets in.
std::string with(const std::string& key, const std::string& value) {
    nlohmann::json row = nlohmann::json::parse(kRow);
    if (value.empty()) row.erase(key);
    else row[key] = nlohmann::json::parse(value);
    return row.dump();
}

}  // namespace

TEST(TankTable, a_row_is_read_with_every_figure) {
    std::vector<std::string> errors;
    Tank_Table table = parse(kRow, errors);
    EXPECT_TRUE(errors.empty());
    const Tank_Figures* row = table.Find("test");
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Title, "Test");
    EXPECT_EQ(row->Price, 120);
    // Exact comparison of floats works here because 9, 0.5 and 3 have exact binary forms. A figure
    // such as 0.1 would differ between float and double.
    EXPECT_EQ(row->Max_Speed, 9.0f);
    EXPECT_EQ(row->Armour.at("Armor_Front"), 0.5f);
    EXPECT_EQ(row->Reload, 3.0f);
    EXPECT_EQ(table.Find("other"), nullptr);
}

TEST(TankTable, a_faulty_row_is_left_out_with_an_error_at_its_place) {
    struct Case {
        std::string row;
        std::string where;
    };
    // Zero and negative figures get the same message as text does, so "expected a number" covers
    // the range too. 1e39 fits a double but exceeds the largest float, about 3.4e38, and is
    // refused rather than becoming infinite. The last case bypasses with() because its row is not
    // an object at all.
    const std::vector<Case> cases = {
        {with("max_speed", "\"fast\""), "/tanks/1/max_speed: expected a number"},
        {with("max_speed", "-3"), "/tanks/1/max_speed: expected a number"},
        {with("hull_hp", "0"), "/tanks/1/hull_hp: expected a number"},
        {with("reload", "1e39"), "/tanks/1/reload: expected a number"},
        {with("price", "12.5"), "/tanks/1/price: expected whole coins"},
        {with("armour", "{\"Armor_Front\": \"thick\"}"), "/tanks/1/armour/Armor_Front: expected a factor"},
        {with("armour", "[0.5]"), "/tanks/1/armour: expected an object"},
        {with("name", ""), "/tanks/1/name: missing"},
        {with("title", "\"\""), "/tanks/1/title: expected a non-empty string"},
        {with("speed", "9"), "/tanks/1/speed: unknown key"},
        {"7", "/tanks/1: expected an object"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        nlohmann::json good = nlohmann::json::parse(kRow);
        // The good row needs another name: the faulty rows that keep "test" would otherwise be
        // duplicates as well and could fail for that reason. It stands at index 0, which puts the
        // faulty row at /tanks/1 in every expected place.
        good["name"] = "good";
        Tank_Table table = parse(good.dump() + "," + c.row, errors);
        // Exactly one error means that the fault is reported once and that the good row adds none.
        // It also guards the errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << c.row;
        // Matches a fragment, so the message may go on after the expected words, for instance to
        // state the range.
        EXPECT_NE(errors[0].find("tanks.json: " + c.where), std::string::npos) << errors[0];
        EXPECT_EQ(table.Rows().size(), 1u) << "the good row stays, the faulty one is left out";
    }
}

TEST(TankTable, a_second_row_of_the_same_name_and_a_document_without_rows_are_errors) {
    std::vector<std::string> errors;
    // The first row of a name wins: the copy at index 1 is refused and the one at index 0 stays.
    Tank_Table table = parse(std::string(kRow) + "," + kRow, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/tanks/1/name: 'test' is already a row"), std::string::npos);
    EXPECT_EQ(table.Rows().size(), 1u);

    // The vector is reused, so it is emptied to make errors[0] come from the second document.
    errors.clear();
    Tank_Table::Parse(nlohmann::json::parse(R"({"rows": []})"), "tanks.json", errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("expected an object with \"tanks\""), std::string::npos);
}

namespace {

// The log is declared before the engine, so it is built first and destroyed last and is in place
// for the engine's whole life.
class TankTableBuild : public ::testing::Test {
protected:
    platform::LogCapture log;
    platform::Engine engine;

    // The name must be one the loaded table has. The check is an EXPECT because gtest's ASSERT
    // macros return without a value and do not compile in a function that returns one.
    static const Tank_Figures& row(const char* name) {
        const Tank_Figures* r = Tank_Table::Get().Find(name);
        EXPECT_NE(r, nullptr) << name;
        return *r;
    }
};

}  // namespace

// No frame is run between loading and checking, so the row must have been applied by the time
// LoadTemplate returns. Expected values come from the table instead of literals, so the figures
// can be rebalanced without touching this test.
TEST_F(TankTableBuild, a_tank_file_is_built_to_its_row) {
    platform::GameObject* tank = platform::LoadTemplate("templates/tanks/hydra");
    ASSERT_NE(tank, nullptr);
    const Tank_Figures& r = row("hydra");
    auto* drive = tank->GetComponentInChildren<Drive_Control_CS>(true);
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->Max_Speed, *r.Max_Speed);
    auto* center = tank->GetComponentInChildren<Damage_Control_Center_CS>(true);
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->MainBody_HP, *r.Hull_HP);
    EXPECT_EQ(center->Left_Track_HP, *r.Track_HP);
    EXPECT_EQ(center->Turret_Props.at(0).hitPoints, *r.Turret_HP);
    auto guns = tank->GetComponentsInChildren<Cannon_Fire_CS>(true);
    ASSERT_FALSE(guns.empty());
    // The component stores the reload scaled by Loading_Speed, so a row's 3 seconds becomes 3 x
    // Loading_Speed in Reload_Time. Dividing undoes that, and the float comparison allows for the
    // rounding.
    EXPECT_FLOAT_EQ(guns[0]->Reload_Time / Cannon_Fire_CS::Loading_Speed, *r.Reload) << "reload is in the player's seconds";
    auto muzzles = tank->GetComponentsInChildren<Bullet_Generator_CS>(true);
    // The count makes sure the loop below sees both barrels; a build that reached only the first
    // muzzle would fail inside it.
    ASSERT_EQ(muzzles.size(), 2u) << "the twin-gun tank";
    for (auto* m : muzzles) {
        EXPECT_EQ(m->Attack_Point, *r.AP_Damage);
        EXPECT_EQ(m->Initial_Velocity, *r.Shell_Speed);
    }
    // A plate finds its factor by the name of its object. at() throws for a name the row does not
    // list, so a plate without a factor fails the test as well.
    for (auto* plate : tank->GetComponentsInChildren<Damage_Control_09_Armor_Collider_CS>(true))
        EXPECT_EQ(plate->Damage_Multiplier, r.Armour.at(plate->gameObject().name()));
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
}

TEST_F(TankTableBuild, an_instance_keeps_its_own_overrides_of_the_figures) {
    // Both tanks come from one template and only "Slow" overrides the speed. The row has to be
    // applied before the overrides, or it would overwrite the 3; "Plain" shows that the override
    // does not leak into the shared template.
    const char* scene = R"({"objects": [
        {"name": "Slow", "template": "templates/tanks/scout", "overrides": {"MainBody": {"components": [
            {"type": "Drive_Control_CS", "Max_Speed": 3}]}}},
        {"name": "Plain", "template": "templates/tanks/scout"}]})";
    ASSERT_TRUE(platform::LoadSceneText(scene, "scene", engine.scene()));
    auto speed = [&](const char* name) {
        return engine.scene().Find(name)->GetComponentInChildren<Drive_Control_CS>(true)->Max_Speed;
    };
    EXPECT_EQ(speed("Slow"), 3.0f);
    EXPECT_EQ(speed("Plain"), *row("scout").Max_Speed);
}

TEST_F(TankTableBuild, a_tank_naming_no_row_keeps_its_figures_and_says_so) {
    const char* scene = R"({"objects": [
        {"name": "Odd", "components": [{"type": "Tank_Row_CS", "Tank": "no_such_tank"}], "children": [
            {"name": "MainBody", "components": [{"type": "Drive_Control_CS", "Max_Speed": 4}]}]}]})";
    // An unknown row is no reason to refuse the scene: loading still succeeds and the 4 written in
    // the file stays.
    ASSERT_TRUE(platform::LoadSceneText(scene, "scene", engine.scene()));
    EXPECT_EQ(engine.scene().Find("Odd")->GetComponentInChildren<Drive_Control_CS>(true)->Max_Speed, 4.0f);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "tank 'Odd' names the row 'no_such_tank'"));
}

TEST_F(TankTableBuild, the_garage_rows_get_dearer_as_they_get_stronger) {
    const char* order[] = {"scout", "warden", "hydra", "ranger", "bastion", "tempest"};
    // Starts at 1 because each tank is compared with the one before it; comparing neighbours is
    // enough to order the whole list.
    for (size_t i = 1; i < std::size(order); ++i) {
        const Tank_Figures& cheaper = row(order[i - 1]);
        const Tank_Figures& dearer = row(order[i]);
        // Price must rise strictly, while hull and front armour may stay equal between neighbours.
        // Armour is a damage multiplier, so the stronger tank has the smaller factor, hence the
        // reversed comparison.
        EXPECT_GT(dearer.Price, cheaper.Price) << order[i];
        EXPECT_GE(*dearer.Hull_HP, *cheaper.Hull_HP) << order[i];
        EXPECT_LE(dearer.Armour.at("Armor_Front"), cheaper.Armour.at("Armor_Front")) << order[i];
    }
    EXPECT_EQ(row("scout").Price, 0) << "the tank every player owns";
    // Only the two ends are compared, which leaves the speeds of the tanks between them free.
    EXPECT_GT(*row("scout").Max_Speed, *row("tempest").Max_Speed) << "from a fast light tank to a slow heavy one";
}
