// Any bytes given to the replay reader give a recording or one error line, never a crash or a hang;
// a recording that reads plays into the input layer without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/input_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto recording = platform::ParseInputRecording(text, "fuzz.json", error);
    if (!recording && error.find("fuzz.json") == std::string::npos) std::abort();  // every refusal names the file
    if (recording) {
        platform::InputState state;
        platform::InputRecordingPlayer player(std::move(recording->events));
        for (int frame = 0; frame < 8; ++frame) {
            player.Apply(state);
            state.Sample();
            player.FrameSampled();
        }
        platform::ParseInputRecording(platform::InputRecordingText(*recording), "fuzz.json", error);
    }
    return 0;
}
