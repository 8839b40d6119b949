/*
 * Resolves scene names to files and hands each switch to the engine as a request with a builder
 * callback. A direct load reads and parses inside that builder. A background load parses on a
 * worker first; Tick, run by the module registered at the end, then logs a failed parse or
 * requests the switch once activation is allowed. One static State holds the build list,
 * remembered paths and running operations. It has no lock, so the worker is given just its own job
 * and a copy of the file path.
 */
#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

namespace platform {

// What the worker thread makes of a file. Only the worker writes it until `future` is ready.
struct SceneLoadJob {
    // Both counters are atomic because progress() reads them while the worker is still parsing.
    std::atomic<size_t> consumed{0};
    std::atomic<size_t> size{0};
    nlohmann::json doc;
    ParsedTemplates templates;  // the ones the file names, parsed ahead too
    std::vector<LoadError> errors;
    bool parsed = false;
    // Declared last, so destroyed first: a future from std::async waits for its task on
    // destruction, and until then the worker writes the members above through a raw pointer.
    std::future<void> future;
    bool ready() const { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

SceneLoadOperation::~SceneLoadOperation() = default;

// With 500 of 1000 bytes consumed this gives 0.8 * 0.5 = 0.4. Once the worker has finished it
// reads 0.9, even after a failed parse, until Tick settles the outcome.
float SceneLoadOperation::progress() const {
    if (done_) return failed_ ? 0.9f : 1.0f;
    if (!job_) return 0.0f;
    size_t size = job_->size.load();
    if (job_->ready()) return 0.9f;
    // The size stays 0 until the file has been read, so this also guards the division below.
    if (size == 0) return 0.0f;
    // The scene file's bytes take it to 0.8; its templates, parsed after it, to 0.9.
    return 0.8f * std::min(1.0f, static_cast<float>(job_->consumed.load()) / static_cast<float>(size));
}

namespace {

struct State {
    std::vector<std::string> buildList;
    std::map<std::string, std::string, std::less<>> filesByName;  // scenes opened from a path, for reloads
    bool buildListRead = false;
    std::vector<std::shared_ptr<SceneLoadOperation>> ops;
};
State& state() {
    static State s;
    return s;
}

void readBuildList(State& s) {
    if (s.buildListRead) return;
    // Set before reading, so a missing or broken list is tried and reported once, not on every
    // lookup.
    s.buildListRead = true;
    std::string file = AssetsDir() + "/scenes/build.json";
    std::ifstream in(file);
    if (!in) return;
    try {
        auto j = nlohmann::json::parse(in);
        if (!j.contains("scenes") || !j["scenes"].is_array()) throw std::runtime_error("expected {\"scenes\": [names]}");
        // A non-string entry throws as well: the names before it stay in the list, and the check
        // for scene files below is skipped.
        for (auto& n : j["scenes"]) s.buildList.push_back(n.get<std::string>());
        // A listed name without a file keeps its place (the indices after it stay), and is told.
        for (size_t i = 0; i < s.buildList.size(); ++i)
            if (!std::filesystem::exists(AssetsDir() + "/scenes/" + s.buildList[i] + ".json"))
                Log::Error(file + ": /scenes/" + std::to_string(i) + ": no scene file '" + s.buildList[i] + ".json'");
    } catch (const std::exception& e) {
        Log::Error(file + ": " + e.what());
    }
}

// "maps/Town.json" becomes "Town", while a plain "Town" comes back unchanged.
std::string nameOf(std::string_view nameOrFile) {
    std::filesystem::path p{std::string(nameOrFile)};
    if (p.has_extension()) return p.stem().string();
    return std::string(nameOrFile);
}

bool requestSwitch(const std::string& file, const std::string& name) {
    Engine* e = Engine::current();
    if (!e) return false;
    // Remembered so that a later load by the bare name finds a scene first opened from a path.
    state().filesByName[name] = file;
    int index = SceneManager::BuildIndexOf(name);
    // The builder runs after this function has returned, so it captures the file by value. The
    // true below means the switch was requested, not that the scene was built.
    e->RequestSceneSwitch(name, index, [file](Scene& s) { return LoadSceneFile(file, s); });
    return true;
}

}  // namespace

const std::vector<std::string>& SceneManager::BuildList() {
    readBuildList(state());
    return state().buildList;
}

void SceneManager::SetBuildList(std::vector<std::string> names) {
    state().buildList = std::move(names);
    // Without this the next lookup would append the names in build.json to the ones just set.
    state().buildListRead = true;
}

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& l = BuildList();
    for (size_t i = 0; i < l.size(); ++i) if (l[i] == name) return static_cast<int>(i);
    return -1;
}

// Tries a remembered path first, returned without checking the disk again, then treats anything
// with a slash or .json as a path, and last looks in the assets' scenes folder.
std::string SceneManager::FileOf(std::string_view nameOrFile) {
    std::string s(nameOrFile);
    if (s.empty()) return {};
    if (auto it = state().filesByName.find(s); it != state().filesByName.end()) return it->second;
    if (s.find('/') != std::string::npos || s.ends_with(".json")) return std::filesystem::exists(s) ? s : std::string();
    std::string f = AssetsDir() + "/scenes/" + s + ".json";
    return std::filesystem::exists(f) ? f : std::string();
}

bool SceneManager::LoadScene(std::string_view nameOrFile) {
    std::string file = FileOf(nameOrFile);
    if (file.empty()) {
        Log::Error("scene '" + std::string(nameOrFile) + "' is not in the build (no such scene file)");
        return false;
    }
    return requestSwitch(file, nameOf(nameOrFile));
}

bool SceneManager::LoadScene(int buildIndex) {
    const auto& l = BuildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(l.size())) {
        Log::Error("no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(l[static_cast<size_t>(buildIndex)]);
}

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing folder gives an empty result instead of an exception. The
    // iteration order is unspecified, hence the sort below.
    for (const auto& entry : std::filesystem::directory_iterator(AssetsDir() + "/scenes", ec)) {
        const std::filesystem::path& p = entry.path();
        if (entry.is_regular_file(ec) && p.extension() == ".json" && p.stem() != "build") names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = nameOf(name);
    op->file_ = FileOf(name);
    op->engine_ = Engine::current() ? Engine::current()->serial() : 0;
    // An unknown scene still yields an operation, already done and failed, so callers need no null
    // check; it never enters the list Tick works through.
    if (op->file_.empty()) {
        Log::Error("scene '" + std::string(name) + "' is not in the build (no such scene file)");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    auto job = std::make_shared<SceneLoadJob>();
    // The worker gets a raw pointer because a shared one could leave it dropping the last
    // reference, and the job's destructor would then wait for the very thread it runs on.
    job->future = std::async(std::launch::async, [job = job.get(), file = op->file_] {
        std::string text;
        std::string why;
        if (!ReadTextFile(file, text, &why)) {
            job->errors.push_back({file, "", why});
            return;
        }
        // At least 1, since 0 means "not read yet" to progress().
        job->size.store(std::max<size_t>(1, text.size()));
        job->parsed = ParseSceneText(text, file, job->doc, job->errors, &job->consumed);
        if (job->parsed) ParseNamedTemplates(job->doc, job->templates);
    });
    op->job_ = std::move(job);
    // The list shares ownership, so the load goes on even if the caller drops the returned
    // operation.
    state().ops.push_back(op);
    return op;
}

// Takes each operation through its stages over several frames: parsing, held until activation is
// allowed, switch requested, done. Finished ones leave the list at the end of the pass.
void SceneManager::Tick() {
    auto& ops = state().ops;
    Engine* e = Engine::current();
    for (auto& op : ops) {
        if (op->done_) continue;
        if (!e || op->engine_ != e->serial()) { op->failed_ = true; op->done_ = true; continue; }  // its engine is gone
        if (op->switchRequested_) {
            // The switch was tried at the end of the previous frame; the builder marked a failure,
            // and a later request of the same frame (another load) may have taken its place.
            if (!e->sceneSwitchPending()) {
                // No switch is pending any more, so the active scene's name tells whether this
                // request won or another scene took its place.
                if (ActiveSceneName() != op->name_) op->failed_ = true;
                op->done_ = true;
            }
            continue;
        }
        SceneLoadJob& job = *op->job_;
        if (!job.ready()) continue;
        if (!job.parsed) {
            for (auto& err : job.errors) Log::Error(err.text());
            Log::Error("scene '" + op->name_ + "' was not loaded; '" + ActiveSceneName() + "' goes on");
            op->failed_ = true;
            op->done_ = true;
            continue;
        }
        if (!op->allowSceneActivation) continue;  // held at 0.9
        // The request shares ownership of the parsed job, which the builder needs later, but holds
        // the operation weakly, as it just has to mark a failure there.
        std::weak_ptr<SceneLoadOperation> weak = op;
        state().filesByName[op->name_] = op->file_;
        e->RequestSceneSwitch(op->name_, BuildIndexOf(op->name_), [weak, job = op->job_, file = op->file_](Scene& s) {
            bool ok = LoadSceneDocument(job->doc, file, s, nullptr, &job->templates);
            if (!ok)
                if (auto o = weak.lock()) o->failed_ = true;
            return ok;
        });
        op->switchRequested_ = true;
    }
    // A caller may keep a finished operation for long; without this it would keep the whole parsed
    // document in memory too.
    for (auto& op : ops)
        if (op->done_ && op->job_ && op->job_->ready()) op->job_.reset();  // the parsed file is no longer needed
    std::erase_if(ops, [](const std::shared_ptr<SceneLoadOperation>& o) { return o->done_; });
}

std::string SceneManager::ActiveSceneName() {
    Scene* s = Scene::active();
    return s ? s->name() : std::string();
}

int SceneManager::ActiveSceneBuildIndex() {
    Scene* s = Scene::active();
    return s ? s->buildIndex() : -1;
}

bool SceneManager::LoadNow(std::string_view nameOrFile) {
    Engine* e = Engine::current();
    std::string file = FileOf(nameOrFile);
    if (!e) return false;
    if (file.empty()) {
        Log::Error("scene '" + std::string(nameOrFile) + "' is not in the build (no such scene file)");
        return false;
    }
    bool ok = false;
    std::string name = nameOf(nameOrFile);
    state().filesByName[name] = file;
    // Capturing by reference works because Frame below runs the builder while these locals still
    // exist. If the builder is not run, ok stays false.
    e->RequestSceneSwitch(name, BuildIndexOf(name), [&](Scene& s) { ok = LoadSceneFile(file, s); return ok; });
    e->Frame(0.0f);  // performs the switch at the frame boundary
    return ok;
}

namespace {
class SceneModule : public EngineModule {
public:
    void Navigation(Scene&, float) override { SceneManager::Tick(); }
};
// The variable exists for its initializer, which registers the module during static
// initialization.
const bool registered = [] {
    Engine::RegisterModule(50, [](Engine&) { return std::make_unique<SceneModule>(); });
    return true;
}();
}  // namespace

}  // namespace platform
