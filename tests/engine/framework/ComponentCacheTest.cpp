/*
 * Exercises the lookup of a component on an object: hits, misses, queries by base type, GetOrAdd,
 * and the answers after destruction. The fixture builds a new Scene for each test, whereas the
 * cache is reached through static calls and belongs to no fixture. A component passed to
 * Object::Destroy is pending until scene.Tick runs, so tests tick before going on;
 * DestroyImmediate needs no tick.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/framework/ComponentCache.h"

using namespace Engine;

namespace {

struct Label : Component {};
// Derives from Label so that a lookup by base type can be told from one by exact type.
struct Fancy : Label {};

class ComponentCacheTest : public ::testing::Test {
protected:
    Scene scene;
};

}  // namespace

TEST_F(ComponentCacheTest, FindsCachesAndGetOrAddAddsOnce) {
    GameObject* go = scene.CreateGameObject("go");
    EXPECT_EQ(ComponentCache::Get<Label>(go), nullptr);
    // The cast says which kind of argument is meant, since Get also takes a component, as below.
    EXPECT_EQ(ComponentCache::Get<Label>(static_cast<GameObject*>(nullptr)), nullptr);
    // A miss is not remembered.
    Fancy* fancy = go->AddComponent<Fancy>();
    EXPECT_EQ(ComponentCache::Get<Label>(go), fancy);
    EXPECT_EQ(ComponentCache::Get<Fancy>(go), fancy);
    EXPECT_EQ(ComponentCache::Get<Label>(fancy), fancy);

    GameObject* other = scene.CreateGameObject("other");
    Label* added = ComponentCache::GetOrAdd<Label>(other);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ComponentCache::GetOrAdd<Label>(other), added);
    EXPECT_EQ(other->GetComponents<Label>().size(), 1u);
}

TEST_F(ComponentCacheTest, DestroyedComponentsAndObjectsNeverComeBack) {
    GameObject* go = scene.CreateGameObject("go");
    Label* first = go->AddComponent<Label>();
    ASSERT_EQ(ComponentCache::Get<Label>(go), first);

    Object::Destroy(first);  // pending: already not handed out
    EXPECT_EQ(ComponentCache::Get<Label>(go), nullptr);
    scene.Tick(0.02f);
    Label* second = go->AddComponent<Label>();
    // The cache held first for this same object, so the answer has to move on to the new
    // component.
    EXPECT_EQ(ComponentCache::Get<Label>(go), second);

    // Entries are keyed by instance id: a new object at a reused address starts with nothing.
    Object::Destroy(go);
    scene.Tick(0.02f);
    // Repeating the create and destroy makes it likely that some object lands on an address used
    // before.
    for (int i = 0; i < 50; ++i) {
        GameObject* fresh = scene.CreateGameObject("fresh");
        EXPECT_EQ(ComponentCache::Get<Label>(fresh), nullptr);
        Object::DestroyImmediate(fresh);
    }
}

TEST_F(ComponentCacheTest, DeadEntriesAreSweptAsObjectsComeAndGo) {
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = scene.CreateGameObject("go");
        ComponentCache::GetOrAdd<Label>(go);
        Object::DestroyImmediate(go);
    }
    // Without sweeping, 2000 entries would remain. The loose bound leaves room for sweeping in
    // batches.
    EXPECT_LT(ComponentCache::size(), 600u);
}
