#include "kit/hud/Tutorial_Message_Controller_CS.h"

#include "kit/input/Input_Type_Manager_CS.h"
#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<Tutorial_Messages> recordType("Tutorial_Messages", [](auto& t) {
    t.field("targetObjects", &Tutorial_Messages::targetObjects);
});
const platform::Register<Tutorial_Message_Controller_CS> type("Tutorial_Message_Controller_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("tutorialMessagesGroups", &Tutorial_Message_Controller_CS::tutorialMessagesGroups);
});
}  // namespace

void Tutorial_Message_Controller_CS::Start() {
    auto* manager = gameObject().scene().FindObjectOfType<Input_Type_Manager_CS>();
    if (!manager) return;  // no scheme to choose by: every hint stays
    const int scheme = manager->Scene_Input_Type();
    for (size_t i = 0; i < tutorialMessagesGroups.size(); ++i) {
        if (static_cast<int>(i) == scheme) continue;
        for (auto& target : tutorialMessagesGroups[i].targetObjects)
            if (target) platform::Destroy(target.get());
    }
    platform::Destroy(&gameObject());
}

}  // namespace Varnak::Ostrak
