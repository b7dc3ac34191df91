/*
 * Checks that setting the shared player notifies listeners and that the reference reads null once
 * the object is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/framework/PlayerShortcut.h"

using namespace Engine;

TEST(PlayerShortcutTest, SetGetNotifyAndReadsNoneOnceDestroyed) {
    Scene scene;
    GameObject* car = scene.CreateGameObject("Car");
    GameObject* seen = nullptr;
    const auto id = PlayerShortcut::changed.Add([&](GameObject* p) { seen = p; });
    PlayerShortcut::Set(car);
    EXPECT_EQ(PlayerShortcut::Get(), car);
    EXPECT_EQ(seen, car);
    Object::Destroy(car);
    scene.Tick(0.02f);
    EXPECT_EQ(PlayerShortcut::Get(), nullptr);
    // The handler captures a local by reference, so it has to go before the test returns.
    PlayerShortcut::changed.Remove(id);
    PlayerShortcut::Set(nullptr);
}
