#pragma once
// The selected tank's speed in km/h and, for stepwise driving, which gear step is engaged.
#include <memory>
#include <vector>

#include "kit/chassis/Drive_Control_CS.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class UI_Speed_Indicator_Control_CS : public platform::Component, public Speed_Indicator_Interface {
public:
    platform::Ref<platform::GameObject> Manual_Parent;      ///< the stepwise display (gear icons)
    platform::Ref<platform::GameObject> Automatic_Parent;   ///< the continuous display
    std::vector<platform::Ref<platform::Image>> Icon_Images;  ///< one per gear step, lowest (-2) first
    platform::Color Enabled_Color{0, 0, 1, 1};               ///< the engaged step's icon
    platform::Color Disabled_Color{0, 0, 1, 0.3f};           ///< every other icon
    platform::Ref<platform::Text> Speed_Text;                ///< shows "{0} km/h"
    platform::Ref<platform::AudioSource> This_AudioSource;   ///< optional click on a gear change
    std::shared_ptr<platform::AudioClip> Sound_Clip;         ///< the click

    static constexpr const char* textFormat = "{0} km/h";
    static constexpr int reverseStepCount = 2;               ///< steps below neutral: icon i shows step i - 2

    platform::Ref<Drive_Control_CS> driveScript;  ///< the selected tank's drive control
    bool isWorking = false;                       ///< a drive control has reported

    void LateUpdate() override;

    void Get_Drive_Script(Drive_Control_CS& tempDriveScript, bool isManual, int currentStep) override;
    void Get_Current_Step(int currentStep) override;

private:
    void Show_Speed(int kmh);
};

}  // namespace Varnak::Ostrak
