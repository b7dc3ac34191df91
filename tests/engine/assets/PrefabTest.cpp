/*
 * Checks how prefab files become template trees, and how Instantiate and SceneLoader turn content
 * into live objects. Loaded templates stay inactive and outside the running scene, so no component
 * hook runs until a copy is made. Many checks compare pointers: a reference to an object inside
 * the copied tree must lead to its counterpart in the copy, while one that leads outside must stay
 * as it was. Probe records its hooks in a static list that the fixture clears before each test.
 * Hook order and counts are read from that list.
 */
#include <gtest/gtest.h>

#include "AssetsFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneLoader.h"

using namespace Engine;

namespace AssetsTest {
namespace {

class PrefabTest : public AssetsFixture {};

// Follows a path of child names such as "Board A/Plank" below the given object and returns null if
// nothing is found. The object itself must not be null.
GameObject* Child(GameObject* go, const std::string& path) {
    Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

TEST_F(PrefabTest, TemplateTreeHasNestedInstancesOverridesAndResolvedReferences) {
    AssetLoad<GameObject> load = Assets::Load("Assets/Test/Level.prefab");
    GameObject* level = load.asset;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->name(), "Level");
    // A template is a prototype: it runs no hook and is not in the running scene.
    EXPECT_FALSE(level->activeInHierarchy());
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_TRUE(Probe::hooks.empty());

    GameObject* boardA = Child(level, "Board A");
    GameObject* boardB = Child(level, "Board B");
    GameObject* goal = Child(level, "Goal");
    ASSERT_TRUE(boardA && boardB && goal);
    EXPECT_EQ(boardA->transform()->localPosition(), glm::vec3(1, 2, 0));
    EXPECT_EQ(boardA->layer(), Layers::NameToLayer("Obstacle"));
    EXPECT_EQ(goal->layer(), Layers::NameToLayer("Win"));
    EXPECT_EQ(goal->tag(), "Finish");
    EXPECT_NEAR(goal->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(goal->transform()->localScale(), glm::vec3(2));

    // References inside each nested copy point into that copy.
    auto* probeA = boardA->GetComponent<Probe>();
    auto* plankA = Child(boardA, "Plank")->GetComponent<Probe>();
    EXPECT_EQ(probeA->hp, 3);
    // Both boards come from one template, so a buddy that still pointed into the template, or into
    // the other board, would fail one of these two comparisons.
    EXPECT_EQ(probeA->buddy.Get(), plankA);
    auto* probeB = boardB->GetComponent<Probe>();
    GameObject* plankB = Child(boardB, "Plank");
    EXPECT_EQ(probeB->buddy.Get(), plankB->GetComponent<Probe>());
    // Overrides change only the instance they are written on.
    EXPECT_EQ(probeB->hp, 7);
    EXPECT_FALSE(plankB->activeSelf());
    EXPECT_EQ(plankB->GetComponent<Probe>()->label, "wet");
    // This override is written in the level's file, so its reference is looked up among the
    // level's objects and can name Goal, which the board itself does not contain.
    EXPECT_EQ(plankB->GetComponent<Probe>()->target.Get(), goal);
    EXPECT_EQ(plankA->label, "dry");
    EXPECT_TRUE(Child(boardA, "Plank")->activeSelf());

    auto* root = level->GetComponent<Probe>();
    EXPECT_EQ(root->target.Get(), goal);
    ASSERT_EQ(root->anchors.size(), 2u);
    EXPECT_EQ(root->anchors[0].anchor.Get(), Child(boardA, "Plank")->transform());
    EXPECT_EQ(root->anchors[0].kind, JointKind::Fixed);
    EXPECT_FLOAT_EQ(root->anchors[0].weight, 0.5f);
    // An empty reference keeps its place in the list, so later entries do not shift.
    EXPECT_EQ(root->anchors[1].anchor.Get(), nullptr);
    // A template reference points at the other template, which stays loaded with this one.
    ASSERT_TRUE(Assets::IsLoaded("Assets/Test/Board.prefab"));
    EXPECT_NE(root->templ.Get(), nullptr);
    EXPECT_EQ(root->templ->gameObject()->name(), "Board");

    // The level held the only reference to the board, so this one release unloads both.
    Assets::Release(load.handle);
    EXPECT_FALSE(Assets::IsLoaded("Assets/Test/Level.prefab"));
    EXPECT_FALSE(Assets::IsLoaded("Assets/Test/Board.prefab"));
}

TEST_F(PrefabTest, InstancesNestTwoLevelsDeep) {
    AssetLoad<GameObject> load = Assets::Load("Assets/Test/World.prefab");
    GameObject* world = load.asset;
    GameObject* level = Child(world, "Level");
    ASSERT_NE(level, nullptr);
    auto* plank = Child(level, "Board A/Plank")->GetComponent<Probe>();
    // The value 42 reaches a plank two templates down, and only the one under Board A. The plank
    // under Board B still has the board's own value of 1.
    EXPECT_EQ(plank->hp, 42);
    EXPECT_EQ(Child(level, "Board B/Plank")->GetComponent<Probe>()->hp, 1);
    EXPECT_EQ(world->GetComponent<Probe>()->buddy.Get(), plank);
    // The level copy's own references point into this copy, not into the level template.
    EXPECT_EQ(level->GetComponent<Probe>()->target.Get(), Child(level, "Goal"));
    // The count follows holders, not instances: the level contains two boards but holds their
    // template once. World holds the level in the same way, so releasing World unloads all three.
    EXPECT_EQ(Assets::ReferenceCount("Assets/Test/Level.prefab"), 1);
    EXPECT_EQ(Assets::ReferenceCount("Assets/Test/Board.prefab"), 1);
    Assets::Release(load.handle);
    EXPECT_EQ(Assets::LoadedCount(), 0u);
}

// One prefab fills a field of each kind on a single component, and the checks compare the values
// after conversion to the engine's types.
TEST_F(PrefabTest, EveryBuiltInFieldKindReads) {
    GameObject* go = Assets::Load("Assets/Test/Kinds.prefab").asset;
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Kinds");  // unnamed roots take the file's name
    auto* k = go->GetComponent<Kinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->enabled());
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, -4);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_EQ(k->text, "héllo");
    EXPECT_EQ(k->v2, glm::vec2(1, 2));
    EXPECT_EQ(k->v3, glm::vec3(1, 0, 3));
    EXPECT_NEAR(k->colour.r, 1.0f, 1e-6f);
    // Colours are stored as floats from 0 to 1, so a byte of 128 is read back as 128 / 255, about
    // 0.502, and an alpha of 64 as about 0.251.
    EXPECT_NEAR(k->colour.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(k->colour.a, 64 / 255.0f, 1e-6f);
    EXPECT_EQ(k->rect, glm::vec4(1, 2, 30, 40));
    EXPECT_EQ(k->colour32, glm::u8vec4(10, 11, 12, 255));
    // The field holds a quaternion, so it is turned back into degrees for the comparison, with a
    // small tolerance for rounding.
    EXPECT_NEAR(Transform::ToEuler(k->turn).y, 90.0f, 1e-3f);
    // The mask is compared with one built from layer names, so the test does not depend on which
    // numbers the project gives those layers.
    EXPECT_EQ(k->mask, LayerMask::GetMask({"Ground", "Wave"}));
    EXPECT_EQ(k->joint, JointKind::Fixed);
    EXPECT_FLOAT_EQ(k->curve.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(k->sound.key, "Assets/Test/splash.wav");
    EXPECT_EQ(k->weights, (std::vector<float>{0.25f, 0.75f}));
    // The list keeps the order of the file, B before A, with the empty entry between them.
    ASSERT_EQ(k->targets.size(), 3u);
    EXPECT_EQ(k->targets[0].Get(), Child(go, "B"));
    EXPECT_EQ(k->targets[1].Get(), nullptr);
    EXPECT_EQ(k->targets[2].Get(), Child(go, "A"));
}

TEST_F(PrefabTest, InheritedFieldsLoadAndCopy) {
    GameObject* go = Assets::Load("Assets/Test/Loud.prefab").asset;
    auto* loud = go->GetComponent<LoudProbe>();
    ASSERT_NE(loud, nullptr);
    EXPECT_EQ(loud->hp, 9);
    EXPECT_FLOAT_EQ(loud->volume, 0.8f);
    GameObject* copy = Instantiate(go);
    auto* copied = copy->GetComponent<LoudProbe>();
    EXPECT_EQ(copied->hp, 9);
    EXPECT_FLOAT_EQ(copied->volume, 0.8f);
    // The target is the prefab's own root, so the copy must point at itself and not at the
    // template.
    EXPECT_EQ(copied->target.Get(), copy);
}

TEST_F(PrefabTest, SharedAssetsLoadOncePerKeyAndCopiesShareThem) {
    // The counter is static and survives from test to test in one process, so it is reset before
    // the load.
    Tint::loads = 0;
    GameObject* go = Assets::Load("Assets/Test/Tinted.prefab").asset;
    auto* tinted = go->GetComponent<Tinted>();
    ASSERT_NE(tinted->tint, nullptr);
    EXPECT_EQ(tinted->tint->value, 3);
    // Equal pointers mean that root and child share one Tint object. The counter confirms that two
    // fields naming the same key caused one load, and the copy made below shares the same object
    // again.
    EXPECT_EQ(Child(go, "Child")->GetComponent<Tinted>()->tint, tinted->tint);
    EXPECT_EQ(Tint::loads, 1);
    EXPECT_EQ(Instantiate(go)->GetComponent<Tinted>()->tint, tinted->tint);
}

TEST_F(PrefabTest, InstantiateRemapsInsideReferencesKeepsOutsideOnesAndRunsHooksInOrder) {
    GameObject* level = Assets::Load("Assets/Test/Level.prefab").asset;
    GameObject* copy = Instantiate(level);
    ASSERT_NE(copy, nullptr);
    // No scene was passed to Instantiate, yet the copy lands in the fixture's running scene and
    // not in the one that holds the templates.
    EXPECT_EQ(&copy->scene(), &scene);
    EXPECT_TRUE(copy->activeInHierarchy());

    auto* root = copy->GetComponent<Probe>();
    GameObject* goal = Child(copy, "Goal");
    EXPECT_EQ(root->target.Get(), goal);
    EXPECT_EQ(root->anchors[0].anchor.Get(), Child(copy, "Board A/Plank")->transform());
    EXPECT_EQ(Child(copy, "Board A")->GetComponent<Probe>()->buddy.Get(),
              Child(copy, "Board A/Plank")->GetComponent<Probe>());
    // The template reference leads outside the copied tree: it stays.
    EXPECT_EQ(root->templ.Get(), level->GetComponent<Probe>()->templ.Get());

    // Awake saw the loaded values; the inactive plank woke nothing; Start waits for the next frame.
    EXPECT_EQ(root->awakeHp, 1);
    EXPECT_EQ(Child(copy, "Board B")->GetComponent<Probe>()->awakeHp, 7);
    EXPECT_EQ(Child(copy, "Board B/Plank")->GetComponent<Probe>()->awakeHp, -1);
    EXPECT_EQ(Probe::hooks.front(), "Awake Level");
    // OnEnable follows Awake on the same component before the next component wakes, so the root's
    // two hooks come first in the list.
    EXPECT_EQ(Probe::hooks[1], "OnEnable Level");
    // Five probes are copied: the level, two boards and two planks. The plank of Board B is
    // inactive, which leaves 4.
    EXPECT_EQ(std::count_if(Probe::hooks.begin(), Probe::hooks.end(), [](auto& h) { return h.rfind("Awake", 0) == 0; }),
              4);
    EXPECT_EQ(std::count_if(Probe::hooks.begin(), Probe::hooks.end(), [](auto& h) { return h.rfind("Start", 0) == 0; }),
              0);
    // One frame is enough for Start to run on the same four probes.
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(std::count_if(Probe::hooks.begin(), Probe::hooks.end(), [](auto& h) { return h.rfind("Start", 0) == 0; }),
              4);

    // The copy is independent of the template.
    root->hp = 100;
    EXPECT_EQ(level->GetComponent<Probe>()->hp, 1);
}

TEST_F(PrefabTest, InstantiateOfLiveObjectsRemapsOnlyTheCopiedTree) {
    GameObject* outside = scene.CreateGameObject("Outside");
    GameObject* a = scene.CreateGameObject("A");
    GameObject* b = scene.CreateGameObject("B", a->transform());
    auto* pa = a->AddComponent<Probe>();
    auto* pb = b->AddComponent<Probe>();
    pa->buddy = pb;
    pa->target = outside;
    // A and B point at each other, so no copying order lets each reference be remapped as its
    // owner is copied. One of them always names an object that has no copy yet.
    pb->buddy = pa;
    // One anchor leads inside the copied tree and one outside, so both rules are tested within a
    // single list of structs.
    pa->anchors = {{b->transform(), 1.0f, JointKind::Fixed}, {outside->transform(), 2.0f, JointKind::Hinge}};

    GameObject* copy = Instantiate(a);
    auto* ca = copy->GetComponent<Probe>();
    auto* cb = Child(copy, "B")->GetComponent<Probe>();
    EXPECT_EQ(ca->buddy.Get(), cb);
    EXPECT_EQ(cb->buddy.Get(), ca);
    EXPECT_EQ(ca->target.Get(), outside);
    EXPECT_EQ(ca->anchors[0].anchor.Get(), cb->transform());
    EXPECT_EQ(ca->anchors[1].anchor.Get(), outside->transform());
    EXPECT_EQ(ca->anchors[0].kind, JointKind::Fixed);

    // Copying a component copies its object and hands back the matching component.
    Probe* viaComponent = Instantiate(pb);
    EXPECT_NE(viaComponent, pb);
    EXPECT_EQ(viaComponent->buddy.Get(), pa);  // A was not copied
}

TEST_F(PrefabTest, InstantiatePlacesTheCopy) {
    GameObject* board = Assets::Load("Assets/Test/Board.prefab").asset;
    board->transform()->SetLocalPosition({5, 0, 0});  // the template's own pose
    GameObject* parent = scene.CreateGameObject("Parent");
    // The parent is raised by 10, so that keeping the local pose and keeping the world pose give
    // different results.
    parent->transform()->SetPosition({0, 10, 0});

    // With true, the template's pose is taken as relative to the parent: local (5, 0, 0), which
    // puts the copy at (5, 10, 0) in the world.
    GameObject* kept = Instantiate(board, parent->transform(), true);
    EXPECT_EQ(kept->transform()->parent(), parent->transform());
    EXPECT_EQ(kept->transform()->localPosition(), glm::vec3(5, 0, 0));

    // With false, the template's pose is taken as a world pose: the copy stands at (5, 0, 0), so
    // its position relative to the parent is (5, -10, 0).
    GameObject* world = Instantiate(board, parent->transform(), false);
    EXPECT_EQ(world->transform()->position(), glm::vec3(5, 0, 0));

    const glm::quat turn = Transform::FromEuler({0, 90, 0});
    // The given position and rotation replace the template's own, so nothing of the (5, 0, 0) set
    // above remains.
    GameObject* placed = Instantiate(board, glm::vec3(1, 2, 3), turn);
    EXPECT_EQ(placed->transform()->parent(), nullptr);
    EXPECT_EQ(placed->transform()->position(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PrefabTest, UnregisteredComponentFailsTheCopyAndLeavesNothing) {
    struct Unregistered : Component {};
    GameObject* a = scene.CreateGameObject("A");
    // The unregistered component sits on the child, so the copy fails below the root and the
    // message has to give the path "A/B".
    scene.CreateGameObject("B", a->transform())->AddComponent<Unregistered>();
    const size_t before = scene.objectCount();
    try {
        Instantiate(a);
        FAIL() << "expected an error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("A/B"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not registered"), std::string::npos) << e.what();
    }
    // The count is still the 2 originals, so whatever part of the copy had been built before the
    // error is gone again.
    EXPECT_EQ(scene.objectCount(), before);
}

TEST_F(PrefabTest, SceneFileLoadsRootsWithCrossReferences) {
    // Unlike a prefab load, this builds live objects straight into the given scene. The result
    // carries the root objects and a handle that is released at the end.
    SceneLoader::Result loaded = SceneLoader::Load("Assets/Scenes/Game.scene", scene);
    ASSERT_EQ(loaded.roots.size(), 3u);
    GameObject* camera = scene.Find("Main Camera");
    GameObject* game = scene.Find("Game");
    ASSERT_TRUE(camera && game);
    // Game and the camera are separate roots, so references are resolved across the whole file and
    // not only within one tree.
    EXPECT_EQ(game->GetComponent<Probe>()->target.Get(), camera);
    EXPECT_NE(game->GetComponent<Probe>()->templ.Get(), nullptr);
    // Find also returns inactive objects; otherwise this line would dereference null.
    EXPECT_FALSE(scene.Find("Hidden")->activeSelf());
    // Awake has already run during the load, with the file's values in place and without a frame.
    EXPECT_EQ(game->GetComponent<Probe>()->awakeHp, 1);
    Assets::Release(loaded.handle);
}

}  // namespace
}  // namespace AssetsTest
