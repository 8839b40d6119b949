#pragma once
// On each tank root: brings a destroyed tank back by rebuilding everything below the root from its
// template at a free spawn point while respawns are left, and removes a final wreck after a delay.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

/// The test a spawn point passes before a tank is built on it, shared by respawns and spawn events.
struct Spawn_Point_Check {
    /// True while a live hull (not `ownRoot`'s) or a wreck that will come back lies within 5 m of
    /// `position`. Final wrecks there are told to go at once and `anyTankRemoved` is set.
    static bool Occupied(const platform::Vector3& position, const platform::Transform* ownRoot, bool& anyTankRemoved);
    /// `position` moved onto the ground at its x and z: the highest static surface at or below it,
    /// or, when it lies inside or under the ground, the surface above it; unchanged where no static
    /// surface lies within `kGroundSearch` m above or below it. A tank is built with its root on the ground.
    static platform::Vector3 On_Ground(const platform::Vector3& position);
    static constexpr float kGroundSearch = 500.0f;  ///< m
};

class Respawn_Controller_CS : public platform::Component {
public:
    platform::Ref<platform::GameObject> This_Prefab;        ///< template the tank is rebuilt from
    int Respawn_Times = 0;                                   ///< respawns left; one is spent per rebuild
    float Auto_Respawn_Interval = 10.0f;                     ///< s from destruction to the automatic rebuild
    bool Remove_After_Death = false;                         ///< remove the tank after its final destruction
    float Remove_Interval = 30.0f;                           ///< s from final destruction to removal
    platform::Ref<platform::Transform> Respawn_Point_Pack;   ///< its children are the candidate spawn points
    platform::Ref<platform::Transform> Respawn_Target;       ///< with a pack: rebuild at the point farthest from it

    platform::Ref<platform::Transform> thisTransform;        ///< the tank root
    bool isAutoRespawning = false;                           ///< waiting out Auto_Respawn_Interval
    platform::Vector3 respawnPos;                            ///< pose of the next rebuild
    platform::Quaternion respawnRot;
    std::vector<platform::Ref<platform::Transform>> respawnPoints;  ///< the pack's children in child order
    bool isAnyTankRemoved = false;                           ///< the last point check sent a wreck away
    bool isSelected = true;                                  ///< the tank is the player's

    void Awake() override;
    void Update() override;

    void MainBody_Destroyed_Linkage();
    void Selected(bool selected);
    void Pause(bool isPaused);

    /// Return on the selected tank: rebuild now (live or wreck), spending a respawn.
    void Manual_Respawn();
    /// Starts waiting for a free spawn point; ignored while a rebuild is already pending.
    void Respawn();
    bool Detect_Tank();
    void Get_Farthest_Point();
    void Spawn_Tank();

    platform::Routine Auto_Respawn();
    platform::Routine Check_Spawning_Point();
    /// Removes the whole tank after `delay` s, unless it is the player's when asked.
    platform::Routine Remove_Tank(float delay);

    bool Respawn_Pending() const { return isRespawnPending; }
    bool Removal_Pending() const { return isRemoving; }

private:
    bool isRespawnPending = false;  // one rebuild at a time, from either path
    bool isRemoving = false;        // one removal at a time; later requests can only bring it forward
    float removeDueTime = 0.0f;
    int removalSerial = 0;          // a rebuild ends the removal that was waiting
};

}  // namespace Varnak::Ostrak
