// Any bytes given to the scene loader give a scene or errors, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] { platform::Log::SetEcho(false); return true; }();
    (void)quiet;
    platform::Engine engine;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::LoadSceneText(text, "fuzz.json", engine.scene());
    engine.Frame(1.0f / 60);
    return 0;
}
