/*
 * Checks the way from live objects back to content text. The first tests take components through
 * FieldIO::WriteFields, with a namer that turns object references into ids, and either read the
 * JSON into a second component or expect a ContentError at the field that cannot be written. The
 * ContentText test pins down the layout of the text by itself. The PrefabEditor tests join both
 * steps on a temporary copy of the fixtures: open a prefab, change its objects, Save, then load
 * the file again and compare. Each editor whose result is loaded again is closed by its scope
 * first.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <glm/gtc/epsilon.hpp>

#include "AssetsFixture.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ContentText.h"
#include "engine/assets/FieldIO.h"
#include "engine/assets/PrefabEditor.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/WriteContext.h"
#include "engine/core/Transform.h"
#include "tests/support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace AssetsTest {
namespace {

// Objects named by their names, as ids of a file would name them.
WriteContext::ReferenceNamer ByName() {
    // Works as an id only while names are unique among the objects referred to. An object called A
    // becomes {"ref": "A"}, and the reading side must know the same text as an id.
    return [](const GameObject& o, WriteContext&) { return nlohmann::ordered_json{{"ref", o.name()}}; };
}

TEST_F(AssetsFixture, EveryBuiltInKindIsWrittenAsContentThatReadsBackTheSame) {
    const AssetLoad<GameObject> load = Assets::Load("Assets/Test/Kinds.prefab");
    const Kinds* original = load.asset->GetComponent<Kinds>();
    const TypeInfo& type = *TypeRegistry::Find("Kinds");
    WriteContext out("Kinds.prefab", ByName());
    const nlohmann::ordered_json written = FieldIO::WriteFields(type, original, out);
    // Floats as the shortest decimal that reads back the same, whole ones as integers.
    EXPECT_EQ(written["speed"].dump(), "2.5");
    EXPECT_EQ(written["weights"].dump(), "[0.25,0.75]");
    EXPECT_EQ(written["v3"].dump(), "[1,0,3]");
    EXPECT_EQ(written["mask"].dump(), "[\"Ground\",\"Wave\"]");

    Scene scene;
    GameObject* holder = scene.CreateGameObject("Holder");
    auto* copy = holder->AddComponent<Kinds>();
    ReadContext in("Kinds.prefab", FixtureRoot(), nullptr);
    // Ids must be known before ReadFields meets them. They are the names that ByName wrote, bound
    // to the same loaded objects, so the references can be compared by pointer below.
    for (const char* id : {"A", "B"}) in.AddLocal(id, load.asset->transform()->Find(id)->gameObject());
    // Going through dump and parse makes the copy depend on the text alone, as a file would, and
    // turns the ordered JSON into the plain kind passed to ReadFields.
    FieldIO::ReadFields(type, nlohmann::json::parse(written.dump()), copy, in);
    // Work the reader put off has to run before the fields are compared.
    in.RunDeferred();

    EXPECT_EQ(copy->flag, original->flag);
    EXPECT_EQ(copy->count, original->count);
    EXPECT_EQ(copy->speed, original->speed);
    EXPECT_EQ(copy->text, original->text);
    EXPECT_EQ(copy->v2, original->v2);
    EXPECT_EQ(copy->v3, original->v3);
    EXPECT_EQ(copy->colour, original->colour);
    EXPECT_EQ(copy->rect, original->rect);
    EXPECT_EQ(copy->colour32, original->colour32);
    // The rotation alone is allowed a tolerance, 1e-6 for each component. The comparison is by
    // component, so the negated quaternion would fail although it stands for the same rotation.
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(glm::vec4(copy->turn.x, copy->turn.y, copy->turn.z, copy->turn.w),
                          glm::vec4(original->turn.x, original->turn.y, original->turn.z, original->turn.w), 1e-6f)));
    EXPECT_EQ(copy->mask, original->mask);
    EXPECT_EQ(copy->joint, original->joint);
    // Stops the test on a mismatch, because the loop below indexes both curves by the length of
    // the copy.
    ASSERT_EQ(copy->curve.length(), original->curve.length());
    for (size_t i = 0; i < copy->curve.length(); ++i) {
        EXPECT_EQ(copy->curve.keys()[i].time, original->curve.keys()[i].time);
        EXPECT_EQ(copy->curve.keys()[i].value, original->curve.keys()[i].value);
        EXPECT_EQ(copy->curve.keys()[i].outTangent, original->curve.keys()[i].outTangent);
    }
    EXPECT_EQ(copy->sound, original->sound);
    EXPECT_EQ(copy->weights, original->weights);
    // The list has an empty reference in the middle. It must keep its slot: if it were dropped,
    // the size would be 2 and the third target would move to index 1.
    ASSERT_EQ(copy->targets.size(), 3u);
    EXPECT_EQ(copy->targets[0].Get(), original->targets[0].Get());
    EXPECT_FALSE(copy->targets[1]);
    EXPECT_EQ(copy->targets[2].Get(), original->targets[2].Get());
    // Released last, since original and the objects behind the targets belong to the loaded asset.
    Assets::Release(load.handle);
}

TEST_F(AssetsFixture, WhatCannotBeWrittenFailsAtItsField) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("Made");
    auto* tinted = go->AddComponent<Tinted>();
    tinted->tint = std::make_shared<Tint>();  // made in code: no key names it
    WriteContext ctx("Made.prefab", ByName());
    try {
        FieldIO::WriteFields(*TypeRegistry::Find("Tinted"), tinted, ctx);
        // Reached only if nothing was thrown; without it a write that wrongly succeeds would pass
        // unnoticed.
        ADD_FAILURE() << "written";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "/tint");
        EXPECT_NE(e.problem().find("tint"), std::string::npos) << e.what();
    }
    // An object the file cannot name.
    auto* probe = go->AddComponent<Probe>();
    probe->target = go;
    // The return type is spelled out because the body has no return statement and would otherwise
    // be deduced as void. The namer reports only the problem; the path /target expected below has
    // to come from the field being written.
    WriteContext nameless("Made.prefab", [](const GameObject& o, WriteContext& c) -> nlohmann::ordered_json {
        c.Fail("no id for '" + o.name() + "'");
    });
    try {
        FieldIO::WriteFields(*TypeRegistry::Find("Probe"), probe, nameless);
        ADD_FAILURE() << "written";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "/target");
    }
}

TEST(ContentText, WritesVectorsOnOneLineAndTheShortestFloats) {
    using ojson = nlohmann::ordered_json;
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        // Fractional numbers as the shortest decimal of the float they are read as.
        {R"([3.4000000000000004, 0.30000001192092896, 2.4999999999999996])", "[3.4, 0.3, 2.5]"},
        // Whole floats and -0 as integers; integers, texts and flags as written.
        {R"([8.0, -0.0, 16777217, "a\"b", true, null])", R"([8, 0, 16777217, "a\"b", true, null])"},
        // One level of nesting fits on a line; keys keep their order.
        {R"({"position": [1, 2, 3], "scale": []})", R"({"position": [1, 2, 3], "scale": []})"},
        // Deeper ones open up, two spaces a level.
        {R"({"c": [{"type": "X", "fields": {"size": [1, 2]}}]})",
         "{\n  \"c\": [\n    {\n      \"type\": \"X\",\n      \"fields\": {\"size\": [1, 2]}\n    }\n  ]\n}"},
    };
    // The expected texts leave out the newline that ends every document, so it is added here.
    for (const auto& c : cases) EXPECT_EQ(ContentText(ojson::parse(c.json)), std::string(c.text) + "\n") << c.json;

    // A vector that would pass 100 columns opens up too.
    ojson wide = ojson::array();
    // The values run from 1.25 to 30.25. On one line they would take 141 characters of digits and
    // points, 58 of separators and 2 brackets, 201 in all. Quarters are exact in binary, so the
    // parsed text can be compared for equality.
    for (int i = 0; i < 30; ++i) wide.push_back(1.25 + i);
    const std::string text = ContentText({{"weights", wide}});
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("{\n  \"weights\": [\n    1.25,\n", 0), 0u) << text;
    EXPECT_EQ(ojson::parse(text)["weights"], wide);
}

// Level.prefab copied where it may be written: two nested boards, one with overrides, and a goal.
class PrefabEditorTest : public AssetsFixture {
protected:
    // The content root is moved to the copy last, after the base set-up, so that asset keys
    // resolve in the temporary directory and Save leaves the shared fixtures alone.
    void SetUp() override {
        AssetsFixture::SetUp();
        fs::copy(FixtureRoot(), root, fs::copy_options::recursive);
        AssetKeys::SetContentRoot(root);
    }
    void TearDown() override { AssetsFixture::TearDown(); }
    // Reads the file afresh on each call, whitespace included, so that two calls can be compared
    // byte for byte. A file that cannot be opened gives an empty string.
    std::string Text() const {
        std::ifstream in(root / Key);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The path is relative to root, with a slash between levels, and must name an existing object,
    // since the result of Find is used at once.
    static GameObject* At(GameObject* root, const char* path) { return root->transform()->Find(path)->gameObject(); }

    static constexpr const char* Key = "Assets/Test/Level.prefab";
    // Must stay declared before root, which is initialised from it.
    TestSupport::TempDir temp{"prefab-editor"};
    fs::path root = temp.path();
};

TEST_F(PrefabEditorTest, ChangesAreWrittenWhereTheFileSaysThemAndLoadBack) {
    {
        PrefabEditor editor(Key);
        GameObject* level = editor.root();
        GameObject* plankB = At(level, "Board B/Plank");
        // A template object: through the instance's overrides, merged with what is there.
        plankB->GetComponent<Probe>()->label = "soaked";
        plankB->SetLayer(8);
        // LoudProbe derives from Probe: volume is its own field and target an inherited one, so
        // both levels of the type have to be written.
        auto* loud = plankB->AddComponent<LoudProbe>();
        loud->volume = 0.9f;
        loud->target = At(level, "Goal");
        // An instance root: overrides "" of its own node.
        At(level, "Board A")->GetComponent<Probe>()->hp = 5;
        // A plain object of the file: its own node; references by id and by id and path.
        auto* added = At(level, "Goal")->AddComponent<Probe>();
        added->buddy = At(level, "Board A/Plank")->GetComponent<Probe>();
        added->anchors = {{At(level, "Board A")->transform(), 1.5f, JointKind::Fixed}};
        // A component the file adds: its own entry.
        level->GetComponent<Probe>()->label = "edited";
        editor.Save();
    }
    const std::string text = Text();
    // Formatting the parsed file again must change nothing. The ordered JSON type matters here, as
    // the plain one would sort the keys and alter the text.
    EXPECT_EQ(text, ContentText(nlohmann::ordered_json::parse(text))) << "written in the content form";

    const AssetLoad<GameObject> load = Assets::Load(Key);
    GameObject* level = load.asset;
    GameObject* plankB = At(level, "Board B/Plank");
    EXPECT_EQ(plankB->GetComponent<Probe>()->label, "soaked");
    EXPECT_EQ(plankB->GetComponent<Probe>()->target.Get(), At(level, "Goal"));  // kept
    EXPECT_FALSE(plankB->activeSelf());                                         // kept
    EXPECT_EQ(plankB->layer(), 8);
    ASSERT_NE(plankB->GetComponent<LoudProbe>(), nullptr);
    EXPECT_FLOAT_EQ(plankB->GetComponent<LoudProbe>()->volume, 0.9f);
    EXPECT_EQ(plankB->GetComponent<LoudProbe>()->target.Get(), At(level, "Goal"));
    EXPECT_EQ(At(level, "Board A")->GetComponent<Probe>()->hp, 5);
    // Board B did not take the 5 given to Board A: an override belongs to one instance, not to the
    // prefab they share.
    EXPECT_EQ(At(level, "Board B")->GetComponent<Probe>()->hp, 7);
    const Probe* added = At(level, "Goal")->GetComponent<Probe>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->buddy.Get(), At(level, "Board A/Plank")->GetComponent<Probe>());
    ASSERT_EQ(added->anchors.size(), 1u);
    EXPECT_EQ(added->anchors[0].anchor.Get(), At(level, "Board A")->transform());
    EXPECT_EQ(added->anchors[0].kind, JointKind::Fixed);
    EXPECT_EQ(level->GetComponent<Probe>()->label, "edited");
    // Compared by pointer, so the reference must lead to the very object that loading Board.prefab
    // by its key gives.
    EXPECT_EQ(level->GetComponent<Probe>()->templ.Get(),
              Assets::Load("Assets/Test/Board.prefab").asset->GetComponent<Probe>());
    Assets::Release(load.handle);
}

TEST_F(PrefabEditorTest, RemovingTakesOutTheFilesOwnEntriesAndRefusesWhatAPrefabBrings) {
    {
        PrefabEditor editor(Key);
        // The 9 serves as a marker for the text search below, which covers the whole file: no
        // other hp in it may begin with that digit.
        editor.root()->transform()->Find("Goal")->gameObject()->AddComponent<Probe>()->hp = 9;
        editor.Save();
    }
    {
        PrefabEditor editor(Key);
        GameObject* goal = editor.root()->transform()->Find("Goal")->gameObject();
        // Destroyed immediately because no frame runs before Save, and an ordinary Destroy takes
        // effect only at the end of a frame.
        Object::DestroyImmediate(goal->GetComponent<Probe>());
        Object::DestroyImmediate(editor.root()->GetComponent<Probe>());
        editor.Save();
    }
    EXPECT_EQ(Text().find("\"hp\": 9"), std::string::npos);
    {
        const AssetLoad<GameObject> load = Assets::Load(Key);
        EXPECT_EQ(load.asset->GetComponent<Probe>(), nullptr);
        EXPECT_EQ(load.asset->transform()->Find("Goal")->gameObject()->GetComponent<Probe>(), nullptr);
        EXPECT_NE(load.asset->transform()->Find("Board A")->gameObject()->GetComponent<Probe>(), nullptr);
        Assets::Release(load.handle);
        Assets::UnloadAll();
    }
    const std::string before = Text();
    PrefabEditor editor(Key);
    // This Probe comes with the board's prefab and is no entry of the level file, so there is
    // nothing to take out and Save has to refuse.
    Object::DestroyImmediate(editor.root()->transform()->Find("Board A")->gameObject()->GetComponent<Probe>());
    try {
        editor.Save();
        ADD_FAILURE() << "saved";
    } catch (const ContentError& e) {
        EXPECT_NE(e.problem().find("gets from its prefab"), std::string::npos) << e.what();
    }
    // A refused save must leave the file exactly as it was, with no partial write.
    EXPECT_EQ(Text(), before);
}

}  // namespace
}  // namespace AssetsTest
