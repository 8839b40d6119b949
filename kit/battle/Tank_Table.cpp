/*
 * Reads the tank table from JSON, checks it row by row, and writes the figures onto tanks as their
 * trees load. A static initialiser hooks Build_Tree into the loader; the first tank that needs a
 * row makes Get read and cache the file through load, Parse and readRow. Find then picks the row
 * by name and Apply copies the figures it has onto the parts. Faults are collected as text and
 * logged, so a bad file or row costs figures but does not stop loading.
 */
#include "kit/battle/Tank_Table.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "kit/battle/Tank_Row_CS.h"
#include "kit/chassis/Drive_Control_CS.h"
#include "kit/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "kit/weapons/Bullet_Generator_CS.h"
#include "kit/weapons/Cannon_Fire_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

namespace Varnak::Ostrak {

namespace {

constexpr const char* kAsset = "settings/tanks";
constexpr const char* kProcessor = "tank table";

// Empty means not read yet. The static sits inside the function so that it is built on first use,
// whatever the order of static initialisation.
std::optional<Tank_Table>& current() {
    static std::optional<Tank_Table> table;
    return table;
}

// A figure is a finite number in [lo, hi]; anything else faults the row.
struct Row_Reader {
    // Row, error list and file name are borrowed from the caller, so a reader must not outlive the
    // readRow call that makes it.
    const nlohmann::json& row;
    std::string at;  // JSON pointer of the row
    std::vector<std::string>& errors;
    const std::string& file;
    // Once false it stays false. Reading goes on after a fault so that one pass reports all the
    // faults of a row.
    bool ok = true;

    void fail(std::string_view key, std::string_view what) {
        errors.push_back(file + ": " + at + "/" + std::string(key) + ": " + std::string(what));
        ok = false;
    }
    // An absent key gives nullopt without a fault, while a bad value gives nullopt and faults the
    // row; only `ok` tells the two apart.
    std::optional<float> number(const char* key, double lo, double hi) {
        auto it = row.find(key);
        if (it == row.end()) return std::nullopt;
        // A non-number becomes NaN, which fails both comparisons below. The test must keep its
        // negated form: `v < lo || v > hi` would let NaN through.
        const double v = it->is_number() ? it->get<double>() : NAN;
        if (!(v >= lo && v <= hi)) {
            fail(key, "expected a number in [" + trim(lo) + ", " + trim(hi) + "]");
            return std::nullopt;
        }
        return static_cast<float>(v);
    }
    // Returns an empty string for an absent key and for a fault alike. An optional key may be left
    // out, but if present it must still be a non-empty string.
    std::string text(const char* key, bool required) {
        auto it = row.find(key);
        if (it == row.end()) {
            if (required) fail(key, "missing (expected a string)");
            return {};
        }
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            fail(key, "expected a non-empty string");
            return {};
        }
        return it->get<std::string>();
    }
    // Shortens the six decimals of std::to_string for messages: 0.1 goes from "0.100000" to "0.1",
    // and 60 from "60.000000" through "60." to "60". The point stops the search, so zeros of the
    // whole part stay.
    static std::string trim(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

// Must hold every key readRow reads; one missing here would be reported as unknown and drop each
// row that uses it.
const char* const kKeys[] = {"name", "title", "role", "price", "max_speed", "hull_hp",
                             "hull_threshold", "turret_hp", "turret_threshold", "track_hp", "armour", "reload",
                             "turret_speed", "ap_damage", "shell_speed", "he_damage", "he_speed"};

bool knownKey(const std::string& key) {
    for (const char* k : kKeys)
        if (key == k) return true;
    return false;
}

std::optional<Tank_Figures> readRow(const nlohmann::json& j, const std::string& at, const std::string& file,
                                    std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back(file + ": " + at + ": expected an object");
        return std::nullopt;
    }
    Row_Reader r{j, at, errors, file};
    // An unknown key faults the row, so a misspelt figure is reported instead of quietly leaving
    // the template's value in place.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!knownKey(it.key())) r.fail(it.key(), "unknown key");
    Tank_Figures f;
    f.Name = r.text("name", true);
    f.Title = r.text("title", true);
    f.Role = r.text("role", false);
    // The upper bound of 1e9 fits an int, so the cast cannot overflow. A price of 99.5 is faulted,
    // and a row without a price costs 0.
    if (auto p = r.number("price", 0, 1e9)) {
        if (*p != std::floor(*p)) r.fail("price", "expected whole coins");
        f.Price = static_cast<int>(*p);
    }
    f.Max_Speed = r.number("max_speed", 0.5, 60);
    f.Hull_HP = r.number("hull_hp", 1, 1e6);
    f.Hull_Threshold = r.number("hull_threshold", 0, 1e6);
    f.Turret_HP = r.number("turret_hp", 1, 1e6);
    f.Turret_Threshold = r.number("turret_threshold", 0, 1e6);
    f.Track_HP = r.number("track_hp", 1, 1e6);
    f.Reload = r.number("reload", 0.1, 120);
    f.Turret_Speed = r.number("turret_speed", 1, 360);
    f.AP_Damage = r.number("ap_damage", 0, 1e6);
    f.Shell_Speed = r.number("shell_speed", 10, 3000);
    f.HE_Damage = r.number("he_damage", 0, 1e6);
    f.HE_Speed = r.number("he_speed", 10, 3000);
    // Only the factors can be checked here; whether the plates exist is known first in Apply,
    // which has the tank.
    if (auto a = j.find("armour"); a != j.end()) {
        if (!a->is_object()) r.fail("armour", "expected an object of plate name: AP damage factor");
        else
            for (auto it = a->begin(); it != a->end(); ++it) {
                const double v = it.value().is_number() ? it.value().get<double>() : NAN;
                if (!(v >= 0 && v <= 10)) r.fail("armour/" + it.key(), "expected a factor in [0, 10]");
                else f.Armour[it.key()] = static_cast<float>(v);
            }
    }
    if (!r.ok) return std::nullopt;
    return f;
}

// Returns an empty table when the file cannot be read or parsed. Get caches that too, so the file
// is not tried again until Reload.
Tank_Table load() {
    const std::string file = platform::AssetFile(kAsset);
    std::string text, why;
    std::vector<std::string> errors;
    Tank_Table table;
    if (!platform::ReadTextFile(file, text, &why)) {
        platform::Log::Error(file + ": " + why + "; tanks keep their templates' figures");
        return table;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        platform::Log::Error(file + ": not valid JSON; tanks keep their templates' figures");
        return table;
    }
    table = Tank_Table::Parse(doc, file, errors);
    for (const std::string& e : errors) platform::Log::Error(e);
    return table;
}

// Initialising this constant is what registers the processor; its value is not used.
const bool registered = [] {
    platform::AddTreeProcessor(kProcessor, &Tank_Table::Build_Tree);
    return true;
}();

}  // namespace

const Tank_Table& Tank_Table::Get() {
    // The reference, and any row pointer found through it, lasts until Reload destroys the cached
    // table.
    if (!current()) current() = load();
    return *current();
}

void Tank_Table::Reload() { current().reset(); }

Tank_Table Tank_Table::Parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors) {
    Tank_Table table;
    auto tanks = doc.is_object() ? doc.find("tanks") : doc.end();
    if (!doc.is_object() || tanks == doc.end() || !tanks->is_array()) {
        errors.push_back(file + ": expected an object with \"tanks\": [rows...]");
        return table;
    }
    // Unlike an unknown key inside a row, one at the top level is reported without costing any
    // rows.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "tanks" && it.key() != "comment") errors.push_back(file + ": /" + it.key() + ": unknown key");
    for (size_t i = 0; i < tanks->size(); ++i) {
        const std::string at = "/tanks/" + std::to_string(i);
        std::optional<Tank_Figures> row = readRow((*tanks)[i], at, file, errors);
        if (!row) continue;
        // The first accepted row keeps the name. A faulty row was never stored, so a later row of
        // the same name can still take its place.
        if (table.Find(row->Name)) {
            errors.push_back(file + ": " + at + "/name: '" + row->Name + "' is already a row");
            continue;
        }
        table.rows_.push_back(std::move(*row));
    }
    return table;
}

// Compares names exactly, case included, and returns null when there is no match. The pointer
// leads into `rows_`, so it must not outlive the table.
const Tank_Figures* Tank_Table::Find(std::string_view name) const {
    for (const Tank_Figures& row : rows_)
        if (row.Name == name) return &row;
    return nullptr;
}

void Tank_Table::Apply(const Tank_Figures& row, platform::GameObject& root) {
    // A figure the row leaves out keeps the part's present value.
    auto set = [](float& field, const std::optional<float>& v) {
        if (v) field = *v;
    };
    for (Drive_Control_CS* drive : root.GetComponentsInChildren<Drive_Control_CS>(true))
        set(drive->Max_Speed, row.Max_Speed);
    for (Damage_Control_Center_CS* center : root.GetComponentsInChildren<Damage_Control_Center_CS>(true)) {
        set(center->MainBody_HP, row.Hull_HP);
        set(center->MainBody_Damage_Threshold, row.Hull_Threshold);
        set(center->Left_Track_HP, row.Track_HP);
        set(center->Right_Track_HP, row.Track_HP);
        for (TurretDamageControlProp& turret : center->Turret_Props) {
            set(turret.hitPoints, row.Turret_HP);
            set(turret.damageThreshold, row.Turret_Threshold);
        }
    }
    const auto plates = root.GetComponentsInChildren<Damage_Control_09_Armor_Collider_CS>(true);
    for (const auto& [plate, factor] : row.Armour) {
        // Every plate with the name takes the factor, so several may share one; the error is only
        // for a name that matches none.
        bool found = false;
        for (Damage_Control_09_Armor_Collider_CS* p : plates)
            if (p->gameObject().name() == plate) {
                p->Damage_Multiplier = factor;
                found = true;
            }
        if (!found)
            platform::Log::Error("tank '" + root.name() + "' has no armour plate '" + plate + "' that the tank table's row '" +
                                 row.Name + "' sets");
    }
    // The row gives the seconds the player waits, while Reload_Time is kept multiplied by
    // Loading_Speed: at a speed of 2, a reload of 6 would be stored as 12.
    for (Cannon_Fire_CS* gun : root.GetComponentsInChildren<Cannon_Fire_CS>(true))
        if (row.Reload) gun->Reload_Time = *row.Reload * Cannon_Fire_CS::Loading_Speed;
    for (Turret_Horizontal_CS* turret : root.GetComponentsInChildren<Turret_Horizontal_CS>(true))
        set(turret->Speed_Mag, row.Turret_Speed);
    for (Bullet_Generator_CS* muzzle : root.GetComponentsInChildren<Bullet_Generator_CS>(true)) {
        set(muzzle->Attack_Point, row.AP_Damage);
        set(muzzle->Initial_Velocity, row.Shell_Speed);
        set(muzzle->Attack_Point_HE, row.HE_Damage);
        set(muzzle->Initial_Velocity_HE, row.HE_Speed);
    }
}

void Tank_Table::Build_Tree(platform::GameObject& root) {
    for (Tank_Row_CS* named : root.GetComponentsInChildren<Tank_Row_CS>(true)) {
        if (named->applied) continue;
        // Set before the lookup, so a tank whose row is missing is reported once and not tried
        // again.
        named->applied = true;
        const Tank_Figures* row = Get().Find(named->Tank);
        if (!row) {
            platform::Log::Error("tank '" + named->gameObject().name() + "' names the row '" + named->Tank +
                                 "', which the tank table (" + platform::AssetFile(kAsset) +
                                 ") does not have; it keeps its template's figures");
            continue;
        }
        // Starts at the tank's own object, not the tree's root, so tanks side by side in one tree
        // each get their own row.
        Apply(*row, named->gameObject());
    }
}

}  // namespace Varnak::Ostrak
