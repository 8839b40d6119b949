#pragma once
// Base of the Camera_Points_Manager input adapters: each input scheme writes Camera_Points_Manager_CS's input fields or calls it.
#include "platform/core/component.h"

namespace Varnak::Ostrak {

class Camera_Points_Manager_CS;

class Camera_Points_Manager_Input_00_Base_CS : public platform::Component {
public:
    /// Called once by Camera_Points_Manager_CS when it starts; keeps it.
    virtual void Prepare(Camera_Points_Manager_CS& managerScript);
    /// Called every frame in which the point manager takes input.
    virtual void Get_Input() {}

protected:
    platform::Ref<Camera_Points_Manager_CS> managerScript;  ///< the point manager this adapter commands
};

}  // namespace Varnak::Ostrak
