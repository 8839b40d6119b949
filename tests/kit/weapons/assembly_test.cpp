// Turret assembly at creation and the turret generator: nesting, child turrets, failures, the
// generated meshes and colliders of the turret templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/turret/turret_generator.h"
#include "kit/chassis/Layer_Settings_CS.h"
#include "kit/weapons/Barrel_Base_CS.h"
#include "kit/weapons/Cannon_Base_CS.h"
#include "kit/weapons/Cannon_Vertical_CS.h"
#include "kit/weapons/Turret_Base_CS.h"
#include "kit/weapons/Turret_Finishing_CS.h"
#include "kit/weapons/Turret_Horizontal_CS.h"
#include "platform/core/clone.h"
#include "platform/core/log.h"
#include "platform/data/loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using platform::Transform;
using Varnak::Ostrak::Turret_Finishing_CS;

// The failure tests look for these texts in the captured log, so they must change together with
// the messages the component writes.
const char* kHierarchyError = "'Turret_Finishing_CS' could not change the hierarchy of the turret.";
const char* kHierarchyWarning = "Make sure the names of 'Turret_Base', 'Cannon_Base' and 'Barrel_Base'.";
const char* kChildError = "'Parent_Transform' for the child Turret is not assigned.";

// Builds turrets whose parts start as siblings directly under the root, which lets the tests
// compare the hierarchy before and after the component has nested them.
class TurretFinishing : public WeaponsTest {
protected:
    // The transform follows the part through reparenting, while the position is a copy from before
    // it; comparing the two shows whether nesting moved the part.
    struct Part { Transform* transform; Vector3 position; };
    /// A flat turret under `parent`; names of the parts to make, in order. `made` gets the parts and
    /// their world positions before the assembly.
    GameObject* MakeFlatTurret(const std::vector<std::string>& parts, bool multiple, Transform* parent = nullptr,
                               Vector3 position = {1, 2, 3}, std::vector<Part>* made = nullptr) {
        // Assembly waits until the batch closes, here on return. Without it the component could
        // act before its parts exist or before the barrel flag is set. If the caller holds a batch
        // of its own, assembly waits for that one, which the child turret test relies on.
        platform::Scene::Batch batch(scene());
        GameObject* root = scene().CreateGameObject("Turret", parent);
        root->transform().setPosition(position);
        float z = 0;
        for (const std::string& name : parts) {
            GameObject* part = scene().CreateGameObject(name, &root->transform());
            // Each part gets its own place, so a shift during nesting shows up. With the root at
            // (1, 2, 3) and the usual three names, the third part has local z = 1.0 and world
            // position (1, 2.4, 4).
            part->transform().setLocalPosition(Vector3(0, 0.4f, z));
            z += 0.5f;
            // This has to happen inside the batch, while the parts are still where they were made.
            if (made) made->push_back({&part->transform(), part->transform().position()});
        }
        root->AddComponent<Turret_Finishing_CS>()->Multiple_barrels_Flag = multiple;
        return root;
    }
    static std::string ParentName(const Transform& t) { return t.parent() ? t.parent()->gameObject().name() : ""; }
};

TEST_F(TurretFinishing, nests_the_parts_and_keeps_their_world_places) {
    struct Case { const char* what; std::vector<std::string> parts; bool multiple; };
    // The second case puts barrels before, between and after the two bases, so nesting must go by
    // name and not by order, and must take all the barrels rather than the first one found.
    const Case cases[] = {
        {"single barrel", {"Turret_Base", "Cannon_Base", "Barrel_Base"}, false},
        {"three barrels", {"Barrel_Base", "Turret_Base", "Barrel_Base", "Cannon_Base", "Barrel_Base"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::vector<Part> parts;
        GameObject* root = MakeFlatTurret(c.parts, c.multiple, nullptr, {1, 2, 3}, &parts);
        // Assembly happened at creation, before any start.
        Transform* turretBase = root->transform().Find("Turret_Base");
        // The lookup goes one level at a time and tolerates a missing turret base, so a failed
        // assembly ends in the assertion below instead of a null dereference.
        Transform* cannonBase = turretBase ? turretBase->Find("Cannon_Base") : nullptr;
        ASSERT_TRUE(cannonBase);
        for (const Part& p : parts) {
            // Reparenting has to adjust the local positions: a part that kept its old local values
            // under a new parent would be displaced by that parent's offset.
            EXPECT_LT((p.transform->position() - p.position).magnitude(), 1e-5f);
            if (p.transform->gameObject().name() == "Barrel_Base") {
                EXPECT_EQ(p.transform->parent(), cannonBase);
            }
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // The component is still allowed to exist right after assembly; its removal is only
        // expected once a step has run.
        Steps(1);
        EXPECT_EQ(root->GetComponent<Turret_Finishing_CS>(), nullptr) << "a finished turret drops the component";
        platform::Destroy(root);
        // The step lets the destruction finish before the next case builds another turret with the
        // same names.
        Steps(1);
    }
}

TEST_F(TurretFinishing, reports_missing_parts_and_leaves_the_hierarchy_alone) {
    struct Case { const char* what; std::vector<std::string> parts; bool multiple; };
    // Each case lacks one required name. The last differs only in the case of one letter,
    // Turret_base, which shows that names must match exactly, with the several-barrels flag set as
    // well.
    const Case cases[] = {
        {"no gun", {"Turret_Base", "Barrel_Base"}, false},
        {"no barrel", {"Turret_Base", "Cannon_Base"}, false},
        {"misspelt turret with several barrels", {"Turret_base", "Cannon_Base", "Barrel_Base"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        GameObject* root = MakeFlatTurret(c.parts, c.multiple);
        EXPECT_TRUE(log.Contains(LogLevel::Error, kHierarchyError));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, kHierarchyWarning));
        for (Transform* t : root->transform().children()) EXPECT_EQ(t->parent(), &root->transform());
        Steps(1);
        // The component goes away after a failure too, so a turret with wrong names is reported
        // and then left as it is, without a later retry.
        EXPECT_EQ(root->GetComponent<Turret_Finishing_CS>(), nullptr);
        platform::Destroy(root);
        Steps(1);
    }
}

TEST_F(TurretFinishing, a_child_turret_rides_on_the_turret_base_of_its_parent) {
    GameObject* hull = scene().CreateGameObject("MainBody");
    // The parent turret is complete before a child is made, so its Turret_Base can already be
    // found when the child looks for it.
    GameObject* big = MakeFlatTurret({"Turret_Base", "Cannon_Base", "Barrel_Base"}, false, &hull->transform());
    struct Case { const char* what; Transform* parent; bool rides; };
    // A valid transform with no Turret_Base below it. It must give the same error as an unset
    // parent.
    GameObject* noBase = scene().CreateGameObject("Bare", &hull->transform());
    const Case cases[] = {
        {"parent set", &big->transform(), true},
        {"parent not set", nullptr, false},
        {"parent without a turret base", &noBase->transform(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        GameObject* small = nullptr;
        {
            // This outer batch keeps the small turret unassembled after MakeFlatTurret returns,
            // leaving time to set the child flag and the parent. Closing it at the end of the
            // block starts the assembly with those values.
            platform::Scene::Batch batch(scene());
            small = MakeFlatTurret({"Turret_Base", "Cannon_Base", "Barrel_Base"}, false, &hull->transform(),
                                   Vector3(0.5f, 3, 1));
            auto* finishing = small->GetComponent<Turret_Finishing_CS>();
            finishing->Child_Flag = true;
            finishing->Parent_Transform = c.parent;
        }
        Vector3 place = small->transform().position();
        Steps(1);
        if (c.rides) {
            EXPECT_EQ(small->transform().parent(), big->transform().Find("Turret_Base"));
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        } else {
            // A failed attachment leaves the small turret under the hull, where it was created,
            // instead of detaching it.
            EXPECT_EQ(small->transform().parent(), &hull->transform());
            EXPECT_TRUE(log.Contains(LogLevel::Error, kChildError));
        }
        // Checked for all three cases: changing the parent must keep the world position, and a
        // refused change must not move anything.
        EXPECT_LT((small->transform().position() - place).magnitude(), 1e-5f);
        Steps(1);
        EXPECT_EQ(small->GetComponent<Turret_Finishing_CS>(), nullptr);
        // A child turret turns with its parent's turret base.
        if (c.rides) {
            // The small turret sits about 2.06 to the side of the turning axis, from offsets of
            // -0.5 in x and -2 in z. A quarter turn therefore carries it about 2.9, far beyond the
            // 0.1 limit; a turret left under the hull would not move.
            big->transform().Find("Turret_Base")->setLocalEulerAngles(Vector3(0, 90, 0));
            EXPECT_GT((small->transform().position() - place).magnitude(), 0.1f);
        }
    }
}

class TurretGenerator : public WeaponsTest {};

// Pairs the path of a part, searched from the template root, with its expected position relative
// to its parent.
struct PartPlace { const char* path; Vector3 local; };

// Looks at the loaded template itself, not at a placed copy. Its parts are still siblings under
// the root, so the expected positions are all relative to the turret: the medium barrel at z =
// 1.25 lies 0.2 ahead of its gun at 1.05.
TEST_F(TurretGenerator, builds_placed_parts_with_meshes_and_colliders_from_the_templates) {
    struct Case { const char* asset; std::vector<PartPlace> parts; };
    const Case cases[] = {
        {"templates/turrets/medium_turret",
         {{"Turret_Base", {0, 0, 0}}, {"Cannon_Base", {0, 0.45f, 1.05f}}, {"Barrel_Base", {0, 0.45f, 1.25f}}}},
        {"templates/turrets/light_turret",
         {{"Turret_Base", {0, 0, 0}}, {"Cannon_Base", {0, 0.32f, 0.75f}}, {"Barrel_Base", {0, 0.32f, 0.9f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        LogCapture log;
        GameObject* tpl = platform::LoadTemplate(c.asset);
        ASSERT_TRUE(tpl);
        for (const PartPlace& p : c.parts) {
            SCOPED_TRACE(p.path);
            Transform* part = tpl->transform().Find(p.path);
            ASSERT_TRUE(part);
            EXPECT_LT((part->localPosition() - p.local).magnitude(), 1e-5f);
            auto* filter = part->gameObject().GetComponent<platform::MeshFilter>();
            // Filter and mesh are tested together, so that the vertex count below is read only
            // when both exist.
            ASSERT_TRUE(filter && filter->sharedMesh);
            EXPECT_GT(filter->sharedMesh->vertexCount(), 0);
            auto* renderer = part->gameObject().GetComponent<platform::MeshRenderer>();
            ASSERT_TRUE(renderer);
            EXPECT_EQ(renderer->sharedMaterials.size(), 1u);
            auto* collider = part->gameObject().GetComponent<platform::MeshCollider>();
            ASSERT_TRUE(collider);
            EXPECT_TRUE(collider->convex);
            EXPECT_FALSE(collider->vertices.empty());
        }
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
}

TEST_F(TurretGenerator, a_placed_template_is_assembled_and_built_only_once) {
    // Once placed by a scene file (the scene tree is processed again), once copied at run time.
    ASSERT_TRUE(platform::LoadSceneText(R"({"name": "s", "objects": [
        {"name": "A", "template": "templates/turrets/medium_turret_twin", "position": [0, 1, 0]}]})",
                                        "two_turrets", scene()));
    // The same asset as in the scene text above, so both ways of placing it start from one
    // template.
    GameObject* tpl = platform::LoadTemplate("templates/turrets/medium_turret_twin");
    ASSERT_TRUE(tpl);
    GameObject* a = scene().Find("A");
    GameObject* b = platform::Instantiate(*tpl, Vector3(10, 1, 0), platform::Quaternion::identity());
    ASSERT_TRUE(a && b);
    Steps(1);
    // Both turrets must pass the same checks. A second pass of the generator or the assembly over
    // either of them would show as doubled colliders or wrong nesting.
    for (GameObject* turret : {a, b}) {
        Transform* turretBase = turret->transform().Find("Turret_Base");
        ASSERT_TRUE(turretBase);
        Transform* cannonBase = turretBase->Find("Cannon_Base");
        ASSERT_TRUE(cannonBase);
        std::vector<float> barrelX;
        for (Transform* child : cannonBase->children()) {
            if (child->gameObject().name() != "Barrel_Base") continue;
            barrelX.push_back(child->localPosition().x);
            EXPECT_EQ(child->gameObject().GetComponents<platform::MeshCollider>().size(), 1u) << "built once";
            EXPECT_EQ(child->gameObject().GetComponent<Varnak::Ostrak::Barrel_Base_CS>(), nullptr)
                << "records leave at creation";
        }
        ASSERT_EQ(barrelX.size(), 2u);
        // Positions are now relative to the gun, and the order counts: the left barrel comes
        // first, and the pair is 0.56 apart.
        EXPECT_NEAR(barrelX[0], -0.28f, 1e-5f);
        EXPECT_NEAR(barrelX[1], 0.28f, 1e-5f);
        EXPECT_EQ(turretBase->gameObject().GetComponents<platform::MeshCollider>().size(), 1u);
        EXPECT_TRUE(turretBase->gameObject().GetComponent<Turret_Horizontal_CS>());
        EXPECT_TRUE(cannonBase->gameObject().GetComponent<Cannon_Vertical_CS>());
    }
}

// Separates two outcomes: a shape that cannot be built makes loading fail with an error, while a
// count larger than its list only logs a warning and the scene still loads.
TEST_F(TurretGenerator, reports_bad_part_records) {
    struct Case { const char* what; const char* barrel; const char* level; const char* fragment; };
    const Case cases[] = {
        {"negative barrel length", R"({"type": "Barrel_Base_CS", "Part_Mesh": {"shape": "gun_barrel", "length": -1}})",
         "error", "length"},
        {"more colliders than meshes", R"({"type": "Barrel_Base_CS", "Colliders_Num": 2,
           "Colliders_Mesh": [{"shape": "gun_barrel"}]})",
         "warning", "Colliders_Num is 2"},
        {"more materials than given", R"({"type": "Barrel_Base_CS", "Part_Mesh": {"shape": "gun_barrel"},
           "Materials_Num": 3, "Materials": [{"shader": "Standard"}]})",
         "warning", "Materials_Num is 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is pasted in as the sole component of a Barrel_Base, so a reported problem
        // can only come from that record.
        std::string text = std::string(R"({"name": "t", "objects": [{"name": "Turret", "children": [
            {"name": "Barrel_Base", "components": [)") + c.barrel + "]}]}]}";
        LogCapture log;
        std::vector<platform::LoadError> errors;
        bool loaded = platform::LoadSceneText(text, "bad_turret", scene(), &errors);
        if (std::string(c.level) == "error") {
            EXPECT_FALSE(loaded);
            ASSERT_FALSE(errors.empty());
            // The message must name both the shape and the offending field, so that whoever wrote
            // the data can find the bad entry.
            EXPECT_NE(errors[0].text().find("gun_barrel"), std::string::npos) << errors[0].text();
            EXPECT_NE(errors[0].text().find(c.fragment), std::string::npos) << errors[0].text();
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, c.fragment));
        }
    }
}

class TankTemplates : public WeaponsTest {};

TEST_F(TankTemplates, every_tank_template_lays_all_its_barrels_on_the_aimed_point) {
    ASSERT_TRUE(platform::SceneManager::LoadNow("DriveTest"));
    // Removes the tank the scene may bring along, at once rather than at the end of a frame, so it
    // cannot get in the way of the tanks placed below.
    if (GameObject* own = scene().Find("MediumTank")) platform::DestroyImmediate(own);
    Varnak::Ostrak::Layer_Settings_CS::Layers_Collision_Settings();
    struct Case { const char* asset; size_t barrels; };
    const Case cases[] = {{"templates/tanks/medium", 1}, {"templates/tanks/light", 1}, {"templates/tanks/medium_twin", 2}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        GameObject* proto = platform::LoadTemplate(c.asset);
        ASSERT_TRUE(proto);
        // Tanks from earlier cases stay in the scene, so each gets its own spot: x = -20, 0 and
        // 20.
        Vector3 at(-20.0f + 20.0f * i++, 0, -40);
        GameObject* tank = platform::Instantiate(*proto, at, platform::Quaternion::identity());
        auto* aiming = tank->transform().Find("MainBody")->gameObject().GetComponent<Aiming_Control_CS>();
        ASSERT_TRUE(aiming);
        // The tank gets a second to settle and to have its turret and gun listed in the aiming
        // component, which the next two assertions need.
        Seconds(1);
        // The twin also has just one turret and one gun; only the number of barrels under that gun
        // differs.
        ASSERT_EQ(aiming->turretHorizontalScripts.size(), 1u);
        ASSERT_EQ(aiming->cannonVerticalScripts.size(), 1u);
        const Transform& gun = aiming->cannonVerticalScripts[0]->transform();
        std::vector<Transform*> barrels;
        for (Transform* child : gun.children())
            if (child->gameObject().name() == "Barrel_Base") barrels.push_back(child);
        ASSERT_EQ(barrels.size(), c.barrels);
        // Free aiming (line of sight) at a point up and to the right.
        Vector3 aimed = at + Vector3(25, 4, 80);
        aiming->Target_Position = aimed;
        aiming->Mode = Aiming_Control_CS::Mode_Free;
        // Called last, after the point and the mode are set, so that the switch works with the new
        // values.
        aiming->Switch_Mode();
        Seconds(6);
        for (Transform* barrel : barrels) {
            // Measured from each barrel's own position. Parallel twin barrels cannot both point
            // exactly at one spot, but a side offset of 0.28 at a range of about 84 is only 0.2
            // degrees, well within the limit.
            float off = Vector3::Angle(barrel->forward(), aimed - barrel->position());
            EXPECT_LT(off, 1.0f) << "barrel at " << barrel->localPosition().x;
            // The generated colliders are in the world: a ray down onto the barrel meets it.
            platform::RaycastHit hit;
            // A point some way along the barrel, so the ray from 3 above meets the barrel and not
            // the turret or gun behind it. The barrel must be longer than 1.5 for this to work.
            Vector3 alongBarrel = barrel->position() + barrel->forward() * 1.5f;
            ASSERT_TRUE(platform::Physics::Raycast(alongBarrel + Vector3(0, 3, 0), Vector3::down(), hit, 10));
            EXPECT_EQ(hit.collider->gameObject().name(), "Barrel_Base");
        }
        platform::RaycastHit roof;
        const Transform& turret = aiming->turretHorizontalScripts[0]->transform();
        // The same kind of test from 5 above the turret's origin: the first thing met on the way
        // down must be the turret itself.
        ASSERT_TRUE(platform::Physics::Raycast(turret.position() + Vector3(0, 5, 0), Vector3::down(), roof, 10));
        EXPECT_EQ(roof.collider->gameObject().name(), "Turret_Base");
        auto* hullBody = tank->transform().Find("MainBody")->gameObject().GetComponent<platform::Rigidbody>();
        EXPECT_EQ(roof.collider->attachedRigidbody(), hullBody)
            << "turret parts ride on the hull's body";
    }
}

}  // namespace
}  // namespace weapons_test
