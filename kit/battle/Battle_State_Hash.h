#pragma once
// A fingerprint of a battle's state, for replays to check themselves: every body's position and
// rotation, every tank's hit points and the store's values, hashed bit for bit. Split by tank, so
// a replay that parts from its recording can say which tank went another way first.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Scene;
}

namespace Varnak::Ostrak {

struct Battle_State_Hash {
    uint64_t world = 0;                                   ///< bodies that belong to no tank
    uint64_t store = 0;                                   ///< the stored values
    std::vector<std::pair<std::string, uint64_t>> tanks;  ///< per tank root, in scene order: its bodies and hit points

    static Battle_State_Hash Of(platform::Scene& scene);
    /// 16 hexadecimal digits.
    static std::string Text(uint64_t hash);
};

}  // namespace Varnak::Ostrak
