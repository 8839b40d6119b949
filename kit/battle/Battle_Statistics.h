#pragma once
// What happened in one battle, for the battle simulator's reports: per tank the shots, hits,
// damage dealt and taken, kills, distance driven and time stuck, and which side won. Fed with the
// trace's events as they happen and a look at the tanks after every frame. A mission level is
// decided by its own outcome (complete or failed), any other battle by a side wiped out.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/math/vector.h"

namespace platform {
class Scene;
}

namespace Varnak::Ostrak {

class Battle_Statistics {
public:
    static constexpr float stuckSpeed = 0.5f;      ///< m/s, a tank ordered to move but slower than this is stuck
    static constexpr float stuckAfter = 1.0f;      ///< s of that before the time counts as stuck
    static constexpr float decisionHold = 3.0f;    ///< s a side must stay wiped out (late spawns may still come)

    /// What settled the battle.
    enum class Decision { None, Mission, Side_Wipe };

    /// A trace event: "shot", "hit" (with "by"), "level" (the scene plays a mission level),
    /// "mission" (its outcome), the rest ignored.
    void Event(const nlohmann::json& event);
    /// After each frame: `time` is the game time, `dt` the frame's game time.
    void Frame(platform::Scene& scene, double time, float dt);
    /// A mission level showed its outcome, or (in a battle without a level) one side has been
    /// wiped out for `decisionHold` seconds while the other stands.
    bool decided() const { return decidedAt >= 0; }
    Decision decided_by() const { return decision; }
    /// {"winner": "friendly"|"hostile"|"none", "decided_by": "mission"|"side wipe"|"time limit",
    ///  "duration": s, "level": n (mission levels only), "tanks": [...]}.
    nlohmann::json Report(double endTime) const;

    /// Side names by relationship: 0 friendly, 1 hostile.
    static const char* Side_Name(int relationship);

    /// A win rate over runs with its 95 % Wilson score interval (sound at small counts and near 0 or 1).
    struct Rate {
        double rate = 0, low = 0, high = 1;
    };
    static Rate Wilson_Interval(int wins, int runs);

private:
    struct Tank {
        std::string name;
        int side = -1;
        int shots = 0, hits = 0, kills = 0;
        double damageDealt = 0, damageTaken = 0;
        double distance = 0, stuck = 0, stuckRun = 0;
        platform::Vector3 last;
        bool seen = false;      // position sampled at least once
        bool alive = true;
        bool present = false;   // found in the scene on the last frame
        std::string lastHitter;
    };
    Tank& tank(const std::string& name);

    std::vector<Tank> tanks;    // in order of first appearance
    std::vector<std::pair<std::string, std::string>> hitThisFrame;  // (shooter, target): a blast is one hit
    double wipedSince = -1;     // game time a side was first found wiped out
    int wipedSide = -1;
    double decidedAt = -1;
    int winner = -1;
    Decision decision = Decision::None;
    int level = -1;             // the mission level played, from its "level" event
    int missionOutcome = -1;    // the side the level's outcome gave the win, until the next frame
};

}  // namespace Varnak::Ostrak
