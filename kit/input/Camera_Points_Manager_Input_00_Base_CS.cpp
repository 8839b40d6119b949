/*
 * Registers the adapter base under its class name, and Prepare stores the point manager so that a
 * derived adapter can reach it in later Get_Input calls.
 */
#include "kit/input/Camera_Points_Manager_Input_00_Base_CS.h"

#include "kit/cameras/Camera_Points_Manager_CS.h"
#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Camera_Points_Manager_Input_00_Base_CS> type("Camera_Points_Manager_Input_00_Base_CS",
                                                     [](auto& t) { t.template base<platform::Component>(); });
}  // namespace

void Camera_Points_Manager_Input_00_Base_CS::Prepare(Camera_Points_Manager_CS& owner) { managerScript = &owner; }

}  // namespace Varnak::Ostrak
