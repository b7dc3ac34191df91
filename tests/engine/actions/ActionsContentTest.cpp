/*
 * Loads Actions components from prefab JSON and checks the resulting instruction lists, their
 * copies and the errors for bad content. Build sends the text through PrefabBuilder into the
 * test's scene, under a fixed file name that load errors must report. The good prefab is then
 * instantiated and the copy is run, to show that its steps act on the copy's own children.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/actions/Actions.h"
#include "engine/actions/InstructionGameObjectSetActive.h"
#include "engine/actions/InstructionTransformMove.h"
#include "engine/actions/InstructionTypes.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

class ActionsContentTest : public ::testing::Test {
protected:
    GameObject* Build(const std::string& text) {
        ReadContext ctx("Assets/Test/Actions.prefab", ".", nullptr);
        return PrefabBuilder(scene, ctx).Build(nlohmann::json::parse(text), nullptr, "Root");
    }
    // The path must exist, as the result of Find is used unchecked.
    static GameObject* Child(GameObject* go, const std::string& path) {
        return go->transform()->Find(path)->gameObject();
    }
    Scene scene;
};

// The ref names an id in this document and is bound to that object on loading, whereas "Target"
// stays open until Run is given an object.
const char* kList = R"({
  "name": "Screen",
  "children": [{"id": "panel", "name": "Panel"}, {"id": "box", "name": "Box"}],
  "components": [{"type": "Actions", "fields": {"instructions": [
    {"type": "InstructionGameObjectSetActive", "fields": {"gameObject": {"ref": "panel"}, "active": false}},
    {"type": "InstructionWait", "fields": {"seconds": 0.1}},
    {"type": "InstructionTransformMove", "fields": {"transform": "Target", "position": [1, 2, 3], "duration": 0, "ease": "Linear"}}
  ]}}]
})";

}  // namespace

TEST_F(ActionsContentTest, ListsLoadFromContentAndCopiesPointAtTheirOwnObjects) {
    GameObject* original = Build(kList);
    auto* actions = original->GetComponent<Actions>();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->instructions.size(), 3u);
    // The title contains the object's name, so this also shows that the ref to "panel" was
    // resolved.
    EXPECT_EQ(actions->instructions[0]->Title(), "Deactivate Panel");
    auto* move = dynamic_cast<InstructionTransformMove*>(actions->instructions[2].get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->ease, Ease::Linear);
    EXPECT_EQ(move->transform.kind, PropertyGetGameObject::Kind::Target);

    GameObject* copy = Instantiate(original);
    auto* copied = copy->GetComponent<Actions>();
    ASSERT_NE(copied, actions);
    ASSERT_EQ(copied->instructions.size(), 3u);
    EXPECT_NE(copied->instructions[0], actions->instructions[0]);  // its own steps
    GameObject* target = scene.CreateGameObject("Target");
    Task<> run = copied->Run(target);
    // No frame has run yet: the steps before the wait are carried out inside Run. The original's
    // panel staying active shows that the copied reference was moved to the copy's own child.
    EXPECT_FALSE(Child(copy, "Panel")->activeSelf());
    EXPECT_TRUE(Child(original, "Panel")->activeSelf());
    // Long enough for the 0.1 s wait; the move after it has duration 0 and needs no time of its
    // own.
    scene.Advance(0.2f, 0.02f);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_EQ(target->transform()->position(), glm::vec3(1, 2, 3));
}

TEST_F(ActionsContentTest, BadInstructionsFailTheLoadNamingThePlace) {
    struct Case {
        const char* instruction;
        const char* path;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {R"({"type": "InstructionNope"})", "/components/0/fields/instructions/0/type",
         "unknown instruction type 'InstructionNope'"},
        {R"({"type": "InstructionWait", "fields": {"secs": 1}})", "/components/0/fields/instructions/0/fields/secs",
         "unknown field 'secs'"},
        {R"({"type": "InstructionGameObjectSetActive", "fields": {"gameObject": "Parent"}})",
         "/components/0/fields/instructions/0/fields/gameObject", "\"Target\", \"Self\" or \"None\""},
        {R"({"type": "InstructionTransformMove", "fields": {"ease": "Wobbly"}})",
         "/components/0/fields/instructions/0/fields/ease", "expected an ease name"},
        {R"("wait")", "/components/0/fields/instructions/0", "expected an instruction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instruction);
        // Wraps the instruction in the smallest prefab that holds it, as the first step of the
        // first component, which is why the expected paths start with
        // /components/0/fields/instructions/0.
        const std::string doc = std::string(R"({"components": [{"type": "Actions", "fields": {"instructions": [)") +
                                c.instruction + "]}}]}";
        try {
            Build(doc);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "Assets/Test/Actions.prefab");
            EXPECT_EQ(e.jsonPath(), c.path);
            // The path must match exactly, but the problem text only has to contain the expected
            // words.
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
        }
    }
    // A failed load must leave nothing behind, so after these cases the scene holds no half-built
    // objects.
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_NE(InstructionTypes::Find("InstructionCameraSet"), nullptr);
}
