#pragma once
// A tank's identity on its root: selectable number and side, and whether it is the player's.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class ID_Settings_CS : public platform::Component {
public:
    int Tank_ID = 1;           ///< selectable number; 0 = never selectable; holds the granted number after start
    int Relationship = 0;      ///< side: 0 friendly, 1 hostile, 2 landmark
    bool Is_Selected = false;  ///< true while this is the player's tank
    int currentID = 1;         ///< the registry's current number as last told to this tank

    void Start() override;

    void Initialize();
    /// Stores the registry's number, recomputes the selection and tells the tank.
    void Receive_Current_ID(int currentID);
    /// "Selected"(Is_Selected) over the whole tank.
    void Broadcast_Selection_Condition();
    /// After a respawn rebuilt the tank: the new parts learn the unchanged selection.
    void Respawned();
    /// Before the tank is removed for good: frees its number.
    void Prepare_Removing();
};

}  // namespace Varnak::Ostrak
