/*
 * Loads small scenes with a listener and a speaker whose clip is described in JSON, and checks
 * what the audio source ends up with. The JSON goes through the scene loader, which calls the
 * named generator and either sets the clip or reports errors. Playback runs on the headless engine
 * by stepping frames, so no sound device is needed. Tests that load more than once share one
 * engine scene and remove the old speaker first, since the source is looked up by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/data/loader.h"

namespace platform {
namespace {

struct ClipScenes : ::testing::Test {
    Engine engine;  // headless: the null audio backend
    // The clip text is pasted in unquoted, so it must be a complete JSON value, such as an object
    // with a "generate" name.
    bool load(const std::string& clip, std::vector<LoadError>& errors) {
        return LoadSceneText(R"({"objects": [{"name": "Ear", "components": [{"type": "AudioListener"}]},
            {"name": "Speaker", "components": [{"type": "AudioSource", "playOnAwake": false, "clip": )" + clip + "}]}]}",
                             "sounds.json", engine.scene(), &errors);
    }
    // Dereferences the lookup without a check, so call it only after a load that succeeded and
    // before the speaker is destroyed.
    AudioSource* source() { return engine.scene().Find("Speaker")->GetComponent<AudioSource>(); }
};

TEST_F(ClipScenes, each_named_clip_loads_and_plays_through_the_null_backend_for_its_length) {
    struct Case { const char* name; bool loop; };
    const Case cases[] = {
        {"engine_loop", true}, {"track_rattle_loop", true}, {"turret_motor_loop", true},
        {"cannon_shot", false}, {"shell_impact", false}, {"ricochet", false},
        {"explosion", false}, {"ui_click", false}, {"gear_click", false}, {"hull_thump", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LoadError> errors;
        // The text after << is evaluated only when the assertion fails, so errors[0] is not read
        // while the list is empty.
        ASSERT_TRUE(load(std::string(R"({"generate": "sounds/)") + c.name + "\"}", errors)) << errors[0].text();
        AudioSource* s = source();
        ASSERT_TRUE(s->clip);
        EXPECT_EQ(s->clip->name(), std::string("sounds/") + c.name);
        EXPECT_GT(s->clip->length(), 0.04f);
        EXPECT_LT(s->clip->length(), 3.0f) << "clips stay small";
        s->loop = c.loop;
        s->Play();
        engine.Frame(0.02f);
        EXPECT_TRUE(s->isPlaying());
        // Steps just past the clip's end: a 0.5 s clip runs for 0.6 s more, enough for a one-shot
        // to finish and for a loop to have wrapped round.
        engine.RunFor(s->clip->length() + 0.1f, 0.02f);
        EXPECT_EQ(s->isPlaying(), c.loop) << "a loop plays on, a shot ends";
        // Both objects go before the next case loads, or the scene would hold two speakers of the
        // same name and two listeners.
        DestroyImmediate(engine.scene().Find("Speaker"));
        DestroyImmediate(engine.scene().Find("Ear"));
    }
}

TEST_F(ClipScenes, a_clip_is_made_once_per_parameter_set) {
    std::vector<LoadError> errors;
    ASSERT_TRUE(load(R"({"generate": "sounds/ricochet", "seed": 4})", errors)) << errors[0].text();
    auto first = source()->clip;
    DestroyImmediate(engine.scene().Find("Speaker"));
    ASSERT_TRUE(load(R"({"generate": "sounds/ricochet", "seed": 4})", errors)) << errors[0].text();
    // Compares identity and not content: equal parameters must give the very same clip even though
    // the scene was loaded again. The changed seed below must give another one.
    EXPECT_EQ(source()->clip, first);
    DestroyImmediate(engine.scene().Find("Speaker"));
    ASSERT_TRUE(load(R"({"generate": "sounds/ricochet", "seed": 5})", errors)) << errors[0].text();
    EXPECT_NE(source()->clip, first);
}

TEST_F(ClipScenes, bad_clip_parameters_are_load_errors_naming_file_and_place) {
    struct Case { const char* clip; const char* fragment; };
    const Case cases[] = {
        {R"({"generate": "sounds/cannon_shot", "sampleRate": 5})", "sample"},
        {R"({"generate": "sounds/explosion", "duration": 60})", "duration"},
        {R"({"generate": "sounds/ui_click", "seed": -3})", "seed"},
        {R"({"generate": "sounds/ui_click", "seed": "one"})", "seed"},
        {R"({"generate": "sounds/whistle"})", "sounds/ui_click"},  // the known names are listed
    };
    // The first error must name the file, a path inside it that contains "/clip", and the
    // offending parameter, so an author can find the mistake. For an unknown generator the
    // fragment is one of the valid names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        std::vector<LoadError> errors;
        EXPECT_FALSE(load(c.clip, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "sounds.json");
        EXPECT_NE(errors[0].path.find("/clip"), std::string::npos) << errors[0].text();
        EXPECT_NE(errors[0].text().find(c.fragment), std::string::npos) << errors[0].text();
    }
}

}  // namespace
}  // namespace platform
