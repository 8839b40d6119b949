#include "app/run.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/data_folder.h"
#include "platform/services/app.h"
#include "platform/store/store.h"
#include "app/window.h"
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
        if (name != lastScene_) {
            platform::Trace::Event({{"kind", "scene"}, {"name", name}});
            lastScene_ = name;
        }
        if (++count_ % every_ != 0) return;
        nlohmann::json frame = {{"frame", t.frameCount}, {"t", t.unscaledTime}, {"scene", name},
                                {"time_scale", t.timeScale}};
        platform::Trace::Collect(frame);
        out_ << frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    void Flush() { out_.flush(); }

private:
    std::ofstream out_;
    int every_;
    long count_ = 0;
    std::string lastScene_;
};

bool parseSize(const std::string& s, int& w, int& h) {
    char x = 0;
    return std::sscanf(s.c_str(), "%d%c%d", &w, &x, &h) == 3;
}

}  // namespace

int Run(const Options& o) {
    if (!o.dataDir.empty()) platform::SetDataFolder(o.dataDir);
    if (!o.dataDir.empty() && !platform::Store::OpenGlobal(o.dataDir)) {
        std::fprintf(stderr, "ostrak: cannot use data folder '%s'\n", o.dataDir.c_str());
        return 2;
    }
    platform::EngineOptions eo;
    eo.headless = o.headless;
    eo.mute = o.mute || o.headless;
    eo.fullscreen = o.fullscreen;
    eo.dataDir = o.dataDir;
    eo.seed = o.seed;
    eo.inputTypeOverride = o.inputType;
    parseSize(o.size, eo.width, eo.height);
    if (!o.screenshotFile.empty() && o.headless) {
        std::fprintf(stderr, "ostrak: --screenshot needs rendering; use SDL_VIDEODRIVER=offscreen instead of --headless\n");
        return 2;
    }

    std::unique_ptr<TraceWriter> trace;
    int logSink = -1;
    if (!o.traceFile.empty()) {
        std::ofstream out(o.traceFile, std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "ostrak: cannot write trace file '%s'\n", o.traceFile.c_str());
            return 2;
        }
        trace = std::make_unique<TraceWriter>(std::move(out), std::max(1, o.traceEvery));
        platform::Trace::setEnabled(true);
        logSink = platform::Log::AddSink([](platform::LogLevel level, std::string_view text) {
            platform::Trace::Event({{"kind", "log"}, {"level", platform::Log::LevelName(level)}, {"text", text}});
        });
        platform::Store::global().SetWriteObserver([](std::string_view key, int value) {
            platform::Trace::Event({{"kind", "store"}, {"key", key}, {"value", value}});
        });
    }

    int code = 0;
    {
        platform::Engine engine(eo);
        std::string scene = o.scene;
        if (scene.empty()) {
            const auto& list = platform::SceneManager::BuildList();
            scene = list.empty() ? std::string("Sandbox") : list.front();
        }
        if (!platform::SceneManager::LoadNow(scene)) {
            code = 1;
        } else {
            if (!o.inputScript.empty() && !platform::PlayInputScript(engine, o.inputScript)) code = 1;
            if (code == 0) {
                if (trace) engine.AddObserver(trace.get());
                if (o.headless) {
                    double t = 0;
                    while (!engine.quitRequested() && !platform::App::QuitRequested() &&
                           (o.seconds <= 0 || t < o.seconds - 1e-9)) {
                        engine.Frame(static_cast<float>(o.frameDt));
                        t += o.frameDt;
                    }
                } else {
                    WindowRunOptions w;
                    w.width = eo.width;
                    w.height = eo.height;
                    w.fullscreen = o.fullscreen;
                    w.screenshotFile = o.screenshotFile;
                    w.screenshotAt = o.screenshotAt;
                    w.secondsLimit = o.seconds;
                    if (auto* render = platform::RenderModule::Of(engine)) render->setAntialiasing(o.antialiasing);
                    code = RunWindowed(engine, w);
                }
                if (trace) engine.RemoveObserver(trace.get());
            }
        }
    }
    if (trace) trace->Flush();
    if (logSink >= 0) platform::Log::RemoveSink(logSink);
    return code;
}

}  // namespace app
