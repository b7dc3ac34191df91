#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UiDrawList.h"
#include "tools/levels/LevelReplay.h"
#include "tools/levels/Solution.h"

namespace Ondrel::Tools {
namespace {

using namespace Engine;

// How many pixels differ in a colour channel.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

// On real levels, with their own nesting, surfaces and moving parts: each frame drawn from what
// the renderer kept (batches of still renderers and of the parts of a moving body, the still
// casters' shadow map) equals the same frame drawn anew while the car drives, but for round-off:
// a batch's vertices are placed on the CPU, so where two surfaces cut through each other a pixel
// or two on the line may go to the other one.
TEST(LevelRenderTest, DrivingFramesDrawnFromWhatStoodStillMatchFramesDrawnAnew) {
    const std::filesystem::path root = std::getenv("ONDREL_SOURCE_DIR");
    for (int level : {0, 34}) {
        SCOPED_TRACE("level index " + std::to_string(level));
        LevelReplay replay(root);
        replay.screenSize = {640, 360};
        int compared = 0, batchedDraws = 0, singleDraws = 0;
        replay.atDriveStart = [&](Scene& scene) {
            WindowOptions options;
            options.offscreen = true;
            options.width = replay.screenSize.x;
            options.height = replay.screenSize.y;
            const std::unique_ptr<Window> window = Window::Open(options);
            RenderSystem& render = scene.System<RenderSystem>();
            render.SetUiSource(BuildUiDrawList);
            for (int frame = 0; frame < 90; ++frame) {
                scene.Tick(LevelReplay::Frame);
                if (frame < 40 || frame % 10 != 0) continue;
                const std::vector<uint8_t> kept = window->ReadPixels();
                batchedDraws = render.stats().drawCalls;
                render.reuse = false;
                render.Render();
                singleDraws = render.stats().drawCalls;
                EXPECT_LE(DifferingPixels(kept, window->ReadPixels()), 20) << "driving frame " << frame;
                render.reuse = true;
                ++compared;
            }
            return true;
        };
        const ReplayResult result = replay.Run(Solution::Load(root / Solution::Key(level)));
        EXPECT_EQ(result.problem, "");
        EXPECT_EQ(compared, 5);
        EXPECT_LT(batchedDraws * 2, singleDraws) << "kept " << batchedDraws << ", anew " << singleDraws;
    }
}

}  // namespace
}  // namespace Ondrel::Tools
