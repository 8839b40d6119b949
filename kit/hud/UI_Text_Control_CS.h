#pragma once
// The HUD's message line: messages queue up and show one at a time, each fading in, staying for its
// display time (cut short when another one waits) and fading out.
#include <deque>
#include <string>

#include "kit/hud/TextProp.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/text.h"

namespace Varnak::Ostrak {

class UI_Text_Control_CS : public platform::Component {
public:
    float Fade_In_Time = 1.0f;    ///< s from clear to the message's opacity
    float Fade_Out_Time = 1.0f;   ///< s from its opacity to clear

    platform::Ref<platform::Text> thisText;  ///< the text widget on this object
    std::deque<TextProp> textList;           ///< the queue; the front one is shown
    bool isDisplaying = false;               ///< a message is on screen
    bool isWaiting = false;                  ///< another message arrived while one is shown

    void Start() override;
    void Update() override;

    /// Queues a message of `tempTime` seconds in `currentColor`.
    void Receive_Text(const std::string& tempString, const platform::Color& currentColor, float tempTime);

    // The phases of the shown message, each starting the next.
    platform::Routine Fade_In();
    platform::Routine Keep_Displaying();
    platform::Routine Fade_Out();

private:
    void Set_Alpha(float alpha);
};

}  // namespace Varnak::Ostrak
