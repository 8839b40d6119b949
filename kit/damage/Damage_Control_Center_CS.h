#pragma once
// The tank's hit points: hull, every turret and both tracks. Receivers report hits here; the
// centre applies thresholds and runs the destruction of a turret, a track or the whole tank.
#include <vector>

#include "kit/damage/TurretDamageControlProp.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class Damage_Control_Center_CS : public platform::Component {
public:
    float MainBody_HP = 1000.0f;                ///< hull hit points
    float Left_Track_HP = 1000.0f;              ///< left track hit points
    float Right_Track_HP = 1000.0f;             ///< right track hit points
    float MainBody_Damage_Threshold = 100.0f;   ///< hull hits below this are ignored
    float Track_Damage_Threshold = 50.0f;       ///< track hits below this are ignored
    platform::Ref<platform::GameObject> Destroyed_Effect;  ///< effect attached to the hull of a destroyed tank
    platform::Vector3 Destroyed_Effect_Offset;  ///< its offset along the hull's right, up and forward axes, m
    int Turret_Num = 1;                         ///< designer count of turret entries (the list governs)
    std::vector<TurretDamageControlProp> Turret_Props;  ///< one per turret; entry 0 is the main turret

    float Initial_Body_HP = 0.0f;         ///< start values for the hit-point bars
    float Initial_Turret_HP = 0.0f;       ///< entry 0
    float Initial_Left_Track_HP = 0.0f;
    float Initial_Right_Track_HP = 0.0f;
    platform::Ref<platform::Transform> bodyTransform;  ///< the hull (own object)
    platform::Ref<platform::Component> selfHPBarsScript;  ///< the player's own hit-point bars
    platform::Ref<platform::Component> aiScript;          ///< the tank's AI brain (AI tanks only)
    bool isDead = false;                  ///< the tank has been destroyed

    /// Damage types of Receive_Damage.
    static constexpr int Hull = 0, Turret = 1, Physics_Track = 2, Track_Collider = 3;

    void Start() override;

    /// True only when this damage destroyed the part (for the hull or main turret: the tank).
    bool Receive_Damage(float damage, int type, int index);

    void Selected(bool selected);
    void Get_Input_Type(int inputType);

    /// The tank's root: the hull's parent (the hull itself when it has none).
    platform::Transform& Tank_Root() const;

private:
    void Find_Turret_Bases();
    bool MainBody_Damaged(float damage);
    bool Turret_Damaged(float damage, int index);
    bool Track_Damaged(float damage, int index);
    void Track_Destroyed(bool isLeft);
    void Turret_Destroyed(int index);
    void MainBody_Destroyed();
    void Drop_Coin();
    void Add_NavMesh_Obstacle();
    platform::Routine Release_Constraints();
    void Trace_Destroyed(const char* part, int index) const;
};

}  // namespace Varnak::Ostrak
