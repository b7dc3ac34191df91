#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/FreshEngineContext.h"

namespace {

// Each test runs in an engine context of its own, from before its fixture is built until after
// it is gone, so no clock, screen or setting a test changes reaches the next one.
class FreshContextPerTest final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { _context.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { _context.reset(); }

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
