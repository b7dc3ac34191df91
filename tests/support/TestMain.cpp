#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Invoker.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/framework/SaveManager.h"
#include "engine/framework/SignalBus.h"
#include "tests/support/FreshEngineContext.h"

namespace {

// The run-wide services that live outside the engine context, back to how a run starts: no
// loaded templates, no subscriptions, no remembered look-ups, no sound manager, no framework
// singletons, no pending invokes, no saved-value registrations. In the order the level tool
// ends a run: templates and listeners first, so nothing they hold reaches a service that is
// already gone.
void ResetRunWideServices() {
    Engine::Assets::UnloadAll();
    Engine::SignalBus::Clear();
    Engine::ComponentCache::Clear();
    Engine::AudioManager::Shutdown();
    Engine::FrameworkSingletonBase::ResetAll();
    Engine::Invoker::Clear();
    Engine::SaveManager::Reset();
}

// Each test runs in an engine context of its own, from before its fixture is built until after
// it is gone, so no clock, screen or setting a test changes reaches the next one; the services
// outside the context start clean and are cleared again while the test's context is current.
class FreshContextPerTest final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        _context.emplace();
        ResetRunWideServices();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        ResetRunWideServices();
        _context.reset();
    }

    std::optional<TestSupport::FreshEngineContext> _context;
};

}  // namespace

// Every test binary runs with no display and no sound device, and knows where the repository
// is (content tests load the real files). What the caller's environment sets wins.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ONDREL_SOURCE_DIR", ONDREL_SOURCE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
    return RUN_ALL_TESTS();
}
