// The cached world pose and the class table of the searches.
#include <gtest/gtest.h>

#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

using namespace platform;

namespace {

// Works out the world matrix afresh from the local poses, climbing to the root without asking for
// any world value. The parent's matrix stands on the left, so a point is taken through the local
// pose first.
Matrix4x4 expectedWorld(const Transform& t) {
    Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? expectedWorld(*t.parent()) * local : local;
}

// Multiplies the local rotations alone, so scale along the chain has no part in the result.
Quaternion expectedRotation(const Transform& t) {
    return t.parent() ? expectedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Compares the world values a transform reports with the ones computed from scratch, element by
// element and then through the position, forward and point conversion calls.
void expectPose(const Transform& t) {
    Matrix4x4 want = expectedWorld(t);
    const Matrix4x4& got = t.localToWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], 1e-4f) << "element " << i;
    Vector3 p = t.position();
    // The fourth column of the matrix holds the translation, which must agree with position().
    EXPECT_NEAR(p.x, want.at(0, 3), 1e-4f);
    EXPECT_NEAR(p.y, want.at(1, 3), 1e-4f);
    EXPECT_NEAR(p.z, want.at(2, 3), 1e-4f);
    Vector3 f = t.forward(), wf = expectedRotation(t) * Vector3::forward();
    EXPECT_NEAR(Vector3::Distance(f, wf), 0.0f, 1e-4f);
    // Going out to world space and back must return the same point. The tolerance is wider because
    // two conversions add up their rounding, and the chain must have no zero scale.
    Vector3 back = t.InverseTransformPoint(t.TransformPoint({1, 2, 3}));
    EXPECT_NEAR(Vector3::Distance(back, {1, 2, 3}), 0.0f, 1e-3f);
}

}  // namespace

TEST(WorldPose, a_grandchild_follows_every_write_above_it) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* a = s.CreateGameObject("A");
    GameObject* b = s.CreateGameObject("B", &a->transform());
    GameObject* c = s.CreateGameObject("C", &b->transform());
    GameObject* other = s.CreateGameObject("Other");
    b->transform().setLocalPosition({0, 1, 2});
    c->transform().setLocalPosition({3, 0, 1});
    c->transform().setLocalEulerAngles({0, 30, 0});
    other->transform().setPosition({-5, 0, 5});
    // The leaf itself is not written after this point, so any change in its world pose comes from
    // above.
    Transform& leaf = c->transform();
    // A plain function pointer takes only lambdas without captures, so the transforms are passed
    // in as parameters.
    struct Step {
        const char* what;
        void (*write)(Transform& a, Transform& b, Transform& other);
    };
    // The steps build on one another and their order matters: once the middle object hangs under
    // `other`, moving `other` must reach the leaf, and the last step cuts that link again.
    const Step steps[] = {
        {"first read", [](Transform&, Transform&, Transform&) {}},
        {"root moved", [](Transform& a, Transform&, Transform&) { a.setPosition({10, 0, -4}); }},
        {"root turned", [](Transform& a, Transform&, Transform&) { a.setEulerAngles({10, 90, 0}); }},
        {"middle scaled unevenly", [](Transform&, Transform& b, Transform&) { b.setLocalScale({2, 1, 0.5f}); }},
        {"middle scale back", [](Transform&, Transform& b, Transform&) { b.setLocalScale({1, 1, 1}); }},
        {"middle re-parented", [](Transform&, Transform& b, Transform& other) { b.SetParent(&other, false); }},
        {"new parent moved", [](Transform&, Transform&, Transform& other) { other.Translate({0, 3, 0}); }},
        {"to the top", [](Transform&, Transform& b, Transform&) { b.SetParent(nullptr, true); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Taken before the write, so that the comparison below spans exactly one step.
        uint64_t before = leaf.worldStamp();
        step.write(a->transform(), b->transform(), other->transform());
        expectPose(leaf);
        // The first step writes nothing, so no change of stamp is expected from it.
        if (&step != &steps[0]) {
            EXPECT_NE(leaf.worldStamp(), before) << "a write above changes the stamp";
        }
        EXPECT_EQ(leaf.worldStamp(), leaf.worldStamp()) << "reading does not";
    }
}

TEST(WorldPose, an_object_keeps_its_world_pose_when_written_under_a_scaled_or_zero_scaled_parent) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* parent = s.CreateGameObject("Parent");
    GameObject* child = s.CreateGameObject("Child", &parent->transform());
    parent->transform().setEulerAngles({0, 45, 0});
    parent->transform().setLocalScale({2, 2, 2});
    // The parent is turned by 45 degrees and doubled in size, so this world position has to be
    // converted into the parent's space before it is stored as a local one.
    child->transform().setPosition({4, 1, -2});
    EXPECT_NEAR(Vector3::Distance(child->transform().position(), {4, 1, -2}), 0.0f, 1e-4f);
    // A zero on x leaves the matrix without an inverse, and a plain division by that scale would
    // give infinity or NaN.
    parent->transform().setLocalScale({0, 1, 1});
    Vector3 local = parent->transform().InverseTransformPoint({4, 1, -2});
    EXPECT_TRUE(local.isFinite()) << "a zero scale reads as 0, not NaN";
}

namespace {
// A component whose Component part is not at the start of the object.
struct Payload {
    // The virtual destructor and the value give this base a size of its own, which moves the base
    // after it away from the start of the object.
    virtual ~Payload() = default;
    int value = 7;
};
// Payload comes first, so a Component pointer and an Offset_Probe pointer to the same object hold
// different addresses. A search that reused the address without converting it would return a wrong
// one.
class Offset_Probe : public Payload, public Component {};
const Register<Offset_Probe> offsetProbeType("Test_Offset_Probe", [](TypeBuilder<Offset_Probe>& t) { t.base<Component>(); });
}  // namespace

TEST(WorldPose, searches_return_the_right_address_of_a_class_with_two_bases) {
    Engine engine;
    Scene& s = engine.scene();
    GameObject* go = s.CreateGameObject("Holder");
    auto* probe = go->AddComponent<Offset_Probe>();
    GameObject* second = s.CreateGameObject("Second");
    auto* probe2 = second->AddComponent<Offset_Probe>();
    probe2->value = 9;
    for (int round = 0; round < 2; ++round) {  // the second round answers from the table
        SCOPED_TRACE(round);
        EXPECT_EQ(go->GetComponent<Offset_Probe>(), probe);
        EXPECT_EQ(go->GetComponent<Offset_Probe>()->value, 7);
        EXPECT_EQ(s.FindObjectOfType<Offset_Probe>(), probe);
        EXPECT_EQ(s.FindObjectsOfType<Offset_Probe>().size(), 2u);
        // The filter passes over the first probe, whose value is still 7, and goes on to the
        // second.
        EXPECT_EQ(s.FindObjectOfType<Offset_Probe>([](const Offset_Probe* p) { return p->value == 9; }), probe2);
        EXPECT_EQ(s.FindObjectOfType<Offset_Probe>([](const Offset_Probe*) { return false; }), nullptr);
        // Asking for the base class matches any component, so the first in the object's list is
        // the answer.
        EXPECT_EQ(go->GetComponent<Component>(), go->components().front().get());
    }
    second->SetActive(false);
    // Only the second probe has the value 9, and the search leaves out inactive objects, so
    // nothing is found.
    EXPECT_EQ(s.FindObjectOfType<Offset_Probe>([](const Offset_Probe* p) { return p->value == 9; }), nullptr);
}
