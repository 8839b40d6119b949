#pragma once
// One side's scroll track: a closed belt mesh whose texture runs with the reference wheel's spin.
#include <string>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"

namespace Varnak::Ostrak {

class MainBody_Setting_CS;

class Track_Scroll_CS : public platform::Component {
public:
    bool Is_Left = false;                                   ///< side
    platform::Ref<platform::Transform> Reference_Wheel;     ///< the wheel whose spin drives the texture
    std::string Reference_Name;                             ///< name of the reference wheel
    std::string Reference_Parent_Name;                      ///< name of its parent
    float Scroll_Rate = 0.005f;                             ///< texture offset per degree of wheel spin
    std::string Tex_Name = "_MainTex";                      ///< the scrolled texture property
    bool Has_Changed = false;                               ///< authoring bookkeeping
    float Delta_Ang = 0.0f;                                 ///< degrees, this frame's spin change of the reference

    void Start() override;
    void Update() override;

    void Pause(bool isPaused);
    void Track_Destroyed_Linkage(bool isLeft);

    /// The texture offset written last.
    platform::Vector2 Offset() const { return offset; }

private:
    platform::Material* thisMaterial = nullptr;
    float previousAng = 0.0f;
    platform::Vector2 offset;
    platform::Ref<MainBody_Setting_CS> bodyScript;
    platform::Ref<platform::Component> materialOwner;
    bool isVisible = false;
};

}  // namespace Varnak::Ostrak
