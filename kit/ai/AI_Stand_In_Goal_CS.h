#pragma once
// Where the AI stand-in in the player's seat heads while its brain has nothing in sight, as an
// average player would: with the tank it must escort while an area event waits for that tank, into
// an area that waits for the player, else toward the nearest enemy the HUD marks. The brain does the
// rest (the route, the fight, stopping to fire); its reach is set from the tank's own gun, and it
// loads HE against a tank whose front plate its AP round cannot get through, as the garage cards tell.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace Varnak::Ostrak {

class AI_CS;
class AI_Settings_CS;

class AI_Stand_In_Goal_CS : public platform::Component {
public:
    static constexpr float Goal_Interval = 1.0f;     ///< s between looks at the goal
    static constexpr float Replan_Distance = 15.0f;  ///< m a goal moves before the route is planned again
    static constexpr float Sight_Radius = 500.0f;    ///< m a player picks out a tank at
    static constexpr float Escort_Lead = 40.0f;      ///< m ahead of an escorted tank, toward where it goes
    static constexpr float Escort_Offset = 10.0f;    ///< m to the side of its course

    enum class Goal { None, Escort, Area, Enemy };

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// What it heads for now, and the point it drives to.
    Goal goal() const { return current; }
    platform::Vector3 goal_point() const { return point; }

    /// The fight distances of a gun whose fastest shell leaves at `shellSpeed` m/s: opens fire
    /// within `reach`, closes in to `approach` and stops there to fire.
    struct Reach {
        float reach = 0, approach = 0;
    };
    static Reach Gun_Reach(float shellSpeed);

    /// Looks for the goal now (tests; Update does it every Goal_Interval).
    void Choose_Goal();
    /// The shell for the brain's target now: 1 (HE) when an AP hit on its front plate would fall
    /// below its hull's threshold and an HE hit would not, else 0 (AP).
    int Shell_For_Target() const;

private:
    void Set_Reach();
    void Head_For(Goal kind, const platform::Vector3& p);
    void Escort(platform::Transform& tank, const platform::Vector3& destination);
    void Hold();
    void Load_Shell();

    Goal current = Goal::None;
    platform::Vector3 point;
    platform::Ref<platform::Transform> escorted;
    platform::Ref<platform::GameObject> pack;  ///< a one-waypoint pack the brain patrols
    float wait = 0;
};

}  // namespace Varnak::Ostrak
