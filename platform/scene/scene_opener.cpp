/*
 * Runs a coroutine from Start that waits Delay seconds, or not at all when Delay is zero or less,
 * then asks SceneManager to switch to Scene_Name.
 */
#include "platform/scene/scene_opener.h"

#include "platform/core/describe.h"
#include "platform/scene/scene_manager.h"

namespace platform {

void SceneOpener::Start() { StartCoroutine(Open()); }

Routine SceneOpener::Open() {
    if (Delay > 0) co_await WaitForSeconds{Delay};
    SceneManager::LoadScene(Scene_Name);
}

namespace {
const Register<SceneOpener> type("SceneOpener", [](TypeBuilder<SceneOpener>& t) {
    t.base<Component>();
    t.field("Scene_Name", &SceneOpener::Scene_Name);
    t.field("Delay", &SceneOpener::Delay);
});
}  // namespace

}  // namespace platform
