/*
 * Drives scene switching through a real Engine: loads carried out by the next frame, immediate
 * loads through LoadNow, and background loads that pause at progress 0.9 until
 * allowSceneActivation lets them finish. A test asks the static SceneManager calls for a load,
 * pumps frames by hand, then inspects engine.scene(), the returned operation and the captured log.
 * Apart from LoadNow, a switch is looked for only after frames have run. The SceneFiles fixture
 * adds scene files in the temp directory, mostly to show that a failed load leaves the running
 * scene as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/scene/scene_manager.h"

using namespace platform;

namespace {
const std::string kScene = std::string(OSTRAK_SOURCE_DIR) + "/tests/data/scenes/tiny.json";

// Frames until the condition holds; the file work of a background load runs on another thread,
// so this gives it wall time too (at most two seconds).
template <class Pred>
void runUntil(Engine& engine, Pred done) {
    // The condition is tested before each frame, so one that already holds runs no frame. Running
    // out of rounds looks the same to the caller as success, so a test needs its own checks
    // afterwards.
    for (int i = 0; i < 2000 && !done(); ++i) {
        engine.Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Counts the OnSceneLoaded messages it receives, so a test can tell one delivery from none or
// several.
class Keeper : public Component {
public:
    int loads = 0;
    void OnSceneLoaded() { ++loads; }
};
// OnSceneLoaded overrides nothing; this registration ties the message name to the member function.
// It runs during static initialisation, before the tests use the type.
const Register<Keeper> keeperType("Keeper", [](TypeBuilder<Keeper>& t) {
    t.message("OnSceneLoaded", &Keeper::OnSceneLoaded);
});
}  // namespace

TEST(SceneManager, a_background_load_holds_at_0_9_until_activation_is_allowed) {
    Engine engine;
    auto op = SceneManager::LoadSceneAsync(kScene);
    // Cleared before the first frame is pumped; otherwise the frames inside runUntil could
    // complete the switch and carry progress past 0.9.
    op->allowSceneActivation = false;
    runUntil(engine, [&] { return op->progress() >= 0.9f; });
    // A further simulated second gives the load ample chance to overrun the hold.
    engine.RunFor(1.0f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scene().Find("Crate"), nullptr);  // the old scene keeps running
    op->allowSceneActivation = true;
    // The reading is over at 0.9, so a few frames without sleeping are enough. The bound keeps a
    // stuck operation from hanging the test.
    for (int i = 0; i < 5 && !op->isDone(); ++i) engine.Frame(1.0f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(engine.scene().Find("Crate"), nullptr);
    // The load was asked for by full path, yet the scene is known by the bare name, without folder
    // or extension.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "tiny");
}

TEST(SceneManager, an_unknown_scene_is_an_error_and_nothing_switches) {
    Engine engine;
    engine.scene().CreateGameObject("Stay");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
    // The refusal came from the call itself; this frame shows that no switch was left queued
    // either.
    engine.Frame(1.0f / 60);
    EXPECT_NE(engine.scene().Find("Stay"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "NoSuchScene"));
}

TEST(SceneManager, persistent_objects_survive_a_switch_and_hear_it) {
    Engine engine;
    GameObject* music = engine.scene().CreateGameObject("Music");
    Keeper* k = music->AddComponent<Keeper>();
    music->DontDestroyOnLoad();
    // The unmarked counterpart of Music: it has to vanish in the same switch that Music survives.
    engine.scene().CreateGameObject("Gone");
    // The raw pointer could not tell whether the component is still alive after the switch; the
    // Ref can be tested for that.
    Ref<Keeper> ref(k);
    ASSERT_TRUE(SceneManager::LoadScene(kScene));
    // LoadScene only accepts the request; this frame carries out the switch.
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->loads, 1);
    EXPECT_EQ(engine.scene().Find("Gone"), nullptr);
    // Comparing addresses shows that the object itself was carried over and not rebuilt under the
    // same name.
    EXPECT_EQ(engine.scene().Find("Music"), music);
    EXPECT_NE(engine.scene().Find("Crate"), nullptr);
}

namespace {
// Scene files written for one test, removed after it.
class SceneFiles : public ::testing::Test {
protected:
    void TearDown() override {
        // One path can be listed twice, as when a test writes the same stem in a loop. The second
        // remove finds no file and returns false, which does no harm.
        for (auto& f : files_) std::filesystem::remove(f);
    }
    std::string write(const std::string& stem, const std::string& text) {
        // The process id keeps test processes running at the same time apart; within one test,
        // different stems do. Writing a stem again replaces the earlier file.
        std::string file = (std::filesystem::temp_directory_path() /
                            (stem + "_" + std::to_string(::getpid()) + ".json")).string();
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path is handed out.
        std::ofstream(file) << text;
        files_.push_back(file);
        return file;
    }
    // The first object is valid and the second is not, so a load that built objects while still
    // checking would leave Half behind.
    const std::string kBroken = R"({"objects": [{"name": "Half"}, {"name": "Bad", "components": [{"type": "No_Such_Type"}]}]})";
    const std::string kGood = R"({"objects": [{"name": "Arrived"}]})";
    std::vector<std::string> files_;
};
}  // namespace

TEST_F(SceneFiles, a_scene_file_with_an_error_leaves_the_running_scene_in_place) {
    // Both ways of loading must treat the same broken file alike. Each round has its own Engine,
    // so nothing carries over from the first.
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background load" : "load at the frame's end");
        Engine engine;
        ASSERT_TRUE(SceneManager::LoadNow(kScene));
        GameObject* crate = engine.scene().Find("Crate");
        ASSERT_NE(crate, nullptr);
        Ref<GameObject> kept(crate);
        std::string broken = write("broken", kBroken);
        LogCapture log;
        // Stays null for the load at the frame's end, and the branches below choose by that.
        std::shared_ptr<SceneLoadOperation> op;
        if (background) op = SceneManager::LoadSceneAsync(broken);
        else SceneManager::LoadScene(broken);
        if (op) runUntil(engine, [&] { return op->isDone(); });
        else engine.Frame(1.0f / 60);
        if (op) {
            EXPECT_TRUE(op->isDone());
            EXPECT_TRUE(op->failed());
        }
        EXPECT_TRUE(kept);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "tiny");
        EXPECT_EQ(engine.scene().Find("Half"), nullptr);
        // The position is a path with indices from zero: the second object, Bad, and its first
        // component.
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, broken + ": /objects/1/components/0"));
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "'tiny' goes on"));
    }
}

TEST_F(SceneFiles, a_background_load_with_a_syntax_error_fails_and_names_the_line) {
    Engine engine;
    engine.scene().CreateGameObject("Stay");
    std::string broken = write("syntax", "{\"objects\": [\n  {\"name\": }\n]}");
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync(broken);
    runUntil(engine, [&] { return op->isDone(); });
    EXPECT_TRUE(op->failed());
    EXPECT_NE(engine.scene().Find("Stay"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, broken + ": line 2"));
}

TEST_F(SceneFiles, a_background_load_has_read_its_file_before_activation_is_allowed) {
    Engine engine;
    std::string file = write("early", kGood);
    auto op = SceneManager::LoadSceneAsync(file);
    op->allowSceneActivation = false;
    float last = 0;
    // The condition doubles as a check: at each poll progress may stay or grow but never fall
    // back.
    runUntil(engine, [&] {
        EXPECT_GE(op->progress(), last);
        last = op->progress();
        return last >= 0.9f;
    });
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // What the activation builds was read before it: a later change of the file does not matter.
    std::ofstream(file, std::ios::trunc) << kBroken;
    engine.RunFor(0.2f);
    EXPECT_FALSE(op->isDone());
    op->allowSceneActivation = true;
    for (int i = 0; i < 5 && !op->isDone(); ++i) engine.Frame(1.0f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(engine.scene().Find("Arrived"), nullptr);
}

TEST(SceneManager, every_scene_of_the_shipped_build_list_has_a_file) {
    std::ifstream in(AssetsDir() + "/scenes/build.json");
    ASSERT_TRUE(in);
    const auto list = nlohmann::json::parse(in).at("scenes");
    ASSERT_FALSE(list.empty());
    // The build list has to be contained in these names; further scene files that it does not list
    // are fine.
    const std::vector<std::string> files = SceneManager::SceneNames();
    for (const auto& name : list) {
        EXPECT_NE(std::find(files.begin(), files.end(), name.get<std::string>()), files.end()) << name;
    }
}

TEST_F(SceneFiles, of_two_loads_activated_in_one_frame_the_later_wins_and_the_other_reports_it_did_not_load) {
    Engine engine;
    std::string first = write("first", R"({"objects": [{"name": "First"}]})");
    std::string second = write("second", R"({"objects": [{"name": "Second"}]})");
    auto a = SceneManager::LoadSceneAsync(first);
    auto b = SceneManager::LoadSceneAsync(second);
    a->allowSceneActivation = b->allowSceneActivation = false;
    // Both loads must be waiting at 0.9 before either is released, or they could activate in
    // different frames and the clash would not arise.
    runUntil(engine, [&] { return a->progress() >= 0.9f && b->progress() >= 0.9f; });
    a->allowSceneActivation = b->allowSceneActivation = true;
    runUntil(engine, [&] { return a->isDone() && b->isDone(); });
    // The load that lost still becomes done, so code waiting on it does not wait forever; failed()
    // tells it that its scene did not arrive.
    EXPECT_TRUE(a->failed());
    EXPECT_FALSE(b->failed());
    EXPECT_NE(engine.scene().Find("Second"), nullptr);
}

TEST_F(SceneFiles, a_background_load_has_read_the_templates_its_file_names_before_activation) {
    const std::string dir = (std::filesystem::temp_directory_path() / ("assets_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/templates");
    // The assets folder is a setting that outlives the test, so the old value is kept and put back
    // at the end for the tests that need the shipped scenes.
    const std::string before = AssetsDir();
    SetAssetsDir(dir);
    const std::string crate = dir + "/templates/crate.json";
    std::ofstream(crate) << R"({"objects": [{"name": "Crate", "children": [{"name": "Lid"}]}]})";
    {
        // The inner scope destroys the engine before the assets folder is switched back and
        // deleted.
        Engine engine;
        std::string file = write("with_template", R"({"objects": [{"template": "templates/crate", "name": "Box"}]})");
        auto op = SceneManager::LoadSceneAsync(file);
        op->allowSceneActivation = false;
        runUntil(engine, [&] { return op->progress() >= 0.9f; });
        std::filesystem::remove(crate);  // gone before the activation: it was parsed already
        op->allowSceneActivation = true;
        runUntil(engine, [&] { return op->isDone(); });
        EXPECT_FALSE(op->failed());
        // The object's own name, Box, replaces the template's Crate, while the child Lid comes
        // from the template.
        EXPECT_NE(engine.scene().Find("Box/Lid"), nullptr);
    }
    SetAssetsDir(before);
    std::filesystem::remove_all(dir);
}
