#pragma once
// The player's progress as integer keys of the store (0 when absent), and the one way coins and
// counters are added to so that no sum can overflow.
#include <string_view>

namespace Varnak::Ostrak {

struct Progress_Keys {
    static constexpr const char* first = "first";                  ///< 1 once the first-run grant was given
    static constexpr const char* EarnCoins = "EarnCoins";          ///< the coin balance
    static constexpr const char* unlocked = "unlocked";            ///< mission level to play, from 0; highest open level
    static constexpr const char* Player = "Player";                ///< the chosen tank, from 0
    static constexpr const char* TotalEarning = "TotalEarning";    ///< second coin counter, fed by the free-cash action
    static constexpr const char* Player7 = "Player7";              ///< unlock flag of a seventh tank
    static constexpr const char* GlobalKill = "GlobalKill";        ///< kills counted toward objectives
    static constexpr const char* currentlevelobjkill = "currentlevelobjkill";  ///< kills missing for the objective
    static constexpr const char* Ist = "Ist";                      ///< first-level auto-aim hint shown
    static constexpr const char* Istok = "Istok";                  ///< second first-level objective button pressed
    static constexpr const char* second = "second";                ///< camera swipe hint shown
    static constexpr const char* for_ = "for";                     ///< auto-aim hint animation played
    // "tutorial", "tutor", "firsttime" and "Slide" belong to the hint surface (Tutorial_Keys).

    /// The unlock flag of tank `n` (0..5 give "Player1".."Player6", 6 gives "Player7"); empty beyond.
    static std::string_view Unlock_Flag(int n);

    /// a + b, held at the int range's ends instead of overflowing.
    static int Saturating_Add(int a, int b);
    /// Adds `delta` to a stored key with saturation; returns the stored value.
    static int Add(std::string_view key, int delta);
    /// Reads a key that indexes a list of `count` entries: outside 0..count-1 it reads as 0 and an
    /// error is logged once per key and value.
    static int Index(std::string_view key, int count);
};

}  // namespace Varnak::Ostrak
