/*
 * Writes small JSON scenes and templates, loads them into a real engine and checks the objects,
 * fields and references that come out. A Gauge component with many kinds of field receives the
 * data and records whether its reference was already set when Awake ran. The fixture points the
 * global assets folder at a temporary one, so a template must be written there before a scene
 * names it. The tests go from a plain scene through error reports, overrides and replaced children
 * to cyclic templates and tree processors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/clone.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

using namespace platform;

namespace {

// Carries one field for each kind of value the loader is tested on. The defaults differ from the
// values in the test files, so a field that was not loaded shows up.
class Gauge : public Component {
public:
    float Max_Speed = 7;
    int Count = 1;
    std::string Label = "none";
    Vector3 Offset;
    Ref<GameObject> Target;
    Ref<Transform> Pivot;
    std::vector<float> Steps;
    std::vector<Ref<GameObject>> Parts;
    Curve Response;
    // Stays -1 until Awake runs, then holds 1 if the target was already set and 0 if it was not.
    int awakesSeenTarget = -1;
    void Awake() override { awakesSeenTarget = Target ? 1 : 0; }
};
// The name given here is what "type" matches in a file, and the field names are the keys.
// awakesSeenTarget is not listed, so it is not one of those keys.
const Register<Gauge> gaugeType("Gauge", [](TypeBuilder<Gauge>& t) {
    t.base<Component>();
    t.field("Max_Speed", &Gauge::Max_Speed);
    t.field("Count", &Gauge::Count);
    t.field("Label", &Gauge::Label);
    t.field("Offset", &Gauge::Offset);
    t.field("Target", &Gauge::Target);
    t.field("Pivot", &Gauge::Pivot);
    t.field("Steps", &Gauge::Steps);
    t.field("Parts", &Gauge::Parts);
    t.field("Response", &Gauge::Response);
});

// Gives each test an assets folder of its own and an engine, and puts the previous assets folder
// back afterwards.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests apart even when they run in parallel.
        dir = std::filesystem::temp_directory_path() / ("ostrak_loader_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "templates");
        // The assets folder is shared by the whole process, so the old one is saved before it is
        // replaced.
        oldAssets = AssetsDir();
        SetAssetsDir(dir.string());
    }
    void TearDown() override {
        SetAssetsDir(oldAssets);
        std::filesystem::remove_all(dir);
    }
    // Opening a file makes no folders, so `rel` must lie directly in the root or in "templates",
    // the one folder made in SetUp.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
    std::filesystem::path dir;
    std::string oldAssets;
    Engine engine;
};

}  // namespace

TEST_F(LoaderTest, a_scene_file_builds_objects_fields_and_references_before_any_awake) {
    std::vector<LoadError> errors;
    // The references name Tank/Turret before the text reaches the "children" that define it, so
    // they can be resolved only once the whole tree exists. The Parts array even refers back to
    // the object that holds it.
    bool ok = LoadSceneText(R"({"objects": [
        {"name": "Tank", "position": [1, 2, 3], "layer": 11, "tag": "Player", "components": [
            {"type": "Gauge", "Max_Speed": 9.5, "Count": 3, "Label": "hi", "Offset": [0, 1, 0],
             "Target": {"ref": "Tank/Turret"}, "Pivot": {"ref": "Tank/Turret"}, "Steps": [1, 2.5],
             "Response": [[0, 0, 1, 1], [1, 1, 0, 0]], "Parts": [{"ref": "Tank/Turret"}, null, {"ref": "Tank"}]}],
         "children": [{"name": "Turret", "active": true}]}]})", "inline", engine.scene(), &errors);
    ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0].text());
    GameObject* tank = engine.scene().Find("Tank");
    ASSERT_NE(tank, nullptr);
    auto* g = tank->GetComponent<Gauge>();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->Max_Speed, 9.5f);
    EXPECT_EQ(g->Count, 3);
    EXPECT_EQ(g->Label, "hi");
    EXPECT_EQ(g->Target.get(), engine.scene().Find("Tank/Turret"));
    // The same reference text also fills a Ref<Transform>, which then gets the transform of the
    // named object.
    EXPECT_EQ(g->Pivot.get(), &engine.scene().Find("Tank/Turret")->transform());
    EXPECT_EQ(g->Steps.size(), 2u);
    ASSERT_EQ(g->Parts.size(), 3u);  // references inside arrays land in the array itself
    EXPECT_EQ(g->Parts[0].get(), engine.scene().Find("Tank/Turret"));
    // A null keeps its slot as an empty reference, so the entries after it do not move up.
    EXPECT_FALSE(g->Parts[1]);
    EXPECT_EQ(g->Parts[2].get(), tank);
    EXPECT_EQ(g->Response.length(), 2);
    EXPECT_EQ(g->awakesSeenTarget, 1);  // the reference was set before Awake
    EXPECT_EQ(tank->layer(), 11);
    EXPECT_EQ(tank->transform().position(), (Vector3{1, 2, 3}));
}

TEST_F(LoaderTest, each_error_names_the_file_and_the_json_path) {
    struct Case { const char* text; const char* path; const char* fragment; };
    // Each case gives the input, the exact path of the error and a part of its message. The last
    // text is not valid JSON, so it has no path and gives its place by line and column.
    const Case cases[] = {
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type", "unknown component type 'Nope'"},
        {R"({"objects": [{"components": [{"type": "Gauge", "Speed": 1}]}]})", "/objects/0/components/0/Speed", "unknown field 'Speed'"},
        {R"({"objects": [{"components": [{"type": "Gauge", "Max_Speed": "fast"}]}]})", "/objects/0/components/0/Max_Speed", "expected a number"},
        {R"({"objects": [{"components": [{"type": "Gauge", "Count": 1.5}]}]})", "/objects/0/components/0/Count", "expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "Target": {"ref": "A/Missing"}}]}]})", "/objects/0/components/0/Target", "dangling reference"},
        {R"({"objects": [{"position": [0, 1]}]})", "/objects/0/position", "expected an array of 3 numbers"},
        {R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "layer 0..31"},
        {R"({"objects": [{"nmae": "typo"}]})", "/objects/0/nmae", "unknown key"},
        {R"({"objects": [{"template": "templates/absent"}]})", "/objects/0/template", "could not be loaded"},
        {R"({"objects": [ {"name": 3 ]})", "", "line 1, column"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<LoadError> errors;
        LogCapture log;
        // All cases load into the same scene, so anything left by one of them would show up in the
        // next.
        EXPECT_FALSE(LoadSceneText(c.text, "scene.json", engine.scene(), &errors));
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // Path and message must match on the same error, but it need not be the first, as one
        // input may raise several.
        for (auto& e : errors) found = found || (e.path == c.path && e.text().find(c.fragment) != std::string::npos);
        EXPECT_TRUE(found) << errors[0].text();
        EXPECT_EQ(errors[0].file, "scene.json");
        EXPECT_TRUE(engine.scene().roots().empty());  // nothing half-built stays
        EXPECT_GT(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(LoaderTest, templates_load_once_and_instances_take_overrides) {
    // The reference starts at the template's own root, Crate, although the instances below are
    // renamed to A and B.
    write("templates/crate.json", R"({"objects": [{"name": "Crate", "components": [{"type": "Gauge", "Count": 2,
        "Target": {"ref": "Crate/Lid"}}], "children": [{"name": "Lid"}]}]})");
    std::vector<LoadError> errors;
    // A changes a field of a component it inherits. B changes its Lid through a path relative to
    // the instance and adds a child there, whose reference uses the instance's new name.
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"template": "templates/crate", "name": "A", "position": [5, 0, 0], "components": [{"type": "Gauge", "Count": 9}]},
        {"template": "templates/crate", "name": "B", "overrides": {"Lid": {"position": [0, 2, 0],
            "children": [{"name": "Handle", "components": [{"type": "Gauge", "Target": {"ref": "B/Lid"}}]}]}}}]})",
                              "inline", engine.scene(), &errors))
        << errors[0].text();
    GameObject* a = engine.scene().Find("A");
    GameObject* b = engine.scene().Find("B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetComponent<Gauge>()->Count, 9);
    // B gives no Count, so the template's 2 stays, and the 9 given for A has not leaked into it.
    EXPECT_EQ(b->GetComponent<Gauge>()->Count, 2);
    // A component of a type the template already has is merged into the existing one, so there is
    // no second Gauge.
    EXPECT_EQ(a->GetComponents<Gauge>().size(), 1u);
    // Each instance's reference points into its own copy.
    EXPECT_EQ(a->GetComponent<Gauge>()->Target.get(), &a->transform().Find("Lid")->gameObject());
    EXPECT_EQ(b->transform().Find("Lid")->localPosition(), (Vector3{0, 2, 0}));
    // A child added inside the instance, referring back into it.
    Transform* handle = b->transform().Find("Lid/Handle");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->gameObject().GetComponent<Gauge>()->Target.get(), &b->transform().Find("Lid")->gameObject());
    // The second call returns the same object and not a fresh copy. Two instances and two direct
    // calls still leave a single root among the templates.
    EXPECT_EQ(LoadTemplate("templates/crate"), LoadTemplate("templates/crate"));
    EXPECT_EQ(engine.templates().roots().size(), 1u);
}

TEST_F(LoaderTest, an_override_with_a_template_replaces_that_child_in_its_place) {
    write("templates/gun.json", R"({"objects": [{"name": "Gun", "components": [{"type": "Gauge", "Count": 1}]}]})");
    write("templates/twin.json", R"({"objects": [{"name": "Twin", "components": [{"type": "Gauge", "Count": 2}],
        "children": [{"name": "Barrel_L"}, {"name": "Barrel_R"}]}]})");
    // The Turret is itself an instance of the gun template, with a name and a pose set here. Those
    // are what a replacement without its own has to take over.
    write("templates/tank.json", R"({"objects": [{"name": "Tank", "children": [{"name": "Hull", "children": [
        {"name": "Turret", "template": "templates/gun", "position": [0, 1, 0.5]}, {"name": "Engine"}]}]}]})");
    std::vector<LoadError> errors;
    // Single keeps the gun, Double swaps it without giving a name or pose, and Raised swaps it and
    // gives both.
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"template": "templates/tank", "name": "Single"},
        {"template": "templates/tank", "name": "Double", "overrides": {"Hull/Turret": {"template": "templates/twin"}}},
        {"template": "templates/tank", "name": "Raised",
         "overrides": {"Hull/Turret": {"template": "templates/twin", "name": "Top", "position": [0, 2, 0]}}}]})",
                              "inline", engine.scene(), &errors))
        << errors[0].text();
    // The checks look at the scene after a whole frame, so they also cover removals carried out at
    // the frame's end.
    engine.Frame(0.02f);
    GameObject* single = engine.scene().Find("Single");
    GameObject* twin = engine.scene().Find("Double");
    ASSERT_TRUE(single && twin);
    // The replacement is found under the old name Turret, although its own template calls it Twin.
    Transform* turret = twin->transform().Find("Hull/Turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->gameObject().GetComponent<Gauge>()->Count, 2);
    EXPECT_NE(turret->Find("Barrel_R"), nullptr);
    EXPECT_EQ(turret->localPosition(), (Vector3{0, 1, 0.5f})) << "the old child's pose";
    EXPECT_EQ(turret->GetSiblingIndex(), 0) << "the old child's place";
    // Two children means the replacement and Engine; a leftover Turret would make it three.
    EXPECT_EQ(twin->transform().Find("Hull")->childCount(), 2) << "the old child is gone";
    EXPECT_EQ(single->transform().Find("Hull/Turret")->gameObject().GetComponent<Gauge>()->Count, 1)
        << "the template itself is untouched";
    Transform* top = engine.scene().Find("Raised")->transform().Find("Hull/Top");
    ASSERT_NE(top, nullptr);
    // A position given in the override wins over the replaced child's pose of (0, 1, 0.5).
    EXPECT_EQ(top->localPosition(), (Vector3{0, 2, 0}));
    EXPECT_EQ(engine.scene().Find("Raised")->transform().Find("Hull/Turret"), nullptr);

    // A path that names no child is an error naming the path.
    LogCapture log;
    errors.clear();
    EXPECT_FALSE(LoadSceneText(R"({"objects": [{"template": "templates/tank", "overrides": {"Hull/Nothing":
        {"template": "templates/twin"}}}]})", "bad.json", engine.scene(), &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text().find("Hull/Nothing"), std::string::npos) << errors[0].text();
}

TEST_F(LoaderTest, a_template_that_contains_itself_is_an_error_not_a_hang) {
    // The only child of this template is the template itself, so following it without a check
    // would never end.
    write("templates/loop.json", R"({"objects": [{"name": "L", "children": [{"template": "templates/loop"}]}]})");
    std::vector<LoadError> errors;
    LogCapture log;
    EXPECT_EQ(LoadTemplate("templates/loop", &errors), nullptr);
    // The cycle may be reported along with other errors, so all of them are searched.
    bool cycle = false;
    for (auto& e : errors) cycle = cycle || e.message.find("cycle") != std::string::npos;
    EXPECT_TRUE(cycle);
}

TEST_F(LoaderTest, tree_processors_run_before_awake) {
    int seen = 0;
    // Adds a Gauge to the object named Gen and sets its target right away, so Awake can see that
    // target only if it runs after the processor.
    AddTreeProcessor("test-adds-gauge", [&](GameObject& root) {
        if (root.name() == "Gen") { ++seen; root.AddComponent<Gauge>()->Target = Ref<GameObject>(&root); }
    });
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Gen"}]})", "inline", engine.scene()));
    // The first processor holds `seen` by reference and must not be called once this test has
    // returned, so the same name is registered again with one that does nothing.
    AddTreeProcessor("test-adds-gauge", [](GameObject&) {});
    EXPECT_EQ(seen, 1);
    // A value of 0 would mean that Awake ran while the component was being added, before its
    // target was set.
    EXPECT_EQ(engine.scene().Find("Gen")->GetComponent<Gauge>()->awakesSeenTarget, 1);
}
