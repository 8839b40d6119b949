#pragma once
// One mission level as authored: a file under assets/levels/ that names its environment, places
// the player, lists its objectives and holds the level's own objects (spawn events, trigger
// volumes, waypoints, message events) in the scene file format. The mission handler reads it and
// builds it into the running scene.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/data/loader.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace Varnak::Ostrak {

/// Objective kinds; only Kill is counted, the others are won by the level's events.
enum class ObjectiveTypes : int { Secure = 0, Kill = 1, Rescue = 2 };

struct Objective {
    ObjectiveTypes type = ObjectiveTypes::Secure;
};

struct Mission_Level {
    std::string file;                          ///< where it was read from, for messages
    std::string title;                         ///< "Village raid"
    std::string MissionStatement;              ///< the objective as the player reads it
    std::string environment;                   ///< environment template asset; empty: none
    platform::Vector3 environmentPosition;     ///< where the environment is placed
    std::vector<Objective> All;                ///< the objectives, in order
    int kills = 0;                             ///< kills the first kill objective needs
    int reward = 1000;                         ///< coins paid by "Next"
    float timer = 0.0f;                        ///< s on the countdown; 0: no countdown shown
    platform::Vector3 playerPosition;          ///< where the player's tank starts
    platform::Quaternion playerRotation;
    std::string FailPanelEvent;                ///< path of the event watching the player's tank die
    std::string TriggerEnterEvent;             ///< path of the area event the player's tank triggers
    std::vector<std::string> CurrentEnemy;     ///< paths of the enemies' spawn events
    bool enemiesFollowPlayer = false;          ///< the spawned enemies escort (hunt) the player
    nlohmann::json objects = nlohmann::json::array();  ///< the level's own objects, scene format

    /// The asset name of level `n`: "levels/level_<n>".
    static std::string Asset(int n);

    /// Reads and checks a level file. Every fault is one error naming the file and JSON pointer;
    /// on any fault it returns false and `out` must not be used.
    static bool Read(const std::string& file, Mission_Level& out, std::vector<platform::LoadError>& errors);
    /// The same from text already read.
    static bool Parse(std::string_view text, const std::string& file, Mission_Level& out,
                      std::vector<platform::LoadError>& errors);

    /// Builds the level's objects into `scene`; returns the roots made (none when the objects
    /// have an error, which is reported like any scene file's).
    std::vector<platform::GameObject*> Build_Objects(platform::Scene& scene, std::vector<platform::LoadError>& errors) const;
    /// The object at a level path ("Events/Lost") among `roots`, shown or not; null when absent.
    static platform::GameObject* Find(const std::vector<platform::GameObject*>& roots, std::string_view path);
};

}  // namespace Varnak::Ostrak
