/*
 * Keeps one record per tank name and fills it from two directions: Event adds shots, hits and
 * damage as they are reported, while Frame samples the scene for position, life, kills and the
 * outcome. Events between two Frame calls count as one frame, because Frame empties hitThisFrame.
 * Once a result is set it stays fixed, though the tank figures go on being updated. Report can be
 * called at any time and falls back to the given end time while nothing is decided.
 */
#include "kit/battle/Battle_Statistics.h"

#include <algorithm>
#include <cmath>

#include "kit/ai/AI_CS.h"
#include "kit/battle/ID_Settings_CS.h"
#include "kit/battle/Respawn_Controller_CS.h"
#include "kit/damage/Damage_Control_Center_CS.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace Varnak::Ostrak {

namespace {
std::string text(const nlohmann::json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing, non-numeric or non-finite value reads as 0, so one bad entry cannot turn a running
// sum into NaN.
double number(const nlohmann::json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return std::isfinite(v) ? v : 0;
}

// Three decimals: the report reads cleanly and stays exactly the same from run to run.
double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }
}  // namespace

const char* Battle_Statistics::Side_Name(int relationship) {
    switch (relationship) {
    case 0: return "friendly";
    case 1: return "hostile";
    default: return "none";
    }
}

Battle_Statistics::Rate Battle_Statistics::Wilson_Interval(int wins, int runs) {
    constexpr double z = 1.959963985;  // two-sided 95 % normal quantile
    // Without runs the default comes back: rate 0 with the interval 0 to 1, meaning nothing is
    // known.
    if (runs <= 0) return {};
    const double n = runs, p = std::clamp(wins / n, 0.0, 1.0), z2 = z * z;
    // For 5 wins in 10 runs the centre is 0.5 and the half width about 0.263, giving roughly 0.237
    // to 0.763.
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Finds the record by name or appends one. Appending may move the whole vector, so a reference
// held from an earlier call can become invalid.
Battle_Statistics::Tank& Battle_Statistics::tank(const std::string& name) {
    for (Tank& t : tanks)
        if (t.name == name) return t;
    tanks.push_back({});
    tanks.back().name = name;
    return tanks.back();
}

void Battle_Statistics::Event(const nlohmann::json& e) {
    if (!e.is_object()) return;
    const std::string kind = text(e, "kind");
    if (kind == "shot") {
        const std::string name = text(e, "tank");
        if (!name.empty()) ++tank(name).shots;
    } else if (kind == "hit") {
        const std::string target = text(e, "tank");
        const std::string by = text(e, "by");
        if (target.empty() || by.empty() || target == by) return;  // a wall, or its own blast
        const double damage = number(e, "damage");
        Tank& shooter = tank(by);
        const std::pair<std::string, std::string> pair{by, target};
        // A blast that reports 40, 30 and 10 damage on one target within a frame makes one hit but
        // 80 damage.
        if (std::find(hitThisFrame.begin(), hitThisFrame.end(), pair) == hitThisFrame.end()) {
            hitThisFrame.push_back(pair);
            ++shooter.hits;
        }
        shooter.damageDealt += damage;
        // Fetched only after the last use of shooter, because this call may append a record and
        // move the others.
        Tank& hurt = tank(target);
        hurt.damageTaken += damage;
        if (hurt.alive) hurt.lastHitter = by;
    } else if (kind == "level") {
        auto n = e.find("number");
        // A level event without a whole number still marks a mission level, as level 0; only -1
        // means no level.
        level = n != e.end() && n->is_number_integer() ? n->get<int>() : 0;
    } else if (kind == "mission" && level >= 0 && missionOutcome < 0) {
        // The first outcome shown is the one the player sees.
        const std::string outcome = text(e, "outcome");
        if (outcome == "complete") missionOutcome = 0;
        else if (outcome == "failed") missionOutcome = 1;
    }
}

void Battle_Statistics::Frame(platform::Scene& scene, double time, float dt) {
    hitThisFrame.clear();
    for (Tank& t : tanks) t.present = false;
    int standing[2] = {0, 0};
    bool fielded[2] = {false, false};
    for (Damage_Control_Center_CS* center : scene.FindObjectsOfType<Damage_Control_Center_CS>()) {
        platform::GameObject& root = center->Tank_Root().gameObject();
        const auto* id = root.GetComponent<ID_Settings_CS>();
        if (!id) continue;
        Tank& t = tank(root.name());
        t.side = id->Relationship;
        t.present = true;
        const bool alive = !center->isDead;
        // Credited only on the change from alive to dead, so t.alive must still hold last frame's
        // state here. The hitter got its record in Event, so this lookup does not grow the vector
        // while t is in use.
        if (t.alive && !alive && !t.lastHitter.empty()) ++tank(t.lastHitter).kills;
        if (alive && !t.alive) t.lastHitter.clear();  // rebuilt
        t.alive = alive;

        const platform::Vector3 p = center->transform().position();
        // The first sighting only stores a position; otherwise the way from the origin would count
        // as driven.
        if (alive && t.seen) {
            const float dx = p.x - t.last.x, dz = p.z - t.last.z;
            const double step = std::sqrt(dx * dx + dz * dz);
            t.distance += step;
            const auto* brain = root.GetComponentInChildren<AI_CS>();
            const bool ordered = brain && std::fabs(brain->Speed_Order) > 0.1f;
            if (ordered && dt > 0 && step / dt < stuckSpeed) {
                // With frames of 0.25 s, the first three add nothing, the fourth adds the whole
                // 1.0 s, and each one after that adds 0.25 s.
                t.stuckRun += dt;
                // The stretch counts from its start once it has lasted long enough.
                if (t.stuckRun >= stuckAfter) t.stuck += t.stuckRun - dt < stuckAfter ? t.stuckRun : dt;
            } else {
                t.stuckRun = 0;
            }
        }
        // Updated for dead tanks too, so a wreck that is pushed does not add to the distance
        // later.
        t.last = p;
        t.seen = true;

        if (t.side == 0 || t.side == 1) {
            fielded[t.side] = true;
            const auto* respawn = root.GetComponentInChildren<Respawn_Controller_CS>();
            // A destroyed tank with respawns left still holds its side up.
            if (alive || (respawn && respawn->Respawn_Times > 0)) ++standing[t.side];
        }
    }
    // A tank no longer in the scene was removed: it is out.
    for (Tank& t : tanks)
        if (!t.present && t.alive && t.seen) t.alive = false;

    if (decided()) return;
    if (missionOutcome >= 0) {
        decidedAt = time;
        // The outcome was stored as the number of the winning side, so it needs no conversion.
        winner = missionOutcome;
        decision = Decision::Mission;
        return;
    }
    // A level's enemies may come late, its allies arrive, its clock run out: only its outcome counts.
    if (level >= 0) return;
    int wiped = -1;
    // Both sides need a tank in the scene, dead or alive; a battle with only one side present has
    // no wipe. The value 2 means both are down.
    if (fielded[0] && fielded[1]) {
        if (standing[0] == 0 && standing[1] == 0) wiped = 2;
        else if (standing[0] == 0) wiped = 0;
        else if (standing[1] == 0) wiped = 1;
    }
    if (wiped < 0) {
        wipedSince = -1;
        return;
    }
    // The hold starts anew when the wiped side changes, for example when the second side falls
    // too.
    if (wipedSince < 0 || wipedSide != wiped) {
        wipedSince = time;
        wipedSide = wiped;
    }
    if (time - wipedSince >= decisionHold) {
        // The result is dated to the start of the wipe: a side down since 60 s is decided at 63 s
        // with a duration of 60 s. With side 0 wiped the winner is 1; with both wiped it is -1,
        // reported as "none".
        decidedAt = wipedSince;
        winner = wiped == 2 ? -1 : 1 - wiped;
        decision = Decision::Side_Wipe;
    }
}

nlohmann::json Battle_Statistics::Report(double endTime) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Tank& t : tanks) {
        if (t.side < 0) continue;  // named by an event but never found in the scene
        list.push_back({{"name", t.name},
                        {"side", Side_Name(t.side)},
                        {"survived", t.alive},
                        {"shots", t.shots},
                        {"hits", t.hits},
                        {"damage_dealt", rounded(t.damageDealt)},
                        {"damage_taken", rounded(t.damageTaken)},
                        {"kills", t.kills},
                        {"distance", rounded(t.distance)},
                        {"stuck_seconds", rounded(t.stuck)}});
    }
    const char* by = decision == Decision::Mission ? "mission" : decision == Decision::Side_Wipe ? "side wipe" : "time limit";
    nlohmann::json report = {{"winner", decided() ? Side_Name(winner) : "none"},
                             {"decided_by", by},
                             {"duration", rounded(decided() ? decidedAt : endTime)},
                             {"tanks", std::move(list)}};
    if (level >= 0) report["level"] = level;
    return report;
}

}  // namespace Varnak::Ostrak
