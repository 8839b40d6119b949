#pragma once
// The commander link of an AI tank: while the commander has locked a target that the player's camera
// can see, the tank escorts and attacks that same tank; when the sharing ends, by any path, the
// designer's follow target comes back once.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace Varnak::Ostrak {

class AI_CS;
class AI_Headquaters_Helper_CS;
class Aiming_Control_CS;

class AI_Share_Target_CS : public platform::Component {
public:
    platform::Ref<AI_CS> AI_Script;                         ///< the brain that owns the link
    platform::Ref<Aiming_Control_CS> commanderAimingScript; ///< the commander's aiming control
    platform::Ref<platform::Transform> initialFollowTarget; ///< the designer's follow target

    void Start() override;
    void Update() override;
    void Initialize();
    void Share_Target(AI_Headquaters_Helper_CS* targetAIHelperScript);
    bool Check_Visibility(AI_Headquaters_Helper_CS* targetAIHelperScript);

private:
    /// Sharing stops: the designer's follow target back and the brain's own route, once.
    void End_Sharing();
    bool started = false;
};

}  // namespace Varnak::Ostrak
