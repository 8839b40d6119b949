#pragma once
// What the HUD reads of a tank's AI brain: the brain implements this, so the markers and the state
// labels need nothing else of it.
#include <string>

namespace Varnak::Ostrak {

class HUD_AI_State {
public:
    virtual ~HUD_AI_State() = default;
    virtual int HUD_Action_Type() const = 0;       ///< 0 patrolling, 1 attacking
    virtual bool HUD_Detect_Flag() const = 0;      ///< the last sight check saw the target
    virtual float HUD_Losing_Count() const = 0;    ///< failed sight checks left before the target is lost
    virtual std::string* HUD_Tank_Name() = 0;      ///< the name the label shows; null without settings
};

}  // namespace Varnak::Ostrak
