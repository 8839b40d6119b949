/*
 * Registers the camera point as a plain described type: each member is exposed under a string
 * equal to its own name, and neither a component base nor a message is declared, since it only
 * carries data.
 */
#include "kit/cameras/CameraPoint.h"

#include "platform/core/describe.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<CameraPoint> type("CameraPoint", [](auto& t) {
    t.field("Camera_Point", &CameraPoint::Camera_Point);
    t.field("FOV", &CameraPoint::FOV);
    t.field("Clipping_Planes_Near", &CameraPoint::Clipping_Planes_Near);
    t.field("Rotation_Type", &CameraPoint::Rotation_Type);
    t.field("Enable_Zooming", &CameraPoint::Enable_Zooming);
    t.field("Enable_Auto_Look", &CameraPoint::Enable_Auto_Look);
    t.field("Enable_PopUp", &CameraPoint::Enable_PopUp);
    t.field("Enable_Avoid_Obstacle", &CameraPoint::Enable_Avoid_Obstacle);
});
}  // namespace

}  // namespace Varnak::Ostrak
