/*
 * Loads short scene texts and checks the components, meshes and materials that come out, or the
 * error that is reported. All loads go through Load, which wraps a list of objects into a complete
 * scene and hands back the loader's errors. The mesh shape test_quad is registered by a global
 * initializer, so scene texts can name it like a built-in one. The last test also reads material
 * files from a temporary assets directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/render/asset_generators.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace {

// A generator like the authoring ones: parameters read through the helpers, errors thrown.
const bool quadGenerator = [] {
    // Runs while the program's globals are initialized, so the name is known before the first test
    // loads a scene.
    platform::AssetGenerators::AddMesh("test_quad", [](const nlohmann::json& j) {
        float s = platform::ParamFloat(j, "test_quad", "size", 1);
        // Written as a negated comparison so that NaN is refused too; s <= 0 would let it through.
        if (!(s > 0)) throw std::invalid_argument("test_quad: size must be above 0");
        // A square in the xy plane with one corner at the origin, split along the diagonal from
        // vertex 0 to vertex 2. The empty vectors leave out the optional vertex data, which lets
        // the loading test see normals being filled in.
        return std::make_shared<platform::Mesh>("", std::vector<platform::Vector3>{{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}},
                                                std::vector<platform::Vector3>{}, std::vector<platform::Vector2>{},
                                                std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
    });
    return true;
}();

// Takes the objects as a comma-separated list without the outer brackets. The first one therefore
// becomes /objects/0 in error paths. The LogCapture lives until the return, so it spans the whole
// load.
bool Load(platform::Engine& engine, const std::string& objects, std::vector<platform::LoadError>& errors) {
    platform::LogCapture quiet;
    return platform::LoadSceneText("{\"name\": \"T\", \"objects\": [" + objects + "]}", "test.json", engine.scene(), &errors);
}

}  // namespace

TEST(RenderData, every_render_component_loads_from_a_scene_file) {
    platform::Engine engine;
    std::vector<platform::LoadError> errors;
    // An ASSERT, because the lines below dereference what Find and GetComponent return, which
    // needs a loaded scene. The message looks at errors[0] only when there is one.
    ASSERT_TRUE(Load(engine, R"(
        {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 35, "nearClipPlane": 0.5,
            "rect": [0, 0, 0.5, 1], "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.2, 0.3], "cullingMask": 5}]},
        {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional", "shadows": "Soft", "intensity": 1.3}]},
        {"name": "Look", "components": [{"type": "RenderSettings", "fog": false, "fogMode": "Exponential",
            "skyTopColor": "#102030"}]},
        {"name": "Quad", "components": [
            {"type": "MeshFilter", "mesh": {"shape": "test_quad", "size": 2}},
            {"type": "MeshRenderer", "castShadows": false, "materials": [
                {"shader": "Unlit", "color": [1, 0, 0], "textureScale": [2, 1], "name": "red"},
                {"shader": "Sprites/Default"}]}]},
        {"name": "Tri", "components": [{"type": "MeshFilter", "mesh": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2]}}]},
        {"name": "Smoke", "components": [{"type": "ParticleSystem", "rateOverDistance": 4, "shape": "Sphere",
            "blend": "Alpha", "bursts": [{"time": 0.5, "count": 12}], "loop": false}]}
    )", errors)) << (errors.empty() ? "" : errors[0].text());
    auto* cam = engine.scene().Find("Cam")->GetComponent<platform::Camera>();
    EXPECT_EQ(cam->fieldOfView, 35);
    EXPECT_EQ(cam->clearFlags, platform::CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->rect, (platform::Rect{0, 0, 0.5f, 1}));
    EXPECT_EQ(platform::Camera::main(), cam);
    auto* sun = engine.scene().Find("Sun")->GetComponent<platform::Light>();
    // The key "type" already names the component in the file, so the light's own type is read from
    // "lightType".
    EXPECT_EQ(sun->type, platform::LightType::Directional);
    EXPECT_EQ(sun->shadows, platform::LightShadows::Soft);
    EXPECT_EQ(platform::Light::FirstDirectional(), sun);
    EXPECT_FALSE(platform::RenderSettings::Current().fog);
    auto* quad = engine.scene().Find("Quad");
    auto* r = quad->GetComponent<platform::MeshRenderer>();
    // Must stop the test on a mismatch, as both entries are indexed below.
    ASSERT_EQ(r->sharedMaterials.size(), 2u);
    EXPECT_EQ(r->sharedMaterials[0]->name, "red");
    EXPECT_EQ(r->sharedMaterials[0]->shader().kind, platform::ShaderKind::Unlit);
    EXPECT_EQ(r->sharedMaterials[0]->mainTextureScale(), (platform::Vector2{2, 1}));
    EXPECT_EQ(r->sharedMaterials[1]->shader().kind, platform::ShaderKind::Sprite);
    EXPECT_FALSE(r->castShadows);
    const auto& mesh = quad->GetComponent<platform::MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    // Extents are half the size: the quad spans 0 to 2 in x and y and is flat in z, giving (1, 1,
    // 0). This also shows that the "size" parameter reached the generator.
    EXPECT_EQ(mesh->bounds().extents, (platform::Vector3{1, 1, 0}));
    EXPECT_EQ(mesh->normals().size(), 4u);  // none given: recalculated
    auto* smoke = engine.scene().Find("Smoke")->GetComponent<platform::ParticleSystem>();
    EXPECT_EQ(smoke->shape, platform::ParticleShape::Sphere);
    ASSERT_EQ(smoke->bursts.size(), 1u);
    EXPECT_EQ(smoke->bursts[0].count, 12);
}

TEST(RenderData, bad_values_are_errors_that_name_the_place_and_what_was_expected) {
    struct Case {
        const char* what;
        const char* object;
        const char* path;      // the JSON path the error must name
        const char* fragment;  // and a piece of its message
    };
    // The path is as exact as the fault allows. A bad value or an unknown key is named itself,
    // while a generator's exception is reported at the mesh as a whole and an unreadable asset at
    // its material entry. For wrong names the fragment is a valid choice, such as "Directional"
    // for "Sunny", so the message has to list what would have been accepted.
    const Case cases[] = {
        {"unknown shader", R"({"name": "A", "components": [{"type": "MeshRenderer", "materials": [{"shader": "Glass"}]}]})",
         "/objects/0/components/0/materials/0/shader", "Sprites/Default"},
        {"unknown generator", R"({"name": "A", "components": [{"type": "MeshFilter", "mesh": {"shape": "teapot"}}]})",
         "/objects/0/components/0/mesh/shape", "test_quad"},
        {"generator refuses", R"({"name": "A", "components": [{"type": "MeshFilter", "mesh": {"shape": "test_quad", "size": -1}}]})",
         "/objects/0/components/0/mesh", "size must be above 0"},
        {"index out of range", R"({"name": "A", "components": [{"type": "MeshFilter", "mesh": {"vertices": [[0,0,0]], "indices": [0, 0, 3]}}]})",
         "/objects/0/components/0/mesh/indices", "vertex count"},
        {"enum by a wrong name", R"({"name": "A", "components": [{"type": "Light", "lightType": "Sunny"}]})",
         "/objects/0/components/0/lightType", "Directional"},
        {"unknown material key", R"({"name": "A", "components": [{"type": "MeshRenderer", "materials": [{"colour": [1, 0, 0]}]}]})",
         "/objects/0/components/0/materials/0/colour", "shader"},
        {"missing asset file", R"({"name": "A", "components": [{"type": "MeshRenderer", "materials": [{"asset": "materials/none_such"}]}]})",
         "/objects/0/components/0/materials/0", "cannot be read"},
    };
    for (const Case& c : cases) {
        // A new engine and error list for each case, so errors[0] can only come from this case's
        // object.
        platform::Engine engine;
        std::vector<platform::LoadError> errors;
        EXPECT_FALSE(Load(engine, c.object, errors)) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0].path, c.path) << c.what << ": " << errors[0].text();
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << c.what << ": " << errors[0].text();
    }
}

TEST(RenderData, a_material_asset_file_is_loaded_once_and_shared) {
    std::string dir = testing::TempDir() + "render_assets";
    std::filesystem::create_directories(dir + "/materials");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before anything loads it.
    std::ofstream(dir + "/materials/olive.json") << R"({"shader": "Standard", "color": [0.4, 0.45, 0.2]})";
    std::ofstream(dir + "/materials/broken.json") << R"({"shader": "Standard", "color": "olive"})";
    // The assets directory belongs to no engine, so it is kept here and put back at the end for
    // the tests that follow.
    std::string previous = platform::AssetsDir();
    platform::SetAssetsDir(dir);
    platform::Engine engine;
    std::vector<platform::LoadError> errors;
    EXPECT_TRUE(Load(engine, R"(
        {"name": "A", "components": [{"type": "MeshRenderer", "materials": [{"asset": "materials/olive"}]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "materials": [{"asset": "materials/olive"}]}]})", errors));
    auto a = engine.scene().Find("A")->GetComponent<platform::MeshRenderer>()->sharedMaterial();
    auto b = engine.scene().Find("B")->GetComponent<platform::MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(a);
    // Compares the handles, not the contents: two separate loads of the same file would give equal
    // colours but fail here.
    EXPECT_EQ(a, b);
    EXPECT_NEAR(a->color.g, 0.45f, 1e-6f);
    // The list is reused, and the check on errors[0] below must see the second load's error.
    errors.clear();
    platform::Engine other;
    EXPECT_FALSE(Load(other, R"({"name": "C", "components": [{"type": "MeshRenderer", "materials": [{"asset": "materials/broken"}]}]})", errors));
    ASSERT_FALSE(errors.empty());
    // The message has to give the asset file and the place inside it, because a path in the scene
    // text leads only to the reference, not to the bad colour.
    EXPECT_NE(errors[0].message.find("broken.json at /color"), std::string::npos) << errors[0].text();
    platform::SetAssetsDir(previous);
}
