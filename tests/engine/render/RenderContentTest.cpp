/*
 * Loads a prefab from the fixtures folder and checks that the values stored in it arrive in the
 * fields of the render components, among them enums, layer masks, vectors and lists. The content
 * root has to be set before the load, because the prefab's path is relative to it. One component
 * sits on the root and the others on children looked up by name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WaterRenderer.h"

using namespace Engine;

namespace {

TEST(RenderContentTest, PrefabFieldsReachTheRenderComponents) {
    const char* source = std::getenv("ONDREL_SOURCE_DIR");
    // Without the environment variable the fixtures are looked for under the current directory, so
    // the test must then run from the source root.
    AssetKeys::SetContentRoot(std::filesystem::path(source ? source : ".") / "tests/engine/render/fixtures");
    ProjectSettings::Reset();
    Scene scene;
    AssetLoad<GameObject> load = Assets::Load("Assets/Render/Pieces.prefab");
    ASSERT_NE(load.asset, nullptr) << load.error;
    GameObject* root = load.asset;
    // The result of Find is used unchecked, so the prefab must hold a child of each name asked
    // for.
    auto child = [&](const char* name) { return root->transform()->Find(name)->gameObject(); };

    const Light* light = root->GetComponent<Light>();
    EXPECT_FLOAT_EQ(light->intensity, 1.2f);
    EXPECT_FALSE(light->shadows);

    const auto* ramp = child("Ramp")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ramp->mesh, PrimitiveType::Wedge);
    EXPECT_FALSE(ramp->castShadows);
    EXPECT_TRUE(ramp->material.transparent());
    EXPECT_FLOAT_EQ(ramp->material.smoothness, 0.1f);
    EXPECT_FLOAT_EQ(child("Ramp")->GetComponent<HighlightEffect>()->outlineWidth, 0.1f);

    const auto* cam = child("View")->GetComponent<Camera>();
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->cullingMask, LayerMask::GetMask({"Default", "Water"}));
    EXPECT_FLOAT_EQ(cam->depth, -1.0f);

    EXPECT_EQ(child("Pool")->GetComponent<WaterRenderer>()->size, glm::vec3(12, 3, 4));

    const auto* boom = child("Boom")->GetComponent<ParticleSystem>();
    EXPECT_EQ(boom->shape, ParticleShape::Sphere);
    // The size is asserted first because indexing an empty vector would be undefined.
    ASSERT_EQ(boom->bursts.size(), 1u);
    EXPECT_EQ(boom->bursts[0].count, 80);
    ASSERT_EQ(boom->colorOverLifetime.size(), 2u);
    EXPECT_FLOAT_EQ(boom->colorOverLifetime[1].color.a, 0.0f);
    EXPECT_EQ(boom->startSpeed, glm::vec2(3, 8));
    EXPECT_TRUE(boom->additive);
}

}  // namespace
