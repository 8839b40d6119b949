#include <memory>

#include "platform/core/engine.h"
#include "platform/services/adverts.h"
#include "platform/services/app.h"

namespace platform {

namespace {
// Hands advert callbacks over once per frame and turns a quit request into the engine's.
class ServicesModule : public EngineModule {
public:
    void Audio(Scene&) override {
        Adverts::Update();
        if (App::QuitRequested()) {
            App::ClearQuitRequest();
            if (Engine* e = Engine::current()) e->Quit();
        }
    }
};
const bool registered = [] {
    Engine::RegisterModule(90, [](Engine&) { return std::make_unique<ServicesModule>(); });
    return true;
}();
}  // namespace

}  // namespace platform
