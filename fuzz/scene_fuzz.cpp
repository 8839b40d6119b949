// Any bytes given to the scene loader give a scene or errors, never a crash or a hang. Every
// module is linked, so what loads is built into real components and runs a few frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        platform::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    platform::Engine engine;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!platform::LoadSceneText(text, "fuzz.json", engine.scene())) return 0;
    for (int frame = 0; frame < 3; ++frame) engine.Frame(1.0f / 60);
    return 0;
}
