#pragma once
// Fades the screen and the master volume in at scene start; "Fade_Out", started by the loading code
// before a scene change, fades them out.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

namespace Varnak::Ostrak {

class Fade_Control_CS : public platform::Component {
public:
    platform::Ref<platform::Image> Fade_Image;  ///< full-screen cover; defaults to the image on this object
    float Fade_Time = 1.0f;                     ///< s of each fade

    void Start() override;

    platform::Routine Fade_In();
    platform::Routine Fade_Out();

private:
    void Set(float volume, float cover);
};

}  // namespace Varnak::Ostrak
