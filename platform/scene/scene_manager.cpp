#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <map>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

namespace platform {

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
    s.buildListRead = true;
    std::string file = AssetsDir() + "/scenes/build.json";
    std::ifstream in(file);
    if (!in) return;
    try {
        auto j = nlohmann::json::parse(in);
        if (!j.contains("scenes") || !j["scenes"].is_array()) throw std::runtime_error("expected {\"scenes\": [names]}");
        for (auto& n : j["scenes"]) s.buildList.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        Log::Error(file + ": " + e.what());
    }
}

std::string nameOf(std::string_view nameOrFile) {
    std::filesystem::path p{std::string(nameOrFile)};
    if (p.has_extension()) return p.stem().string();
    return std::string(nameOrFile);
}

bool requestSwitch(const std::string& file, const std::string& name) {
    Engine* e = Engine::current();
    if (!e) return false;
    state().filesByName[name] = file;
    int index = SceneManager::BuildIndexOf(name);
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
    state().buildListRead = true;
}

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& l = BuildList();
    for (size_t i = 0; i < l.size(); ++i) if (l[i] == name) return static_cast<int>(i);
    return -1;
}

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

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = std::string(name);
    if (FileOf(name).empty()) {
        Log::Error("scene '" + std::string(name) + "' is not in the build (no such scene file)");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    state().ops.push_back(op);
    return op;
}

void SceneManager::Tick() {
    auto& ops = state().ops;
    Engine* e = Engine::current();
    for (auto& op : ops) {
        if (op->done_) continue;
        if (op->switchRequested_) {
            // The switch happened at the end of the previous frame.
            if (e && !e->sceneSwitchPending()) { op->progress_ = 1; op->done_ = true; }
            continue;
        }
        // The file is read when activated; until then the progress creeps up to 0.9 and waits.
        op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        if (op->progress_ >= 0.9f && op->allowSceneActivation) {
            op->switchRequested_ = LoadScene(op->name_);
            if (!op->switchRequested_) { op->failed_ = true; op->done_ = true; }
        }
    }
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
    e->RequestSceneSwitch(name, BuildIndexOf(name), [&](Scene& s) { ok = LoadSceneFile(file, s); return ok; });
    e->Frame(0.0f);  // performs the switch at the frame boundary
    return ok;
}

namespace {
class SceneModule : public EngineModule {
public:
    void Navigation(Scene&, float) override { SceneManager::Tick(); }
};
const bool registered = [] {
    Engine::RegisterModule(50, [](Engine&) { return std::make_unique<SceneModule>(); });
    return true;
}();
}  // namespace

}  // namespace platform
