#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestComponents.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/async/Task.h"
#include "engine/core/Scene.h"
#include "tests/support/Frames.h"

namespace AssetsTest {

inline std::filesystem::path FixtureRoot() {
    const char* source = std::getenv("ONDREL_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/engine/assets/fixtures";
}

// A running scene over the fixture content, with the fixture project's layers.
class AssetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::AssetKeys::SetContentRoot(FixtureRoot());
        Engine::ProjectSettings::Load();
        Probe::hooks.clear();
    }
    void TearDown() override { Engine::ProjectSettings::Reset(); }
    // Frames until the task is done: worker results come back at a frame's update stage.
    template <typename T>
    void RunUntilDone(Engine::Task<T>& task) {
        ASSERT_TRUE(TestSupport::TickUntil(
            scene, [&] { return task.IsCompleted(); }, 60));
    }

    Engine::Scene scene;
};

}  // namespace AssetsTest
