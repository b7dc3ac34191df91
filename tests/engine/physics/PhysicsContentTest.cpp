/*
 * Loads prefabs with physics components from JSON text and checks the built objects, or the error
 * when the text is wrong. The fixture writes material files into a temporary content root, and
 * Build parses the prefab and hands it to PrefabBuilder with a ReadContext on that root, so asset
 * keys such as Mat/Bouncy.physicMaterial resolve there. Material files have to be written before
 * the Build that names them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Prefabs built from text, with material files in a scratch content root.
class PhysicsContentTest : public ::testing::Test {
protected:
    // An ofstream does not create directories, and WriteFile does not check the stream, so without
    // this a material would silently be absent.
    void SetUp() override { fs::create_directories(root / "Mat"); }
    void WriteFile(const std::string& key, const std::string& text) { std::ofstream(root / key) << text; }
    // Malformed prefab text fails in json::parse with the JSON library's own exception, before the
    // builder runs. ContentError is for text that parses but does not fit.
    GameObject* Build(const std::string& text) {
        ReadContext ctx("Assets/Test/Board.prefab", root, nullptr);
        return PrefabBuilder(scene, ctx).Build(nlohmann::json::parse(text), nullptr, "Root");
    }
    // Declared before root, which is initialised from it, and destroyed after the scene, so the
    // directory outlasts the objects loaded from it.
    TestSupport::TempDir temp{"physics-content"};
    fs::path root = temp.path();
    Scene scene;
};

}  // namespace

TEST_F(PhysicsContentTest, BodiesCollidersMaterialsAndHingesLoadFromContent) {
    WriteFile("Mat/Bouncy.physicMaterial",
              R"({"dynamicFriction": 0.2, "bounciness": 0.9, "bounceCombine": "Maximum"})");
    // Names are given as strings, and the two constraint names combine into one set of flags. The
    // hinge finds its partner by the id "post", not by the object's name "Post". The kinematic
    // post holds still while the motor turns the board about z, an axis the frozen X rotation
    // leaves free.
    GameObject* level = Build(R"({
      "name": "Level",
      "children": [
        {"id": "post", "name": "Post", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]},
        {"name": "Board", "components": [
          {"type": "Rigidbody", "fields": {"mass": 3, "constraints": ["FreezePositionZ", "FreezeRotationX"]}},
          {"type": "BoxCollider", "fields": {"size": [2, 0.2, 1], "sharedMaterial": "Mat/Bouncy.physicMaterial"}},
          {"type": "HingeJoint", "fields": {"connectedBody": {"ref": "post"}, "axis": [0, 0, 1],
                                            "useMotor": true, "motor": {"targetVelocity": 100, "force": 50}}}]}]
    })");
    GameObject* go = level->transform()->Find("Board")->gameObject();
    ASSERT_NE(go, nullptr);
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX);
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box->sharedMaterial, nullptr);
    EXPECT_FLOAT_EQ(box->sharedMaterial->bounciness, 0.9f);
    EXPECT_FLOAT_EQ(box->sharedMaterial->staticFriction, 0.6f);  // unset values keep their defaults
    EXPECT_EQ(box->sharedMaterial->bounceCombine, PhysicMaterialCombine::Maximum);
    auto* hinge = go->GetComponent<HingeJoint>();
    EXPECT_EQ(hinge->connectedBody.Get(), level->transform()->Find("Post")->gameObject()->GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(hinge->motor.targetVelocity, 100.0f);
    // Loading only fills in the fields. The constraint is looked for after the scene has run, and
    // 0.6 s is enough for the motor to reach its speed.
    scene.RunFrames(30, 0.02f);
    EXPECT_NE(hinge->bulletConstraint(), nullptr);
    EXPECT_NEAR(hinge->velocity(), 100.0f, 1.0f);
}

TEST_F(PhysicsContentTest, BadValuesFailWithWhereAndWhat) {
    WriteFile("Mat/Bad.physicMaterial", R"({"bounciness": 0.5, "stickiness": 1})");
    // Two kinds of too large: 1e400 does not fit a double, so the JSON parser rejects it, while
    // 1e39 parses but exceeds the float maximum of about 3.4e38 and is caught when the field is
    // read.
    WriteFile("Mat/Huge.physicMaterial", R"({"bounciness": 1e400})");
    WriteFile("Mat/Wide.physicMaterial", R"({"bounciness": 1e39})");
    // 400000 nested arrays must end in an error about depth. A reader that recursed without a
    // limit could run out of stack instead.
    WriteFile("Mat/Deep.physicMaterial", std::string(400000, '[') + std::string(400000, ']'));
    struct Case {
        const char* fields;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"type": "Rigidbody", "fields": {"constraints": ["FreezeSideways"]}})", "FreezeSideways"},
        {R"({"type": "Rigidbody", "fields": {"constraints": 1}})", "RigidbodyConstraints"},
        {R"({"type": "BoxCollider", "fields": {"sharedMaterial": "Mat/Bad.physicMaterial"}})", "stickiness"},
        {R"({"type": "BoxCollider", "fields": {"sharedMaterial": "Mat/Missing.physicMaterial"}})", "Missing"},
        {R"({"type": "BoxCollider", "fields": {"sharedMaterial": "Mat/Huge.physicMaterial"}})", "number overflow"},
        {R"({"type": "BoxCollider", "fields": {"sharedMaterial": "Mat/Wide.physicMaterial"}})",
         "bounciness: 1e+39 is out of range of a float"},
        {R"({"type": "BoxCollider", "fields": {"sharedMaterial": "Mat/Deep.physicMaterial"}})", "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        try {
            // The faulty component is the first and only one, which is why the error path checked
            // below reads components/0/fields.
            Build(std::string(R"({"name": "Thing", "components": [)") + c.fields + "]}");
            // Without this a case that loads without an error would pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            // The message must name the cause and, in the next check, the place, so an author can
            // find the bad value in the content.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("components/0/fields"), std::string::npos) << e.what();
        }
    }
}
