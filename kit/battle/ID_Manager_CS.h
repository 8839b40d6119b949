#pragma once
// The scene's tank registry: unique selectable numbers, the player's current number, and the
// keys that step through the selectable tanks.
#include <vector>

#include "platform/core/component.h"

namespace Varnak::Ostrak {

class ID_Manager_CS : public platform::Component {
public:
    std::vector<bool> selectableTanksList;  ///< slot i: number i+1 is held by a live tank; only grows
    int currentID = 1;                      ///< number of the player's tank (>= 1; its slot may be free)

    void Update() override;

    /// Registers a tank and returns the number it is to use (0 stays 0: not selectable).
    int Get_Proper_ID(int tempID);
    /// Frees a number; freeing the current one makes 1 current and tells every tank.
    void Remove_ID(int removedID);
    /// Reads the three selection keys, first one down wins.
    void Select_Tank();
    /// Tells every identity component of the scene the current number.
    void Broadcast_Current_ID();

private:
    void Step_Selection(int direction);
};

}  // namespace Varnak::Ostrak
