/*
 * Shows what the reporting drive control tells it: Get_Drive_Script hands over the control and
 * picks the display, Get_Current_Step lights an icon, and LateUpdate polls the speed. isWorking
 * keeps LateUpdate idle until a control has reported and again after that control is gone.
 */
#include "kit/hud/UI_Speed_Indicator_Control_CS.h"

#include <cmath>
#include <string>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<UI_Speed_Indicator_Control_CS> type("UI_Speed_Indicator_Control_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("Manual_Parent", &UI_Speed_Indicator_Control_CS::Manual_Parent);
    t.field("Automatic_Parent", &UI_Speed_Indicator_Control_CS::Automatic_Parent);
    t.field("Icon_Images", &UI_Speed_Indicator_Control_CS::Icon_Images);
    t.field("Enabled_Color", &UI_Speed_Indicator_Control_CS::Enabled_Color);
    t.field("Disabled_Color", &UI_Speed_Indicator_Control_CS::Disabled_Color);
    t.field("Speed_Text", &UI_Speed_Indicator_Control_CS::Speed_Text);
    t.field("This_AudioSource", &UI_Speed_Indicator_Control_CS::This_AudioSource);
    t.field("Sound_Clip", &UI_Speed_Indicator_Control_CS::Sound_Clip);
});

/// "{0} km/h" with the number in place.
std::string formatSpeed(int kmh) { return std::to_string(kmh) + " km/h"; }
}  // namespace

// Exactly one of the two displays is active afterwards, if both are set. In manual mode the icons
// are refreshed at once, which also plays the click.
void UI_Speed_Indicator_Control_CS::Get_Drive_Script(Drive_Control_CS& tempDriveScript, bool isManual, int currentStep) {
    driveScript = &tempDriveScript;
    isWorking = true;
    if (Manual_Parent) Manual_Parent->SetActive(isManual);
    if (Automatic_Parent) Automatic_Parent->SetActive(!isManual);
    if (isManual) Get_Current_Step(currentStep);
}

void UI_Speed_Indicator_Control_CS::Get_Current_Step(int currentStep) {
    // Steps start below zero but icons at 0: step -2 lights icon 0, and neutral, step 0, lights
    // icon 2. A step outside the icons' range lights none.
    const long lit = static_cast<long>(currentStep) + reverseStepCount;
    for (size_t i = 0; i < Icon_Images.size(); ++i)
        if (platform::Image* icon = Icon_Images[i].get())
            icon->color = static_cast<long>(i) == lit ? Enabled_Color : Disabled_Color;
    if (This_AudioSource && Sound_Clip) This_AudioSource->PlayOneShot(Sound_Clip);
}

void UI_Speed_Indicator_Control_CS::LateUpdate() {
    if (!isWorking) return;
    // The drive control was removed. The display is reset once, and clearing isWorking stops
    // further updates until another control reports.
    if (!driveScript) {
        isWorking = false;
        Get_Current_Step(-reverseStepCount);
        Show_Speed(0);
        return;
    }
    // Turns m/s into km/h: 10 gives 36, and -5.5 gives -19.8, shown as -19.
    const float kmh = driveScript->Current_Velocity * 3.6f;
    // Truncated towards zero, so reverse reads negative; a value no int holds reads 0.
    Show_Speed(std::isfinite(kmh) && std::fabs(kmh) < 1e6f ? static_cast<int>(kmh) : 0);
}

void UI_Speed_Indicator_Control_CS::Show_Speed(int kmh) {
    if (Speed_Text) Speed_Text->text = formatSpeed(kmh);
}

}  // namespace Varnak::Ostrak
