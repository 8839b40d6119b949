#pragma once
// The tank table (settings/tanks): every tank's figures, price and card texts in one data file.
// Trees are built to it as they load: a root with Tank_Row_CS gets its row's figures before any
// Awake, so the hull, guns, armour and the garage card all read the same numbers.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class GameObject;
}

namespace Varnak::Ostrak {

/// One row. A figure left out keeps the tank template's own value.
struct Tank_Figures {
    std::string Name;                    ///< row key, as Tank_Row_CS names it
    std::string Title;                   ///< the tank's name on its card
    std::string Role;                    ///< one line under the title
    int Price = 0;                       ///< coins in the garage
    std::optional<float> Max_Speed;      ///< m/s
    std::optional<float> Hull_HP;        ///< hull hit points
    std::optional<float> Hull_Threshold; ///< hull hits below this do nothing
    std::optional<float> Turret_HP;      ///< hit points of every turret
    std::optional<float> Turret_Threshold; ///< turret hits below this do nothing
    std::optional<float> Track_HP;       ///< hit points of each track
    std::map<std::string, float, std::less<>> Armour;  ///< armour plate object name -> AP damage factor
    std::optional<float> Reload;         ///< s between shots of one gun, as the player waits them
    std::optional<float> Turret_Speed;   ///< deg/s, turret traverse
    std::optional<float> AP_Damage;      ///< armour-piercing damage at the muzzle
    std::optional<float> Shell_Speed;    ///< m/s, armour-piercing muzzle velocity
    std::optional<float> HE_Damage;      ///< high-explosive damage at the burst centre
    std::optional<float> HE_Speed;       ///< m/s, high-explosive muzzle velocity
};

class Tank_Table {
public:
    /// The table of the assets folder, read on first use (and again after Reload).
    static const Tank_Table& Get();
    /// Forgets the read table (tests that point the assets folder elsewhere).
    static void Reload();

    /// Reads a table document; every fault is one line "file: /json/pointer: message" in `errors`,
    /// and a faulty row is left out whole.
    static Tank_Table Parse(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors);

    const Tank_Figures* Find(std::string_view name) const;
    const std::vector<Tank_Figures>& Rows() const { return rows_; }

    /// Writes the row's figures onto the tank below `root`; a plate the row names that the tank
    /// lacks is an error naming both.
    static void Apply(const Tank_Figures& row, platform::GameObject& root);
    /// Builds every not yet built Tank_Row_CS tank of a loaded tree (the loader's tree processor).
    static void Build_Tree(platform::GameObject& root);

private:
    std::vector<Tank_Figures> rows_;
};

}  // namespace Varnak::Ostrak
