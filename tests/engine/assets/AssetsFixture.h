#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TestComponents.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/async/Task.h"
#include "engine/core/Scene.h"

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
        Engine::Assets::UnloadAll();
        Probe::hooks.clear();
    }
    void TearDown() override {
        Engine::Assets::UnloadAll();
        Engine::ProjectSettings::Reset();
    }
    // Frames until the task is done: worker results arrive through the main-thread post.
    template <typename T>
    void RunUntilDone(Engine::Task<T>& task) {
        for (int i = 0; i < 2000 && !task.IsCompleted(); ++i) {
            scene.Tick(1.0f / 60.0f);
            if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.IsCompleted());
    }

    Engine::Scene scene;
};

}  // namespace AssetsTest
