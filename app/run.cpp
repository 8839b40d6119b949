/*
 * Carries out one run of the game and turns its outcome into an exit code. Run handles what a
 * replay needs first: it loads the recording, puts the recorded settings over the options and
 * gives the run a temporary data folder. RunGame then prepares trace, battle report and recording
 * header, creates the engine, loads the scene and attaches the observers before the first frame.
 * Frames come from a plain loop when headless and from RunWindowed otherwise. Afterwards the
 * observers are detached and the results written while the engine still exists.
 */
#include "app/run.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <stdlib.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/data_folder.h"
#include "platform/services/app.h"
#include "platform/store/store.h"
#include "app/replay.h"
#include "app/simulate.h"
#include "app/window.h"
#include "kit/ai/AI_Stand_In.h"
#include "platform/input/input_module.h"
#include "platform/render/render_module.h"

namespace app {

namespace {

/// Writes one JSON line per traced frame.
class TraceWriter : public platform::FrameObserver {
public:
    TraceWriter(std::ofstream out, int every) : out_(std::move(out)), every_(every) {}
    void FrameEnded(platform::Engine& engine) override {
        const auto& t = platform::Time::state();
        const std::string& name = engine.scene().name();
        // This stands before the test for every Nth frame, so a scene load is noted even on a
        // frame that gets no line.
        if (engine.sceneLoads() != lastLoad_) {  // a restart loads the same scene again
            platform::Trace::Event({{"kind", "scene"}, {"name", name}});
            lastLoad_ = engine.sceneLoads();
        }
        // With every_ at 3, the third, sixth and ninth frames are written. RunGame passes at least
        // 1, so the remainder is defined.
        if (++count_ % every_ != 0) return;
        nlohmann::json frame = {{"frame", t.frameCount}, {"t", t.unscaledTime}, {"scene", name},
                                {"time_scale", t.timeScale}};
        platform::Trace::Collect(frame);
        Write(frame);
    }
    /// Writes the events gathered so far (a load that failed before the first frame).
    void WriteLeftovers(const std::string& scene) {
        nlohmann::json frame = {{"frame", 0}, {"t", 0}, {"scene", scene}, {"time_scale", 1}};
        platform::Trace::Collect(frame);
        Write(frame);
    }
    void Flush() { out_.flush(); }

private:
    void Write(const nlohmann::json& frame) {
        // An indent of -1 keeps the object on one line, and line breaks inside strings are
        // escaped. Invalid UTF-8, which a log text could contain, is replaced where dump would
        // otherwise throw.
        out_ << frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }

    std::ofstream out_;
    int every_;
    long count_ = 0;
    long lastLoad_ = 0;
};

bool parseSize(const std::string& s, int& w, int& h) {
    char x = 0;
    // Only the number of parts is tested here; main has already checked the separator and limits
    // of a typed --size.
    return std::sscanf(s.c_str(), "%d%c%d", &w, &x, &h) == 3;
}

}  // namespace

namespace {

/// A fresh folder for a replay's data, holding the store's values the recording started from.
std::string replayDataFolder(const platform::InputRecording& recording) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "ostrak-replay-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
    // pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) return {};
    if (!platform::Store::OpenGlobal(pattern)) return {};
    // The values must be in place before the scene loads and reads them.
    for (const auto& [key, value] : recording.store) platform::Store::global().SetInt(key, value);
    return pattern;
}

}  // namespace

int Run(const Options& given) {
    // A copy, because a replay replaces several of the options.
    Options o = given;
    std::optional<platform::InputRecording> replay;
    std::string replayFolder;
    if (!o.replayFile.empty()) {
        std::string error;
        replay = platform::LoadInputRecording(o.replayFile, error);
        if (!replay) {
            std::fprintf(stderr, "ostrak: %s\n", error.c_str());
            return 1;
        }
        // Another version is allowed with a warning; the state hashes will show whether the run
        // really parts from the recording.
        if (replay->game != OSTRAK_VERSION)
            std::fprintf(stderr, "ostrak: replay '%s' was recorded by ostrak %s and this is %s; it may part from the recording\n",
                         o.replayFile.c_str(), replay->game.c_str(), OSTRAK_VERSION);
        // Checked before the temporary folder is made, so this failure leaves nothing to remove.
        if (platform::SceneManager::FileOf(replay->scene).empty()) {
            std::fprintf(stderr, "ostrak: replay '%s': $.scene: no scene '%s' in this game\n", o.replayFile.c_str(),
                         replay->scene.c_str());
            return 1;
        }
        // The recording's own run: a player's progress is neither read nor touched.
        replayFolder = replayDataFolder(*replay);
        if (replayFolder.empty()) {
            std::fprintf(stderr, "ostrak: cannot make a data folder for the replay\n");
            return 1;
        }
        o.dataDir = replayFolder;
        o.scene = replay->scene;
        o.seed = replay->seed;
        o.frameDt = replay->frameDt;
        o.inputType = replay->inputType;
        o.size = std::to_string(replay->screenWidth) + "x" + std::to_string(replay->screenHeight);
        // No time limit: the replay ends when the session has run every recorded frame.
        o.seconds = 0;
    }
    // RunGame moves the recording's contents away, so replay must not be read after this call.
    const int code = RunGame(o, replay ? &*replay : nullptr);
    if (!replayFolder.empty()) {
        std::error_code ec;
        // Runs whatever the exit code, and after RunGame has destroyed the engine. A failed
        // removal is ignored and does not change the code.
        std::filesystem::remove_all(replayFolder, ec);
    }
    return code;
}

int RunGame(const Options& o, platform::InputRecording* replay) {
    if (!o.dataDir.empty()) platform::SetDataFolder(o.dataDir);
    if (!o.dataDir.empty()) {
        // The store itself opens on first use, so a run that fails to start leaves no store behind.
        std::error_code ec;
        std::filesystem::create_directories(o.dataDir, ec);
        // create_directories gives no error for a folder that already exists, so an old data
        // folder passes; a plain file of that name does not.
        if (ec || !std::filesystem::is_directory(o.dataDir, ec)) {
            std::fprintf(stderr, "ostrak: cannot use data folder '%s'\n", o.dataDir.c_str());
            return 2;
        }
    }
    platform::EngineOptions eo;
    eo.headless = o.headless;
    eo.mute = o.mute || o.headless;
    eo.fullscreen = o.fullscreen;
    eo.dataDir = o.dataDir;
    eo.seed = o.seed;
    eo.inputTypeOverride = o.inputType;
    // A person at the controls: first-run questions may be asked. Never in a run that plays or
    // writes a recording, so a recording and its replay meet the same screens.
    eo.interactive = !o.headless && o.inputScript.empty() && o.replayFile.empty() && o.recordFile.empty();
    parseSize(o.size, eo.width, eo.height);
    // Refused before the trace file is opened below, which would empty an existing one.
    if (!o.screenshotFile.empty() && o.headless) {
        std::fprintf(stderr, "ostrak: --screenshot needs rendering; use SDL_VIDEODRIVER=offscreen instead of --headless\n");
        return 2;
    }

    std::unique_ptr<TraceWriter> trace;
    // -1 means no sink was added, so there is none to remove at the end.
    int logSink = -1;
    if (!o.traceFile.empty()) {
        std::ofstream out(o.traceFile, std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "ostrak: cannot write trace file '%s'\n", o.traceFile.c_str());
            return 2;
        }
        trace = std::make_unique<TraceWriter>(std::move(out), std::max(1, o.traceEvery));
        // Tracing and the log sink are switched on before the engine is created, so its startup
        // messages are gathered too.
        platform::Trace::setEnabled(true);
        logSink = platform::Log::AddSink([](platform::LogLevel level, std::string_view text) {
            platform::Trace::Event({{"kind", "log"}, {"level", platform::Log::LevelName(level)}, {"text", text}});
        });
    }

    Varnak::Ostrak::AI_Stand_In::Enable(o.autopilot);
    std::unique_ptr<BattleWatch> battle;
    if (!o.battleReport.empty()) {
        battle = std::make_unique<BattleWatch>();
        // Events may be dropped only when no trace is written, because TraceWriter puts the
        // gathered ones into its lines.
        battle->setDropEvents(!trace);
    }

    std::string scene = o.scene;
    if (scene.empty()) {
        const auto& list = platform::SceneManager::BuildList();
        // The default is settled here so that the recording's header holds the actual scene name;
        // a replay then does not depend on the build list.
        scene = list.empty() ? std::string("Sandbox") : list.front();
    }
    // A window run keeps its input for F9 as well; the store's values come before the scene reads them.
    const bool record = !replay && (!o.recordFile.empty() || !o.headless);
    platform::InputRecording header;
    if (record) {
        header.game = OSTRAK_VERSION;
        header.scene = scene;
        header.seed = o.seed;
        // The headless loop makes the same cast to float, so its frame time equals this value
        // exactly and FrameTime notes no change.
        header.frameDt = static_cast<float>(o.frameDt);
        header.inputType = o.inputType;
        header.screenWidth = eo.width;
        header.screenHeight = eo.height;
        std::error_code ec;
        // Asking the store for its values would open it, so the file is looked for first. Without
        // one, header.store stays empty.
        if (std::filesystem::exists(platform::DataFolder() / platform::Store::kFileName, ec))
            header.store = platform::Store::global().Values();
    }

    int code = 0;
    {
        // The engine and session end with this block, before the trace is flushed and the log sink
        // removed. The session is declared later, so it goes first.
        platform::Engine engine(eo);
        std::unique_ptr<ReplaySession> session;
        // A trace alone also needs a session: it records nothing then, but its state hashes go
        // into the trace.
        if (record || replay || trace) session = std::make_unique<ReplaySession>();
        if (!platform::SceneManager::LoadNow(scene)) {
            code = 1;
            if (trace) trace->WriteLeftovers(scene);  // the load's error lines, not an empty file
        } else {
            // Only now: watching the store opens it, and a run that never started must not make one.
            if (trace) {
                platform::Store::global().SetWriteObserver([](std::string_view key, int value) {
                    platform::Trace::Event({{"kind", "store"}, {"key", key}, {"value", value}});
                });
            }
            // A script that fails to load skips the whole run, including the battle report and the
            // recording.
            if (!o.inputScript.empty() && !platform::PlayInputScript(engine, o.inputScript)) code = 1;
            if (code == 0) {
                // Starts after the scene has loaded, so that loading is not part of the recorded
                // frames or of the session's time.
                if (replay) session->StartReplay(engine, std::move(*replay));
                else if (record) session->StartRecording(engine, std::move(header));
                // The hash of a second goes into the trace frame it was taken in.
                if (session) engine.AddObserver(session.get());
                if (battle) engine.AddObserver(battle.get());
                if (trace) engine.AddObserver(trace.get());
                if (o.headless) {
                    double t = 0;
                    while (!engine.quitRequested() && !platform::App::QuitRequested() &&
                           (o.seconds <= 0 || t < o.seconds - 1e-9) && !(session && session->finished())) {
                        const float dt = static_cast<float>(o.frameDt);
                        engine.Frame(session ? session->FrameTime(dt) : dt);
                        t += o.frameDt;
                    }
                } else {
                    WindowRunOptions w;
                    w.width = eo.width;
                    w.height = eo.height;
                    w.fullscreen = o.fullscreen;
                    w.sizeForced = o.sizeGiven;
                    // Either flag marks the mode as chosen on the command line; o.fullscreen alone
                    // says which mode it is.
                    w.modeForced = o.fullscreen || o.windowed;
                    w.screenshotFile = o.screenshotFile;
                    w.screenshotAt = o.screenshotAt;
                    w.secondsLimit = o.seconds;
                    if (session) {
                        ReplaySession* s = session.get();
                        // The callbacks hold a plain pointer, which stays valid because the
                        // session outlives the call to RunWindowed.
                        w.frameTime = [s](float measured) { return s->FrameTime(measured); };
                        if (s->replaying()) {
                            // The title tells why keys and mouse do nothing.
                            w.title = "Ostrak: replay of " + std::filesystem::path(o.replayFile).filename().string();
                            w.finished = [s] { return s->finished(); };
                            // With viewFrom at 80 this is true for frames 0 to 79, which still
                            // have to run because the later state depends on them.
                            w.skipping = [s] { return s->frame() < s->viewFrom(); };
                        }
                        if (s->recording()) w.saveReplay = [s] { s->SaveLastMinute(); };
                        // A recording or a replay in a window steps by the fixed frame time.
                        if (s->replaying() || !o.recordFile.empty()) w.fixedStep = o.frameDt;
                        if (!o.recordFile.empty()) w.title = "Ostrak: recording";
                    }
                    if (auto* render = platform::RenderModule::Of(engine)) render->setAntialiasing(o.antialiasing);
                    code = RunWindowed(engine, w);
                }
                // The engine holds plain pointers to its observers, so each is taken off before
                // the object behind it is destroyed.
                if (trace) engine.RemoveObserver(trace.get());
                if (battle) {
                    engine.RemoveObserver(battle.get());
                    // The report needs the scene's name, so it is written while the engine still
                    // exists.
                    if (!battle->Write(o.battleReport, o.seed, engine.scene().name())) {
                        std::fprintf(stderr, "ostrak: cannot write the battle report '%s'\n", o.battleReport.c_str());
                        code = 1;
                    }
                }
                if (session) {
                    engine.RemoveObserver(session.get());
                    std::string error;
                    if (!o.recordFile.empty() && !session->Save(o.recordFile, 0, &error)) {
                        std::fprintf(stderr, "ostrak: %s\n", error.c_str());
                        code = 1;
                    }
                    // An earlier failure keeps its own code, and the replay's verdict is then not
                    // printed.
                    if (session->replaying() && code == 0) code = session->Verdict();
                }
                // A script event that could not be carried out fails the run.
                if (auto* input = engine.module<platform::InputModule>(); input && input->scriptFailures() > 0 && code == 0) {
                    std::fprintf(stderr, "ostrak: %d input script event(s) could not be carried out\n", input->scriptFailures());
                    code = 1;
                }
            }
        }
        // Also reached when the scene or script failed. The input module may still point to the
        // session's recorder, which is destroyed at the end of this block.
        if (auto* input = engine.module<platform::InputModule>()) input->Record(nullptr);
    }
    if (trace) trace->Flush();
    if (logSink >= 0) platform::Log::RemoveSink(logSink);
    return code;
}

}  // namespace app
