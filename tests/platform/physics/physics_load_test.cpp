// Physics values that can never work are refused by the loader, with the field named.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"

using namespace platform;

namespace {

// Feeds small JSON scenes to the loader and checks that an unusable physics value fails the whole
// load, while unusual but workable ones pass. Each bad case is spliced into a one-object scene,
// which must be refused with a single error whose path points at the offending field.
struct Case {
    const char* object;  // the object's JSON after its name
    const char* path;    // the JSON pointer the error names
};

TEST(PhysicsLoad, impossible_masses_scales_and_positions_are_load_errors_naming_the_field) {
    const Case cases[] = {
        {R"("components": [{"type": "Rigidbody", "mass": "Infinity"}])", "/objects/0/components/0/mass"},
        {R"("components": [{"type": "Rigidbody", "mass": 0}])", "/objects/0/components/0/mass"},
        {R"("components": [{"type": "Rigidbody", "mass": -5}])", "/objects/0/components/0/mass"},
        {R"("components": [{"type": "Rigidbody", "mass": 1e38}])", "/objects/0/components/0/mass"},
        {R"("components": [{"type": "Rigidbody", "drag": -1}])", "/objects/0/components/0/drag"},
        {R"("components": [{"type": "Rigidbody", "centerOfMass": [0, "Infinity", 0]}])",
         "/objects/0/components/0/centerOfMass"},
        {R"("scale": [0, 1, 1])", "/objects/0/scale"},
        {R"("scale": [1, -1, 1])", "/objects/0/scale"},
        {R"("position": ["-Infinity", 0, 0])", "/objects/0/position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Engine engine;
        LogCapture log;
        std::vector<LoadError> errors;
        // The fragment lands after the name inside the only object, which is why every expected
        // path begins with /objects/0.
        const std::string text = std::string(R"({"objects": [{"name": "Hull", )") + c.object + "}]}";
        EXPECT_FALSE(LoadSceneText(text, "bad.json", engine.scene(), &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].path, c.path) << errors[0].text();
        // The object must not stay behind half loaded: a refused text adds no root to the scene.
        EXPECT_TRUE(engine.scene().roots().empty());
    }
}

// Zero is refused for mass but fine for angular drag and the spin cap, and infinity is refused for
// mass but fine for drag, so the limits belong to each field.
TEST(PhysicsLoad, sound_values_and_an_infinite_drag_that_locks_still_load) {
    Engine engine;
    EXPECT_TRUE(LoadSceneText(
        R"({"objects": [{"name": "Hull", "scale": [1, 2, 1], "components": [{"type": "Rigidbody", "mass": 30000,
            "drag": "Infinity", "angularDrag": 0, "maxAngularVelocity": 0}]}]})",
        "good.json", engine.scene()));
}

}  // namespace
