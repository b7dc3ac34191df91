/*
 * Runs the instruction that changes a label's text, and checks what it writes, how it describes
 * itself and how it is read from content. The main test is a table: each row builds an object with
 * some text components, points the step at it in one of several ways, runs the action list and
 * compares the texts left behind. The other tests use the title as a window on the fields, since
 * it shows both the chosen object and the value. The last one builds the step from prefab JSON,
 * for which the type must be registered first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/actions/Actions.h"
#include "engine/actions/InstructionTypes.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Scene.h"
#include "engine/framework/ComponentCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel.h"
#include "scripts/instructions/InstructionUIChangeLabel.h"

using namespace Engine;
using Ondrel::Scripts::Instructions::InstructionUIChangeLabel;

namespace {

// Which text components the object gets. TextThenLabel adds the plain text first, so the label
// does not win merely by being added first.
enum class Carries { Label, Text, TextThenLabel, Neither };
// How the step finds its object. FixedNoneChosen leaves the property at its default, while None
// sets the kind that refers to nothing.
enum class Pick { Fixed, FixedNoneChosen, Target, None };

// One row: the setup, the value to write and the text each component must hold afterwards. An
// expected "old" means the step must have left that component alone.
struct Case {
    const char* name;
    Carries carries;
    Pick pick;
    const char* value;
    const char* expectLabel;  // nullptr: the object has no label
    const char* expectText;   // nullptr: the object has no plain text
};

}  // namespace

TEST(InstructionUIChangeLabelTest, WritesTheLabelElseThePlainTextElseNothing) {
    // In the "both" row the label goes from "old" to "new" while the plain text beside it keeps
    // "old". In the "no object chosen" row the label exists but the step has no way to it, so
    // "old" stays.
    const std::vector<Case> cases = {
        {"label", Carries::Label, Pick::Fixed, "3D", "3D", nullptr},
        {"plain text", Carries::Text, Pick::Fixed, "Level:3", nullptr, "Level:3"},
        {"both: only the label", Carries::TextThenLabel, Pick::Fixed, "new", "new", "old"},
        {"empty value clears", Carries::Label, Pick::Fixed, "", "", nullptr},
        {"target of the run", Carries::Label, Pick::Target, "hit", "hit", nullptr},
        {"neither component", Carries::Neither, Pick::Fixed, "x", nullptr, nullptr},
        {"no object chosen", Carries::Label, Pick::FixedNoneChosen, "x", "old", nullptr},
        {"property of kind none", Carries::Label, Pick::None, "x", "old", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        GameObject* go = scene.CreateGameObject("CameraText");
        TextLabel* label = nullptr;
        Text* text = nullptr;
        if (c.carries == Carries::Text || c.carries == Carries::TextThenLabel) text = go->AddComponent<Text>();
        if (c.carries == Carries::Label || c.carries == Carries::TextThenLabel) label = go->AddComponent<TextLabel>();
        // A starting text makes an untouched component differ from a written one, even in the row
        // that writes an empty string.
        if (label) label->SetText("old");
        if (text) text->SetText("old");

        auto* actions = scene.CreateGameObject("Actions")->AddComponent<Actions>();
        // Add returns a reference to the step in the list, so the fields set below are the ones
        // the run uses.
        auto& step = actions->Add<InstructionUIChangeLabel>();
        switch (c.pick) {
            case Pick::Fixed:
                step.m_Text = PropertyGetGameObject::Fixed(go);
                break;
            case Pick::FixedNoneChosen:
                break;  // the default
            case Pick::Target:
                step.m_Text = PropertyGetGameObject::Target();
                break;
            case Pick::None:
                step.m_Text = PropertyGetGameObject::None();
                break;
        }
        step.m_Value = PropertyGetString::Constant(c.value);

        // The object is passed as the run's target in the Target row alone; in the other rows the
        // step cannot reach it that way.
        Task<> run = actions->Run(c.pick == Pick::Target ? go : nullptr);
        EXPECT_TRUE(run.IsCompleted());  // the list moves on at once
        // Rows that expect a label text are exactly those that added a label, so the pointer is
        // not null here.
        if (c.expectLabel) {
            EXPECT_EQ(label->text(), c.expectLabel);
        }
        if (c.expectText) {
            EXPECT_EQ(text->text(), c.expectText);
        }
        // The test main clears this cache between tests, but each row has its own scene, so
        // look-ups from one row must not reach the next.
        ComponentCache::Clear();
    }
}

TEST(InstructionUIChangeLabelTest, TitleNamesTheObjectAndTheValue) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("CameraText");
    InstructionUIChangeLabel step;
    // A new step has no object and an empty constant, shown as (none) and a pair of quotes.
    EXPECT_EQ(step.Title(), "Text (none) = \"\"");
    EXPECT_EQ(step.Category(), "UI");
    step.m_Text = PropertyGetGameObject::Fixed(go);
    step.m_Value = PropertyGetString::Constant("3D");
    EXPECT_EQ(step.Title(), "Text CameraText = \"3D\"");
    step.m_Text = PropertyGetGameObject::Target();
    step.m_Value = PropertyGetString::NameOf(PropertyGetGameObject::Self());
    // A constant is shown in quotes; a value worked out at run time is described without them.
    EXPECT_EQ(step.Title(), "Text Target = name of Self");
}

TEST(InstructionUIChangeLabelTest, ReadFromContentWithItsFields) {
    // Makes the type known by name, which the look-up here and the "type" entry in the JSON below
    // rely on.
    InstructionUIChangeLabel::Register();
    const InstructionTypeEntry* entry = InstructionTypes::Find("InstructionUIChangeLabel");
    ASSERT_NE(entry, nullptr);
    Scene scene;
    ReadContext ctx("Assets/Test/Label.prefab", ".", nullptr);
    // The "ref" names the child by its id, "label", not by its object name. The plain string given
    // for m_Value becomes a constant.
    GameObject* root = PrefabBuilder(scene, ctx)
                           .Build(nlohmann::json::parse(R"({
      "children": [{"id": "label", "name": "CameraText", "components": [{"type": "TextLabel"}]}],
      "components": [{"type": "Actions", "fields": {"instructions": [
        {"type": "InstructionUIChangeLabel", "fields": {"m_Text": {"ref": "label"}, "m_Value": "3D"}}]}}]
    })"),
                                  nullptr, "Root");
    auto* actions = root->GetComponent<Actions>();
    ASSERT_NE(actions, nullptr);
    // The title proves both fields at once: the reference led to CameraText, and the quotes show a
    // constant value.
    EXPECT_EQ(actions->instructions.at(0)->Title(), "Text CameraText = \"3D\"");
}
