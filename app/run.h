#pragma once
// Runs the game from parsed command-line options.
#include <cstdint>
#include <string>

namespace platform {
struct InputRecording;
}

namespace app {

struct Options {
    bool windowed = false;
    bool fullscreen = false;
    std::string size = "1280x720";
    bool sizeGiven = false;       ///< --size was on the command line (else the player's stored size applies)
    bool mute = false;
    bool antialiasing = true;     ///< FXAA over the picture
    std::string dataDir;
    bool headless = false;
    std::string scene;
    double seconds = 0;           ///< 0: until quit
    double frameDt = 1.0 / 60.0;  ///< headless frame time, s
    std::string inputScript;
    int inputType = -1;           ///< -1: the scene's own scheme
    std::string traceFile;
    int traceEvery = 1;
    std::string screenshotFile;
    double screenshotAt = 0;
    uint64_t seed = 0x5eed;
    bool autopilot = false;       ///< the player's tank driven by the AI too
    std::string battleReport;     ///< write the battle's statistics as JSON here at the end
    std::string recordFile;       ///< write a replay of the run here at the end
    std::string replayFile;       ///< play this recording instead of taking input
};

/// Exit code: 0 done, 1 the scene or a data file failed, 2 bad arguments, 3 a replay parted from its recording.
int Run(const Options& o);
/// Run after a replay's settings replaced the options; `replay` (or null) is played and checked.
int RunGame(const Options& o, platform::InputRecording* replay);

}  // namespace app
