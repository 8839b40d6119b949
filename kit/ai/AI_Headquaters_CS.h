#pragma once
// The scene's headquarters: keeps the friendly and hostile rosters and, every Order_Interval, offers
// each AI tank that sees nothing the nearest enemy its eye can see.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class AI_Headquaters_Helper_CS;
class ID_Settings_CS;

using AI_Roster = std::vector<platform::Ref<AI_Headquaters_Helper_CS>>;

class AI_Headquaters_CS : public platform::Component {
public:
    float Order_Interval = 3.0f;   ///< s between assignment passes
    AI_Roster friendlyTanksList;   ///< relationship 0, in registration order
    AI_Roster hostileTanksList;    ///< relationship 1, in registration order
    float orderCount = 0;          ///< s since the last pass

    void Update() override;
    void Receive_Helpers(AI_Headquaters_Helper_CS* helperScript);
    void Remove_From_List(AI_Headquaters_Helper_CS* helperScript);
    void Count_Order_Interval();
    void Give_Order();
    /// Offers targets from team B to the AI tanks of team A.
    void Assign_Target(AI_Roster& teamA, AI_Roster& teamB);
};

/// Registers a tank (the player's too) with the headquarters and tells it where the body and brain are.
class AI_Headquaters_Helper_CS : public platform::Component {
public:
    float Visibility_Upper_Offset = 1.5f;              ///< m above the body others aim their sight at
    platform::Ref<ID_Settings_CS> ID_Script;
    platform::Ref<platform::Transform> Body_Transform; ///< the first rigid body below the root
    platform::Ref<class AI_CS> AI_Script;              ///< the tank's brain; none for the player's tank

    void Start() override;
    void OnDestroy() override;
    void Get_Components();
    void Send_Reference();
    void Respawned();
    void Prepare_Removing();

private:
    bool warnedNoBody = false;
    bool registered = false;
};

/// A component with no behaviour that nothing looks for.
class AI_Semi_CS : public platform::Component {};

}  // namespace Varnak::Ostrak
