#include <cstdlib>

#include <gtest/gtest.h>

// Every test binary runs with no display and no sound device, and knows where the repository
// is (content tests load the real files). What the caller's environment sets wins.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ONDREL_SOURCE_DIR", ONDREL_SOURCE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
