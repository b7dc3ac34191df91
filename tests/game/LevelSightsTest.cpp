/*
 * Checks that a cache of star sights gives the same result as a search from scratch. One scene and
 * one cache live through a list of named changes, and after each change the cached answer is
 * compared with a fresh one. The changes build on each other, so their order matters. A second
 * test covers a scene without a main camera.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/LevelSights.h"
#include "game/Star.h"

using namespace Engine;
using Ondrel::Game::LevelSightCache;
using Ondrel::Game::LevelSights;

namespace {

// The kept sights must read exactly as a fresh search after anything a level does between two
// frames: each change below comes after the one before it, on the same scene and the same cache.
TEST(LevelSightsTest, TheKeptSightsReadAsAFreshSearchAfterEveryChange) {
    Screen::SetMetrics(1920, 1080, 96.0f, {});
    Scene scene;
    scene.MakeActive();
    GameObject* cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0.0f, 1.0f, -10.0f});
    cameraObject->AddComponent<Camera>();
    // The renderer sits on a child, so a change to the look leaves the star's own transform and
    // active flag untouched.
    auto starAt = [&](glm::vec3 at) {
        GameObject* star = scene.CreateGameObject("Star");
        star->AddComponent<Ondrel::Game::Star>();
        star->transform()->SetPosition(at);
        GameObject* look = scene.CreateGameObject("Look", star->transform());
        look->AddComponent<MeshRenderer>();
        return star;
    };
    GameObject* a = starAt({-2.0f, 0.0f, 0.0f});
    GameObject* b = starAt({2.0f, 0.5f, 1.0f});
    GameObject* c = starAt({0.0f, -1.0f, 3.0f});
    MeshRenderer* aLook = a->GetComponentInChildren<MeshRenderer>();

    // The closures capture by reference and run only in the loop below, in this order; moving one
    // changes the scene that the later ones start from.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a star spins",
         [&] {
             a->transform()->Rotate({0.0f, 30.0f, 0.0f});
         }},
        {"a star's look is scaled",
         [&] {
             aLook->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
         }},
        {"the camera moves",
         [&] {
             cameraObject->transform()->SetPosition({1.0f, 2.0f, -9.0f});
         }},
        {"the camera turns",
         [&] {
             cameraObject->transform()->Rotate({5.0f, 0.0f, 0.0f});
         }},
        {"a star is taken (hidden)", [&] { b->SetActive(false); }},
        {"it shows again", [&] { b->SetActive(true); }},
        {"a look is switched off", [&] { aLook->SetEnabled(false); }},
        {"and on again", [&] { aLook->SetEnabled(true); }},
        {"a look's shape changes", [&] { aLook->mesh = PrimitiveType::Sphere; }},
        {"a look's part is hidden", [&] { aLook->gameObject()->SetActive(false); }},
        {"a second look joins a star",
         [&] {
             // Has to come before c is destroyed further down. It ends up at (1.5, -1, 3), beside
             // c at (0, -1, 3).
             GameObject* more = scene.CreateGameObject("More", c->transform());
             more->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Cylinder;
             more->transform()->SetLocalPosition({1.5f, 0.0f, 0.0f});
         }},
        {"a star comes",
         [&] {
             starAt({3.0f, 2.0f, 0.0f});
         }},
        {"a star is destroyed (this frame)", [&] { Object::Destroy(c); }},
        {"and gone (next frame)", [&] { scene.RunFrames(1); }},
        {"a star goes behind the camera",
         [&] {
             // The camera is at z = -9 by now and has turned only 5 degrees, so z = -30 is well
             // behind it.
             a->transform()->SetPosition({0.0f, 0.0f, -30.0f});
         }},
    };
    // Starts empty and is filled by the "nothing" entry, so each real change meets a cache that
    // already holds an answer.
    LevelSightCache cache;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const std::vector<glm::vec4> fresh = LevelSights(scene);
        EXPECT_EQ(cache.Get(scene), fresh);
        EXPECT_EQ(cache.Get(scene), fresh);  // asked twice in a frame
    }
}

// The star has a renderer, so the empty result comes from the absent camera and not from a scene
// with nothing to see.
TEST(LevelSightsTest, NoMainCameraNoSights) {
    Scene scene;
    scene.MakeActive();
    GameObject* star = scene.CreateGameObject("Star");
    star->AddComponent<Ondrel::Game::Star>();
    star->AddComponent<MeshRenderer>();
    LevelSightCache cache;
    EXPECT_TRUE(cache.Get(scene).empty());
}

}  // namespace
