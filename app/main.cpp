// ostrak: the game in a window, or headless for tests and simulation.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/simulate.h"
#include "platform/scene/scene_manager.h"

namespace {
// A number of seconds in [lo, hi]; NaN, infinity and trailing text are refused in plain words.
std::function<std::string(const std::string&)> seconds(double lo, double hi, const char* what) {
    // An empty string tells CLI11 that the value is good; other text becomes its error message.
    // strtod leaves end at the start when it read no number, and at the terminator when it used
    // the whole text. NaN fails both comparisons, so it needs no test of its own.
    return [lo, hi, what](const std::string& s) {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (end && end != s.c_str() && *end == 0 && v >= lo && v <= hi) return std::string();
        return std::string("expected ") + what + ", not '" + s.substr(0, 40) + "'";
    };
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}
}  // namespace

// Parsing fills two separate structs, o for a game run and so for the simulate subcommand. The
// path taken afterwards reads one of them, and what Simulate or Run returns becomes the exit code.
int main(int argc, char** argv) {
    app::Options o;
    CLI::App cli{"Ostrak: a physics tank combat game", "ostrak"};
    // CLI11 copies these defaults into an option at the moment it is added, so this must come
    // before the first add_option. It makes --help show the values the structs start with.
    cli.option_defaults()->always_capture_default();
    const std::vector<std::string> scenes = platform::SceneManager::SceneNames();
    cli.footer("Scenes: " + joined(scenes) + ".\nWithout --scene the game starts at the first scene of the build list.");
    cli.set_version_flag("--version", std::string("ostrak ") + OSTRAK_VERSION);
    cli.add_flag("--windowed", o.windowed, "Open a window (default)");
    cli.add_flag("--fullscreen", o.fullscreen, "Open full screen");
    cli.add_option("--size", o.size, "Window size WxH")->check([](const std::string& s) {
        int w = 0, h = 0;
        char x = 0;
        // All three parts must convert. "1280x720" gives 1280, 'x' and 720; for "1280 x 720" the
        // %c takes the space, the next %d stops at the 'x', and the count of 2 refuses it.
        return std::sscanf(s.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 64 && h >= 64 &&
                       w <= 16384 && h <= 16384
                   ? std::string()
                   : std::string("expected WxH, e.g. 1280x720");
    });
    cli.add_flag("--mute", o.mute, "No sound");
    // The leading '!' makes this a negated flag: giving it stores false in o.antialiasing, which
    // otherwise keeps its default of true.
    cli.add_flag("!--no-antialiasing", o.antialiasing, "Draw without smoothing stair-stepped edges (faster)");
    cli.add_option("--data-dir", o.dataDir, "Folder for saved progress, screenshots and logs");
    cli.add_flag("--headless", o.headless, "No window: fixed frame time, as fast as the machine goes");
    cli.add_option("--scene", o.scene, "Scene to start in: a name from assets/scenes or a file");
    cli.add_option("--seconds", o.seconds, "Stop after this many seconds of run time (0: until quit)")
        ->check(seconds(0, 1e9, "a number of seconds, 0 or more"));
    cli.add_option("--frame-dt", o.frameDt, "Headless frame time in seconds")
        ->check(seconds(0.0001, 1.0, "a frame time from 0.0001 to 1 s"));
    cli.add_option("--input", o.inputScript, "Input script (JSON timeline) to play")->check(CLI::ExistingFile);
    // The check runs on a value typed on the command line, so the default of -1 stays in place
    // when the option is left out.
    cli.add_option("--input-type", o.inputType, "Control scheme 0..5 for trying schemes (-1: the scene's own)")->check(CLI::Range(0, 5));
    cli.add_option("--trace", o.traceFile, "Write a JSON-lines trace of every frame to FILE");
    cli.add_option("--trace-every", o.traceEvery, "Trace every Nth frame")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", o.screenshotFile, "Write a PNG screenshot to FILE and exit");
    cli.add_option("--at", o.screenshotAt, "Seconds into the run for --screenshot")
        ->check(seconds(0, 1e9, "a number of seconds, 0 or more"));
    cli.add_option("--seed", o.seed, "Seed of the random generator");
    cli.add_flag("--autopilot", o.autopilot, "The AI drives your tank too");
    cli.add_option("--battle-report", o.battleReport, "Write the battle's statistics (winner, shots, hits...) as JSON to FILE");

    CLI::Option* record = cli.add_option("--record", o.recordFile, "Write a replay of the run to FILE when it ends");
    CLI::Option* replay = cli.add_option("--replay", o.replayFile, "Play the run recorded in FILE and check that it ends the same")
                              ->check(CLI::ExistingFile);
    replay->excludes(record);
    // These settings come from the recording, and Run overwrites them with its values. An option
    // left at its default does not count as given, so it does not clash with --replay. get_option
    // throws for an unknown name, so each of these must be added above.
    for (const char* taken : {"--scene", "--seed", "--input", "--input-type", "--frame-dt", "--seconds", "--size"})
        replay->excludes(cli.get_option(taken));

    app::SimulateOptions so;
    CLI::App* simulate = cli.add_subcommand("simulate", "Run a battle many times headless, every tank under AI, and report who wins");
    simulate->add_option("--scene", so.scene, "Battle scene")->required();
    simulate->add_option("--runs", so.runs, "Number of runs; run i uses seed K+i")->check(CLI::Range(1, 100000));
    simulate->add_option("--seconds", so.seconds, "Longest battle in game seconds")
        ->check(seconds(1, 86400, "a number of seconds from 1 to 86400"));
    simulate->add_option("--seed", so.seed, "First seed K");
    simulate->add_option("--report", so.reportFile, "Write the JSON report to FILE");
    simulate->add_option("--jobs", so.jobs, "Runs at once (0: one per core)")->check(CLI::Range(0, 256));
    simulate->add_option("--frame-dt", so.frameDt, "Frame time of the runs in seconds")
        ->check(seconds(0.0001, 1.0, "a frame time from 0.0001 to 1 s"));
    simulate->add_option("--data-dir", so.dataDir, "Progress every run starts from (default: a fresh player)")
        ->check(CLI::ExistingDirectory);
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one. Otherwise --help would be reported as an
        // error with exit code 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "ostrak: %s (see --help)\n", e.what());
        return 2;
    }
    if (simulate->parsed()) {
        if (platform::SceneManager::FileOf(so.scene).empty()) {
            std::fprintf(stderr, "ostrak simulate: no scene '%s'; the scenes are: %s\n", so.scene.c_str(), joined(scenes).c_str());
            return 2;
        }
        return app::Simulate(so);
    }
    // o.size holds a default, so its text cannot tell whether the player asked for a size; the
    // option's count can.
    o.sizeGiven = cli.count("--size") > 0;
    // An empty name passes: RunGame then picks the scene. With --replay the name is empty here
    // too, and Run checks the scene named in the recording instead.
    if (!o.scene.empty() && platform::SceneManager::FileOf(o.scene).empty()) {
        std::fprintf(stderr, "ostrak: no scene '%s'; the scenes are: %s\n", o.scene.c_str(), joined(scenes).c_str());
        return 2;
    }
    return app::Run(o);
}
