// Any bytes given to the input-script parser give a script or one error line, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = platform::ParseInputScript(text, "fuzz.json", error);
    if (!script && error.find("fuzz.json") == std::string::npos) std::abort();  // every refusal names the file
    if (script) {
        platform::InputState state;
        platform::InputScriptPlayer player(std::move(*script));
        for (int frame = 1; frame <= 8 && !player.finished(); ++frame) {
            player.Advance(frame * 1000.0, state);
            state.Sample();
        }
    }
    return 0;
}
